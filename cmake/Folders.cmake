# Helpers that turn folders into targets, so new files are picked up without editing CMake.

# mergetd_sources(OUT dir...): every .cpp under the given folders.
function(mergetd_sources out)
  set(all)
  foreach(dir IN LISTS ARGN)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/${dir}/*.cpp")
    list(APPEND all ${found})
  endforeach()
  set(${out} ${all} PARENT_SCOPE)
endfunction()

# One test executable per folder of tests/ (tests/engine -> test_engine), run through CTest.
# Each test runs from the build folder with MERGETD_RESOURCE_DIR pointing at resources/.
function(mergetd_test_folders)
  file(GLOB children LIST_DIRECTORIES true "${CMAKE_SOURCE_DIR}/tests/*")
  foreach(child IN LISTS children)
    if(NOT IS_DIRECTORY "${child}")
      continue()
    endif()
    get_filename_component(name "${child}" NAME)
    file(GLOB_RECURSE srcs CONFIGURE_DEPENDS "${child}/*.cpp")
    if(NOT srcs)
      continue()
    endif()
    add_executable(test_${name} ${srcs})
    target_include_directories(test_${name} PRIVATE "${CMAKE_SOURCE_DIR}/tests")
    target_link_libraries(test_${name} PRIVATE game GTest::gtest GTest::gmock GTest::gtest_main)
    target_compile_definitions(test_${name} PRIVATE MERGETD_TEST_DIR="${CMAKE_SOURCE_DIR}/tests"
                                                    MERGETD_BINARY="$<TARGET_FILE:mergetd>")
    add_dependencies(test_${name} mergetd)
    add_test(NAME ${name} COMMAND test_${name})
    set_tests_properties(${name} PROPERTIES ENVIRONMENT
      "ASAN_OPTIONS=detect_leaks=1:abort_on_error=0;LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/tests/lsan.supp;UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1")
  endforeach()
endfunction()

# One benchmark executable per folder of bench/ (bench/engine -> bench_engine).
function(mergetd_bench_folders)
  file(GLOB children LIST_DIRECTORIES true "${CMAKE_SOURCE_DIR}/bench/*")
  foreach(child IN LISTS children)
    if(NOT IS_DIRECTORY "${child}")
      continue()
    endif()
    get_filename_component(name "${child}" NAME)
    file(GLOB_RECURSE srcs CONFIGURE_DEPENDS "${child}/*.cpp")
    if(NOT srcs)
      continue()
    endif()
    add_executable(bench_${name} ${srcs})
    target_link_libraries(bench_${name} PRIVATE game benchmark::benchmark benchmark::benchmark_main)
  endforeach()
endfunction()
