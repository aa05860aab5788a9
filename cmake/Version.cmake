# Configures the version and the git hash into a generated header.
find_package(Git QUIET)
set(QV_GIT_HASH "unknown")
if(GIT_FOUND)
    execute_process(COMMAND "${GIT_EXECUTABLE}" rev-parse --short HEAD
        WORKING_DIRECTORY "${CMAKE_SOURCE_DIR}" OUTPUT_VARIABLE _hash
        OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE _res)
    if(_res EQUAL 0 AND _hash)
        set(QV_GIT_HASH "${_hash}")
    endif()
endif()
configure_file("${CMAKE_SOURCE_DIR}/cmake/QvVersion.h.in" "${CMAKE_BINARY_DIR}/generated/QvVersion.h" @ONLY)
