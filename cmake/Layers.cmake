# One static library per level folder of src/ (the nine platform/ui levels make one, so do the
# two screens), made of every .cpp below the folder. What each library links comes from the one
# level table, in src/README.md: tools/levels/check_levels.py reads it for the include check and,
# here, for the links, so a library links exactly the libraries of the levels it may include.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
execute_process(
  COMMAND ${Python3_EXECUTABLE} "${CMAKE_SOURCE_DIR}/tools/levels/check_levels.py" --libraries "${CMAKE_SOURCE_DIR}/src"
  OUTPUT_VARIABLE paintpot_level_libraries
  RESULT_VARIABLE paintpot_level_status)
if(NOT paintpot_level_status EQUAL 0)
  message(FATAL_ERROR "The level table of src/README.md cannot be read: ${paintpot_level_libraries}")
endif()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
  "${CMAKE_SOURCE_DIR}/src/README.md" "${CMAKE_SOURCE_DIR}/tools/levels/check_levels.py")
string(REPLACE "\n" ";" paintpot_level_lines "${paintpot_level_libraries}")
foreach(line ${paintpot_level_lines})
  string(REPLACE " " ";" words "${line}")
  list(POP_FRONT words library)
  set(PAINTPOT_LEVEL_LINKS_${library} "")
  foreach(dep ${words})
    list(APPEND PAINTPOT_LEVEL_LINKS_${library} paintpot_${dep})
  endforeach()
endforeach()

# paintpot_layer(NAME FOLDER [SYSTEM_LIBRARIES ...]) defines target paintpot_<NAME>, linked to the
# libraries of the levels below it and to the system libraries given.
function(paintpot_layer name folder)
  if(NOT DEFINED PAINTPOT_LEVEL_LINKS_${name})
    message(FATAL_ERROR "paintpot_${name}: no level of src/README.md is built into it")
  endif()
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/src/${folder}/*.cpp")
  if(sources)
    add_library(paintpot_${name} STATIC ${sources})
    target_include_directories(paintpot_${name} PUBLIC "${CMAKE_SOURCE_DIR}/src")
    target_link_libraries(paintpot_${name} PUBLIC ${PAINTPOT_LEVEL_LINKS_${name}} ${ARGN})
    paintpot_warnings(paintpot_${name})
  else()
    add_library(paintpot_${name} INTERFACE)
    target_include_directories(paintpot_${name} INTERFACE "${CMAKE_SOURCE_DIR}/src")
    target_link_libraries(paintpot_${name} INTERFACE ${PAINTPOT_LEVEL_LINKS_${name}} ${ARGN})
  endif()
endfunction()
