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
# The build number is the last of the four numbers of the program's file version. Files and
# caches record it and refuse data of builds below their thresholds (the highest such threshold
# in the program is 12267), so it must stay above all of them; raise it with every release.
set(QV_BUILD_NUMBER 13000 CACHE STRING "Build number, the last number of the file version")
set(QV_FILE_VERSION "${PROJECT_VERSION}.${QV_BUILD_NUMBER}")
# An installation keeps the program's own libraries and helper programs where Debian keeps a
# program's private libraries; the program finds them from its own folder, whatever the prefix.
set(QV_INSTALL_LIBDIR "lib/${CMAKE_LIBRARY_ARCHITECTURE}/qv-tessaro")
if(NOT CMAKE_LIBRARY_ARCHITECTURE)
    set(QV_INSTALL_LIBDIR "lib/qv-tessaro")
endif()
set(QV_INSTALL_DATADIR "share/Halvor/Qv-Tessaro")
configure_file("${CMAKE_SOURCE_DIR}/cmake/QvVersion.h.in" "${CMAKE_BINARY_DIR}/generated/QvVersion.h" @ONLY)
