# Run after a test program is linked (cmake -P): lists its cases and writes one ctest test per
# suite into OUT_FILE, which the test folder includes. A suite runs as one process, so a program
# start is paid once per suite rather than once per case; the cases of a suite share the fresh
# home their process gets.
#
# Inputs: TEST_EXECUTABLE, TEST_LAUNCH (the launcher list in front of a run: environment and
# home), TEST_RUNNER (what runs after the launcher, e.g. xvfb-run; may be empty), TEST_SUFFIX
# (appended to each test name), TEST_TIMEOUT (seconds of a suite), TEST_WORKDIR, OUT_FILE, and
# TEST_CASE_SUITES: suites whose cases leave state behind, so each of their cases runs as a
# process of its own (named Suite.Case, as one test).
cmake_minimum_required(VERSION 3.25)

# The listing needs no display: it goes through the launcher only.
execute_process(
    COMMAND ${TEST_LAUNCH} "${TEST_EXECUTABLE}" --gtest_list_tests
    WORKING_DIRECTORY "${TEST_WORKDIR}"
    TIMEOUT 60
    OUTPUT_VARIABLE _listing
    ERROR_VARIABLE _errors
    RESULT_VARIABLE _rc)
if(NOT _rc EQUAL 0)
    file(REMOVE "${OUT_FILE}")
    message(FATAL_ERROR "Listing the cases of ${TEST_EXECUTABLE} failed (${_rc}):\n"
        "${_listing}\n${_errors}")
endif()

# gtest lists "Suite." (typed and parameterised suites "Prefix/Suite/0.", maybe followed by
# "  # TypeParam = ...") and under it "  Case" lines.
string(REPLACE ";" "\\;" _listing "${_listing}")
string(REPLACE "\n" ";" _lines "${_listing}")
set(_suites "")
set(_current "")
foreach(_line IN LISTS _lines)
    if(_line MATCHES "^([^ #][^ ]*)\\.( |$)")
        set(_current "${CMAKE_MATCH_1}")
        if(NOT _current MATCHES "(^|/)DISABLED_" AND NOT _current IN_LIST TEST_CASE_SUITES)
            list(APPEND _suites "${_current}")
        endif()
    elseif(_current IN_LIST TEST_CASE_SUITES AND _line MATCHES "^  ([^ ]+)")
        # Kept before the next MATCHES, which clears the match variables.
        set(_case "${CMAKE_MATCH_1}")
        if(NOT _case MATCHES "^DISABLED_")
            list(APPEND _suites "${_current}.${_case}")
        endif()
    endif()
endforeach()
list(REMOVE_DUPLICATES _suites)

set(_text "# Generated from the listing of ${TEST_EXECUTABLE}; one test per suite.\n")
foreach(_suite IN LISTS _suites)
    set(_name "${_suite}${TEST_SUFFIX}")
    set(_command "")
    foreach(_part IN LISTS TEST_LAUNCH TEST_RUNNER)
        string(APPEND _command " [==[${_part}]==]")
    endforeach()
    # A suite runs all its cases, a case of a listed suite only itself.
    set(_filter "${_suite}.*")
    if(_suite MATCHES "\\.")
        set(_filter "${_suite}")
    endif()
    string(APPEND _text
        "add_test([==[${_name}]==]${_command} [==[${TEST_EXECUTABLE}]==] "
        "[==[--gtest_filter=${_filter}]==])\n"
        "set_tests_properties([==[${_name}]==] PROPERTIES WORKING_DIRECTORY "
        "[==[${TEST_WORKDIR}]==] TIMEOUT ${TEST_TIMEOUT})\n")
endforeach()
# Written only when it changes, so that ctest's view of an unchanged program stays as it was.
set(_old "")
if(EXISTS "${OUT_FILE}")
    file(READ "${OUT_FILE}" _old)
endif()
if(NOT _old STREQUAL _text)
    file(WRITE "${OUT_FILE}" "${_text}")
endif()
