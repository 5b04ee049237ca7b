# The warnings every target of this project compiles with. They go on our own targets only:
# the system libraries' headers come in as system includes, and nothing third-party is compiled
# here. -Werror keeps the tree warning-free; PAINTPOT_WERROR=OFF lets a compiler newer than the
# one the project is tested with still build it when it brings warnings of its own.
option(PAINTPOT_WERROR "Treat compiler warnings as errors in the project's own targets" ON)

set(PAINTPOT_WARNING_FLAGS -Wall -Wextra -Wshadow)
if(PAINTPOT_WERROR)
  list(APPEND PAINTPOT_WARNING_FLAGS -Werror)
endif()
# Under AddressSanitizer GCC's flow analysis reports std::regex's own std::function members as
# maybe uninitialised (inside libstdc++); the plain build still checks our code for it.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND PAINTPOT_SANITIZE)
  list(APPEND PAINTPOT_WARNING_FLAGS -Wno-maybe-uninitialized)
endif()

# GCC 12 at -O3 (Release) reports std::string's own copy in `"@" + std::to_string(n)` as an
# overlapping memcpy of 2^63 bytes (inside libstdc++, fixed in GCC 13), which stops every
# Release build, the package's among them.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  list(APPEND PAINTPOT_WARNING_FLAGS -Wno-restrict)
endif()

# paintpot_warnings(TARGET...): compiles each target with the project's warnings.
function(paintpot_warnings)
  foreach(target ${ARGN})
    target_compile_options(${target} PRIVATE ${PAINTPOT_WARNING_FLAGS})
    set_property(TARGET ${target} PROPERTY PAINTPOT_WARNINGS ON)
  endforeach()
endfunction()

# paintpot_check_warnings(): stops the configuration when a target that compiles code was
# defined without paintpot_warnings, so a new target cannot miss the project's warnings.
function(paintpot_check_warnings)
  set(folders "${CMAKE_SOURCE_DIR}")
  while(folders)
    list(POP_FRONT folders folder)
    get_property(subfolders DIRECTORY "${folder}" PROPERTY SUBDIRECTORIES)
    list(APPEND folders ${subfolders})
    get_property(targets DIRECTORY "${folder}" PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target ${targets})
      get_target_property(type ${target} TYPE)
      get_target_property(checked ${target} PAINTPOT_WARNINGS)
      if(type MATCHES "EXECUTABLE|LIBRARY" AND NOT type STREQUAL "INTERFACE_LIBRARY" AND NOT checked)
        message(FATAL_ERROR "${target} (${folder}) compiles without the project's warnings: call paintpot_warnings(${target})")
      endif()
    endforeach()
  endwhile()
endfunction()
