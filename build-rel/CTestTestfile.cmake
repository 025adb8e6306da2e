# CMake generated Testfile for 
# Source directory: /work/wt/battle2
# Build directory: /work/wt/battle2/build-rel
# 
# This file includes the relevant testing commands required for 
# testing this directory and lists subdirectories to be tested as well.
add_test([=[battle]=] "/work/wt/battle2/build-rel/test_battle")
set_tests_properties([=[battle]=] PROPERTIES  ENVIRONMENT "ASAN_OPTIONS=detect_leaks=1:abort_on_error=0;LSAN_OPTIONS=suppressions=/work/wt/battle2/tests/lsan.supp;UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1" _BACKTRACE_TRIPLES "/work/wt/battle2/cmake/Folders.cmake;32;add_test;/work/wt/battle2/CMakeLists.txt;72;mergetd_test_folders;/work/wt/battle2/CMakeLists.txt;0;")
add_test([=[battle2]=] "/work/wt/battle2/build-rel/test_battle2")
set_tests_properties([=[battle2]=] PROPERTIES  ENVIRONMENT "ASAN_OPTIONS=detect_leaks=1:abort_on_error=0;LSAN_OPTIONS=suppressions=/work/wt/battle2/tests/lsan.supp;UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1" _BACKTRACE_TRIPLES "/work/wt/battle2/cmake/Folders.cmake;32;add_test;/work/wt/battle2/CMakeLists.txt;72;mergetd_test_folders;/work/wt/battle2/CMakeLists.txt;0;")
add_test([=[data]=] "/work/wt/battle2/build-rel/test_data")
set_tests_properties([=[data]=] PROPERTIES  ENVIRONMENT "ASAN_OPTIONS=detect_leaks=1:abort_on_error=0;LSAN_OPTIONS=suppressions=/work/wt/battle2/tests/lsan.supp;UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1" _BACKTRACE_TRIPLES "/work/wt/battle2/cmake/Folders.cmake;32;add_test;/work/wt/battle2/CMakeLists.txt;72;mergetd_test_folders;/work/wt/battle2/CMakeLists.txt;0;")
add_test([=[e2e]=] "/work/wt/battle2/build-rel/test_e2e")
set_tests_properties([=[e2e]=] PROPERTIES  ENVIRONMENT "ASAN_OPTIONS=detect_leaks=1:abort_on_error=0;LSAN_OPTIONS=suppressions=/work/wt/battle2/tests/lsan.supp;UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1" _BACKTRACE_TRIPLES "/work/wt/battle2/cmake/Folders.cmake;32;add_test;/work/wt/battle2/CMakeLists.txt;72;mergetd_test_folders;/work/wt/battle2/CMakeLists.txt;0;")
add_test([=[engine]=] "/work/wt/battle2/build-rel/test_engine")
set_tests_properties([=[engine]=] PROPERTIES  ENVIRONMENT "ASAN_OPTIONS=detect_leaks=1:abort_on_error=0;LSAN_OPTIONS=suppressions=/work/wt/battle2/tests/lsan.supp;UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1" _BACKTRACE_TRIPLES "/work/wt/battle2/cmake/Folders.cmake;32;add_test;/work/wt/battle2/CMakeLists.txt;72;mergetd_test_folders;/work/wt/battle2/CMakeLists.txt;0;")
add_test([=[online]=] "/work/wt/battle2/build-rel/test_online")
set_tests_properties([=[online]=] PROPERTIES  ENVIRONMENT "ASAN_OPTIONS=detect_leaks=1:abort_on_error=0;LSAN_OPTIONS=suppressions=/work/wt/battle2/tests/lsan.supp;UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1" _BACKTRACE_TRIPLES "/work/wt/battle2/cmake/Folders.cmake;32;add_test;/work/wt/battle2/CMakeLists.txt;72;mergetd_test_folders;/work/wt/battle2/CMakeLists.txt;0;")
add_test([=[screens]=] "/work/wt/battle2/build-rel/test_screens")
set_tests_properties([=[screens]=] PROPERTIES  ENVIRONMENT "ASAN_OPTIONS=detect_leaks=1:abort_on_error=0;LSAN_OPTIONS=suppressions=/work/wt/battle2/tests/lsan.supp;UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1" _BACKTRACE_TRIPLES "/work/wt/battle2/cmake/Folders.cmake;32;add_test;/work/wt/battle2/CMakeLists.txt;72;mergetd_test_folders;/work/wt/battle2/CMakeLists.txt;0;")
add_test([=[shell]=] "/work/wt/battle2/build-rel/test_shell")
set_tests_properties([=[shell]=] PROPERTIES  ENVIRONMENT "ASAN_OPTIONS=detect_leaks=1:abort_on_error=0;LSAN_OPTIONS=suppressions=/work/wt/battle2/tests/lsan.supp;UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1" _BACKTRACE_TRIPLES "/work/wt/battle2/cmake/Folders.cmake;32;add_test;/work/wt/battle2/CMakeLists.txt;72;mergetd_test_folders;/work/wt/battle2/CMakeLists.txt;0;")
