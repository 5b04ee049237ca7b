# One static library per layer of src/, made of every .cpp below the layer's folder.
# paintpot_layer(NAME FOLDER [DEPS ...]) defines target paintpot_<NAME>.
function(paintpot_layer name folder)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/src/${folder}/*.cpp")
  if(sources)
    add_library(paintpot_${name} STATIC ${sources})
    target_include_directories(paintpot_${name} PUBLIC "${CMAKE_SOURCE_DIR}/src")
    target_link_libraries(paintpot_${name} PUBLIC ${ARGN})
  else()
    add_library(paintpot_${name} INTERFACE)
    target_include_directories(paintpot_${name} INTERFACE "${CMAKE_SOURCE_DIR}/src")
    target_link_libraries(paintpot_${name} INTERFACE ${ARGN})
  endif()
endfunction()
