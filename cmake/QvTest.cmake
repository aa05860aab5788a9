# qv_add_test(<target> SOURCES ... LIBS ... [ENV ...] [MAIN <lib>] [LOCALE_TOO])
# MAIN names the library with the test main (qv_testmain unless given; GUI tests take
# qv_guitestmain, which runs the tests inside a Qt application).
# Every test process runs through tests/test-home.sh, which gives it fresh HOME and XDG folders
# of its own below build/testhome/<target>, so that no test sees the user's settings or the files
# of a case ctest runs at the same time. Child processes of a test inherit its folders.

# Time limit of one test process in seconds; a hung test fails instead of holding up the run.
# Sanitizer builds run several times slower.
if(QV_SANITIZE)
    set(QV_TEST_TIMEOUT 600 CACHE STRING "Time limit of one test in seconds")
else()
    set(QV_TEST_TIMEOUT 120 CACHE STRING "Time limit of one test in seconds")
endif()

find_program(QV_ENV_PROGRAM env REQUIRED)

# The launcher that gives a test process its own folders below build/testhome/<name>.
function(qv_test_home_launcher name out)
    set(${out} bash "${CMAKE_SOURCE_DIR}/tests/test-home.sh"
        "${CMAKE_BINARY_DIR}/testhome/${name}" PARENT_SCOPE)
endfunction()

# add_test with a time limit and the launcher in front: qv_add_plain_test(<name> COMMAND ...)
function(qv_add_plain_test name)
    cmake_parse_arguments(QP "" "WORKING_DIRECTORY" "COMMAND" ${ARGN})
    qv_test_home_launcher(${name} _launch)
    if(QP_WORKING_DIRECTORY)
        add_test(NAME ${name} COMMAND ${_launch} ${QP_COMMAND}
            WORKING_DIRECTORY "${QP_WORKING_DIRECTORY}")
    else()
        add_test(NAME ${name} COMMAND ${_launch} ${QP_COMMAND})
    endif()
    set_tests_properties(${name} PROPERTIES TIMEOUT ${QV_TEST_TIMEOUT})
endfunction()

function(qv_add_test target)
    cmake_parse_arguments(QT "LOCALE_TOO" "MAIN" "SOURCES;LIBS;ENV" ${ARGN})
    if(NOT QT_MAIN)
        set(QT_MAIN qv_testmain)
    endif()
    add_executable(${target} ${QT_SOURCES})
    target_link_libraries(${target} PRIVATE ${QT_LIBS} ${QT_MAIN})
    target_include_directories(${target} PRIVATE "${CMAKE_SOURCE_DIR}/tests")
    set(_env
        "QV_TEST_DATA=${CMAKE_SOURCE_DIR}/tests/data"
        "QV_SOURCE_DIR=${CMAKE_SOURCE_DIR}"
        ${QT_ENV})
    # The environment goes in through a launcher in front of the test (discovery included):
    # gtest_discover_tests passes ENVIRONMENT through a command line that keeps only its first
    # entry. A launcher set by the caller (CMAKE_CROSSCOMPILING_EMULATOR, e.g. xvfb-run)
    # runs after it, inside the test's folders.
    # env, not cmake -E env: every test process starts through it, and cmake's own start costs
    # more than most tests take.
    qv_test_home_launcher(${target} _home)
    set(_launch "${QV_ENV_PROGRAM};${_env};${_home}")
    set(_de "LC_ALL=de_DE.UTF-8;QV_TEST_LOCALE=de_DE.UTF-8")
    set(_launch_de "${QV_ENV_PROGRAM};${_env};${_de};${_home}")
    set(_runner ${CMAKE_CROSSCOMPILING_EMULATOR})
    # Parameter values are not part of the names (they may print as bytes that change from
    # build to build); parameterised suites give their cases names.
    set(_discover
        WORKING_DIRECTORY "${CMAKE_BINARY_DIR}"
        DISCOVERY_TIMEOUT 60
        NO_PRETTY_VALUES
        PROPERTIES TIMEOUT ${QV_TEST_TIMEOUT})
    set_target_properties(${target} PROPERTIES CROSSCOMPILING_EMULATOR "${_launch};${_runner}")
    gtest_discover_tests(${target} ${_discover})
    if(QT_LOCALE_TOO)
        set_target_properties(${target} PROPERTIES
            CROSSCOMPILING_EMULATOR "${_launch_de};${_runner}")
        gtest_discover_tests(${target} ${_discover} TEST_SUFFIX ".de_DE")
    endif()
endfunction()

# qv_add_screen_test(<target> SOURCES ... LIBS ... [MAIN <lib>]): qv_add_test on an X server of
# its own (xvfb-run) with Mesa's software rasteriser; left out where xvfb-run is missing.
# The X server's GL driver is unloaded before the leak check, which then cannot tell its
# allocations from ours: leaks go unchecked on screen (address and UB checks stay on).
function(qv_add_screen_test target)
    find_program(XVFB_RUN_PROGRAM xvfb-run)
    if(NOT XVFB_RUN_PROGRAM)
        return()
    endif()
    set(CMAKE_CROSSCOMPILING_EMULATOR "${XVFB_RUN_PROGRAM};-a;-s;-screen 0 1024x768x24")
    set(_env "QT_QPA_PLATFORM=xcb" "LIBGL_ALWAYS_SOFTWARE=1" "GALLIUM_DRIVER=llvmpipe")
    if(QV_SANITIZE)
        list(APPEND _env "LSAN_OPTIONS=detect_leaks=0")
    endif()
    qv_add_test(${target} ${ARGN} ENV ${_env})
endfunction()
