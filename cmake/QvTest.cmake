# qv_add_test(<target> SOURCES ... LIBS ... [ENV ...] [MAIN <lib>] [LOCALE_TOO])
# MAIN names the library with the test main (qv_testmain unless given; GUI tests take
# qv_guitestmain, which runs the tests inside a Qt application).
# Every test case runs with its own HOME and XDG folders below the build tree, so that
# no test sees the user's settings or another test's files.
function(qv_add_test target)
    cmake_parse_arguments(QT "LOCALE_TOO" "MAIN" "SOURCES;LIBS;ENV" ${ARGN})
    if(NOT QT_MAIN)
        set(QT_MAIN qv_testmain)
    endif()
    add_executable(${target} ${QT_SOURCES})
    target_link_libraries(${target} PRIVATE ${QT_LIBS} ${QT_MAIN})
    target_include_directories(${target} PRIVATE "${CMAKE_SOURCE_DIR}/tests")
    set(_home "${CMAKE_BINARY_DIR}/testhome/${target}")
    set(_env
        "HOME=${_home}/home"
        "XDG_CONFIG_HOME=${_home}/config"
        "XDG_DATA_HOME=${_home}/data"
        "XDG_CACHE_HOME=${_home}/cache"
        "XDG_STATE_HOME=${_home}/state"
        "XDG_RUNTIME_DIR=${_home}/runtime"
        "QV_TEST_DATA=${CMAKE_SOURCE_DIR}/tests/data"
        "QV_SOURCE_DIR=${CMAKE_SOURCE_DIR}"
        ${QT_ENV})
    # The environment goes in through a launcher in front of the test (discovery included):
    # gtest_discover_tests passes ENVIRONMENT through a command line that keeps only its first
    # entry. A launcher set by the caller (CMAKE_CROSSCOMPILING_EMULATOR, e.g. xvfb-run)
    # runs after it.
    set(_launch "${CMAKE_COMMAND};-E;env;${_env}")
    set(_runner ${CMAKE_CROSSCOMPILING_EMULATOR})
    set_target_properties(${target} PROPERTIES CROSSCOMPILING_EMULATOR "${_launch};${_runner}")
    gtest_discover_tests(${target}
        WORKING_DIRECTORY "${CMAKE_BINARY_DIR}"
        DISCOVERY_TIMEOUT 60)
    if(QT_LOCALE_TOO)
        set_target_properties(${target} PROPERTIES CROSSCOMPILING_EMULATOR
            "${_launch};LC_ALL=de_DE.UTF-8;QV_TEST_LOCALE=de_DE.UTF-8;${_runner}")
        gtest_discover_tests(${target}
            WORKING_DIRECTORY "${CMAKE_BINARY_DIR}"
            TEST_SUFFIX ".de_DE"
            DISCOVERY_TIMEOUT 60)
    endif()
endfunction()
