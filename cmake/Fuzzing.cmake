# SPDX-License-Identifier: GPL-3.0-or-later
# Fuzz targets, one per entry point:
#   veldane_fuzz_target(name SOURCES files... LIBS libs... [INCLUDES folders...])
#
# Each target's sources define LLVMFuzzerTestOneInput. With VELDANE_BUILD_FUZZ (clang only)
# they become the libFuzzer program fuzz_<name>. With VELDANE_BUILD_TESTS they are also linked
# with fuzz/replay_main.cpp into replay_<name>, which ctest runs over fuzz/corpus/<name> under
# any compiler, so the targets never stop building and their seeds keep passing.
set(VELDANE_FUZZ_SANITIZERS -fsanitize=address,undefined -fno-sanitize-recover=undefined
                            -fno-omit-frame-pointer)

if(VELDANE_BUILD_FUZZ AND NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  message(FATAL_ERROR "VELDANE_BUILD_FUZZ needs clang++ (libFuzzer); use the fuzz preset")
endif()

function(veldane_fuzz_target name)
  cmake_parse_arguments(F "" "" "SOURCES;LIBS;INCLUDES" ${ARGN})
  set(corpus ${CMAKE_CURRENT_SOURCE_DIR}/corpus/${name})
  if(VELDANE_BUILD_FUZZ)
    add_executable(fuzz_${name} ${F_SOURCES})
    target_link_libraries(fuzz_${name} PRIVATE ${F_LIBS})
    target_include_directories(fuzz_${name} PRIVATE ${F_INCLUDES})
    target_compile_options(fuzz_${name} PRIVATE -fsanitize=fuzzer ${VELDANE_FUZZ_SANITIZERS})
    target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer ${VELDANE_FUZZ_SANITIZERS})
    veldane_warnings(fuzz_${name})
  endif()
  if(VELDANE_BUILD_TESTS)
    add_executable(replay_${name} ${F_SOURCES} ${CMAKE_CURRENT_SOURCE_DIR}/replay_main.cpp)
    target_link_libraries(replay_${name} PRIVATE ${F_LIBS})
    target_include_directories(replay_${name} PRIVATE ${F_INCLUDES})
    veldane_warnings(replay_${name})
    add_test(NAME fuzz_replay_${name} COMMAND replay_${name} ${corpus})
    set_tests_properties(fuzz_replay_${name} PROPERTIES LABELS fuzz)
  endif()
endfunction()

# In the fuzz build the code under test needs the fuzzer's coverage instrumentation and the
# sanitizers as much as the targets do. The libraries are defined before fuzz/ is added, so
# this sets the options on every target of the project that exists when it is called: the
# libraries get the instrumentation, and every program links the sanitizer runtimes.
function(veldane_fuzz_instrument_project)
  set(directories ${PROJECT_SOURCE_DIR})
  while(directories)
    list(POP_FRONT directories directory)
    get_property(subdirectories DIRECTORY ${directory} PROPERTY SUBDIRECTORIES)
    list(APPEND directories ${subdirectories})
    get_property(targets DIRECTORY ${directory} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS targets)
      get_target_property(type ${target} TYPE)
      if(type MATCHES "^(STATIC_LIBRARY|OBJECT_LIBRARY|SHARED_LIBRARY|EXECUTABLE)$")
        target_compile_options(${target} PRIVATE -fsanitize=fuzzer-no-link
                                                 ${VELDANE_FUZZ_SANITIZERS})
      endif()
      if(type MATCHES "^(SHARED_LIBRARY|EXECUTABLE)$")
        target_link_options(${target} PRIVATE ${VELDANE_FUZZ_SANITIZERS})
      endif()
    endforeach()
  endwhile()
endfunction()
