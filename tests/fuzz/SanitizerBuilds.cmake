# The sanitizer builds, configured, built and run by tests of this build (scripts/sanitize.sh does
# the work; run it by hand for the same outside CTest):
#
#   sanitize-asan  clang, AddressSanitizer and UndefinedBehaviorSanitizer with libFuzzer's
#                  coverage: the unit, GUI and host tests, and the fuzz targets (label "asan",
#                  the fuzz runs also "fuzz")
#   sanitize-tsan  clang, ThreadSanitizer: the concurrency tests (label "tsan")
#
# Both lie below this build folder. They are off by default, since each compiles the framework
# again; scripts/test.sh, which CI runs, turns them on.

option(KESTRUM_SANITIZER_CHECKS "Build and run the sanitizer and fuzz builds as tests of this build" OFF)

if(KESTRUM_SANITIZER_CHECKS)
    set(sanitize "${PROJECT_SOURCE_DIR}/scripts/sanitize.sh")
    set(asan_dir "${CMAKE_BINARY_DIR}/sanitize-asan")
    set(tsan_dir "${CMAKE_BINARY_DIR}/sanitize-tsan")

    add_test(NAME asan_build COMMAND "${sanitize}" build asan "${asan_dir}")
    # One sanitizer build at a time: each already keeps every core busy.
    set_tests_properties(asan_build PROPERTIES FIXTURES_SETUP asan_build RESOURCE_LOCK kestrum_sanitizer_build
                                               LABELS "asan;fuzz" TIMEOUT 3600)

    # The groups below run at the same time, and each ctest run writes the test lists of the
    # build on its first start: written once here, with the editor and host tests' settings.
    add_test(NAME asan_test_lists COMMAND ${CMAKE_COMMAND} -E env KESTRUM_ASAN_LEAKS=0
                                          "${sanitize}" test asan "${asan_dir}" -N)
    set_tests_properties(asan_test_lists PROPERTIES FIXTURES_REQUIRED asan_build FIXTURES_SETUP asan_lists
                                                    LABELS "asan;fuzz" TIMEOUT 600)

    # Each group is one test here and runs the sanitizer build's own tests of those labels.
    add_test(NAME asan_core_tests COMMAND "${sanitize}" test asan "${asan_dir}" -L "^core$")
    # The editor and host tests without the leak check: see scripts/sanitize.sh.
    add_test(NAME asan_gui_tests COMMAND ${CMAKE_COMMAND} -E env KESTRUM_ASAN_LEAKS=0
                                         "${sanitize}" test asan "${asan_dir}" -L "^gui$" -LE "^host$")
    add_test(NAME asan_host_tests COMMAND ${CMAKE_COMMAND} -E env KESTRUM_ASAN_LEAKS=0
                                          "${sanitize}" test asan "${asan_dir}" -L "^host$")
    set_tests_properties(asan_core_tests asan_gui_tests asan_host_tests PROPERTIES
                         FIXTURES_REQUIRED "asan_build;asan_lists" LABELS asan TIMEOUT 3600)

    add_test(NAME asan_fuzz COMMAND "${sanitize}" test asan "${asan_dir}" -L "^fuzz$")
    set_tests_properties(asan_fuzz PROPERTIES FIXTURES_REQUIRED "asan_build;asan_lists" LABELS "asan;fuzz" TIMEOUT 3600)

    add_test(NAME tsan_build COMMAND "${sanitize}" build tsan "${tsan_dir}")
    set_tests_properties(tsan_build PROPERTIES FIXTURES_SETUP tsan_build RESOURCE_LOCK kestrum_sanitizer_build
                                               LABELS tsan TIMEOUT 3600)

    add_test(NAME tsan_concurrency_tests COMMAND "${sanitize}" test tsan "${tsan_dir}" -R "Concurrency")
    set_tests_properties(tsan_concurrency_tests PROPERTIES FIXTURES_REQUIRED tsan_build LABELS tsan TIMEOUT 3600)
endif()
