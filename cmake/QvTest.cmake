# qv_add_test(<target> SOURCES ... LIBS ... [ENV ...] [MAIN <lib>] [LOCALE_TOO]
#             [CASE_SUITES <suite>...])
# CASE_SUITES names suites whose cases leave state behind: each of their cases runs as a process
# of its own; every other suite runs as one process.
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

# Time limit of one suite: its cases run in one process.
if(QV_SANITIZE)
    set(QV_SUITE_TIMEOUT 2400 CACHE STRING "Time limit of one test suite in seconds")
else()
    set(QV_SUITE_TIMEOUT 900 CACHE STRING "Time limit of one test suite in seconds")
endif()

# One ctest test per suite of <target> (cmake/QvSuiteDiscovery.cmake, run once the program is
# linked), each a process of its own with fresh folders.
function(_qv_add_suites target launch suffix case_suites)
    set(_out "${CMAKE_CURRENT_BINARY_DIR}/${target}${suffix}.suites.cmake")
    add_custom_command(TARGET ${target} POST_BUILD
        COMMAND "${CMAKE_COMMAND}"
            -D "TEST_EXECUTABLE=$<TARGET_FILE:${target}>"
            -D "TEST_LAUNCH=${launch}"
            -D "TEST_RUNNER=${CMAKE_CROSSCOMPILING_EMULATOR}"
            -D "TEST_SUFFIX=${suffix}"
            -D "TEST_TIMEOUT=${QV_SUITE_TIMEOUT}"
            -D "TEST_WORKDIR=${CMAKE_BINARY_DIR}"
            -D "OUT_FILE=${_out}"
            -D "TEST_CASE_SUITES=${case_suites}"
            -P "${CMAKE_SOURCE_DIR}/cmake/QvSuiteDiscovery.cmake"
        BYPRODUCTS "${_out}"
        VERBATIM)
    # Until the program is built, ctest shows one test that says so.
    set(_include "${CMAKE_CURRENT_BINARY_DIR}/${target}${suffix}.include.cmake")
    file(WRITE "${_include}"
        "if(EXISTS [==[${_out}]==])\n  include([==[${_out}]==])\n"
        "else()\n  add_test([==[${target}${suffix}_NOT_BUILT]==] [==[${target}${suffix}_NOT_BUILT]==])\n"
        "endif()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${_include}")
endfunction()

function(qv_add_test target)
    cmake_parse_arguments(QT "LOCALE_TOO" "MAIN" "SOURCES;LIBS;ENV;CASE_SUITES" ${ARGN})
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
    # The environment goes in through a launcher in front of the test process; a runner set by
    # the caller (CMAKE_CROSSCOMPILING_EMULATOR, e.g. xvfb-run) runs after it, inside the test's
    # folders. env, not cmake -E env: every test process starts through it.
    qv_test_home_launcher(${target} _home)
    set(_launch "${QV_ENV_PROGRAM};${_env};${_home}")
    set(_de "LC_ALL=de_DE.UTF-8;QV_TEST_LOCALE=de_DE.UTF-8")
    set(_launch_de "${QV_ENV_PROGRAM};${_env};${_de};${_home}")
    _qv_add_suites(${target} "${_launch}" "" "${QT_CASE_SUITES}")
    if(QT_LOCALE_TOO)
        _qv_add_suites(${target} "${_launch_de}" ".de_DE" "${QT_CASE_SUITES}")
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
