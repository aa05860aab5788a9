# Precompiled headers, applied to the whole tree from one place once all targets exist
# (qv_precompile_headers() at the end of the top-level CMakeLists), so that no library's own
# CMakeLists names them. The standard library, googletest and Qt make up most of every unit's
# parse time; our own headers change too often to sit in a header that every unit depends on.
#
# A precompiled header costs a hundred megabytes and more, and the compiler accepts it only
# with the flags it was made with (-fPIC against -fPIE included). So there is one per kind of
# target, each made once and taken over by the others through REUSE_FROM:
#   library          standard headers                  made by qv_sys
#   Qt library       standard and Qt Widgets headers   made by qv_sys_gui
#   test             standard headers and googletest   made by qv_pch_test
#   Qt test          all of the above                  made by qv_pch_guitest
#   other program    standard headers                  made by qv_pch_program
# A target with compile options or a visibility preset of its own keeps its plain build (the
# bridge libraries), and so do the Qt programs that are no tests and what does not link qv_sys.
#
# ccache caches the making of the header too; the units that use it hit the cache only when the
# header comes out of the cache byte for byte (the compiler does not write it reproducibly),
# and only with the sloppiness set in the top-level CMakeLists.
option(QV_PCH "Build with precompiled headers" ON)

set(QV_PCH_STD
    <algorithm> <array> <atomic> <chrono> <cmath> <cstdint> <cstdlib> <cstring> <filesystem>
    <fstream> <functional> <limits> <map> <memory> <mutex> <optional> <set> <sstream>
    <string> <string_view> <thread> <type_traits> <unordered_map> <utility> <variant> <vector>)
set(QV_PCH_GTEST <gtest/gtest.h>)
set(QV_PCH_QT
    <QApplication> <QDialog> <QHBoxLayout> <QImage> <QLabel> <QLineEdit> <QMenu> <QObject>
    <QPainter> <QPointer> <QPushButton> <QString> <QTimer> <QVBoxLayout> <QWidget>)

# The names of everything <target> links, directly or through the libraries it links.
function(_qv_pch_link_closure target out)
    set(_todo ${target})
    set(_seen "")
    while(_todo)
        list(POP_FRONT _todo _t)
        if(_t IN_LIST _seen)
            continue()
        endif()
        # Imported targets of other folders (Qt's) are not seen here: their names count.
        list(APPEND _seen ${_t})
        if(NOT TARGET ${_t})
            continue()
        endif()
        get_target_property(_type ${_t} TYPE)
        set(_props INTERFACE_LINK_LIBRARIES)
        if(NOT _type STREQUAL "INTERFACE_LIBRARY")
            get_target_property(_imported ${_t} IMPORTED)
            if(NOT _imported)
                list(APPEND _props LINK_LIBRARIES)
            endif()
        endif()
        foreach(_p IN LISTS _props)
            get_target_property(_libs ${_t} ${_p})
            if(_libs)
                foreach(_l IN LISTS _libs)
                    # $<LINK_ONLY:x> is kept as x; other generator expressions are left out.
                    string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" _l "${_l}")
                    if(NOT _l MATCHES "\\$<")
                        list(APPEND _todo ${_l})
                    endif()
                endforeach()
            endif()
        endforeach()
    endwhile()
    set(${out} ${_seen} PARENT_SCOPE)
endfunction()

function(_qv_pch_targets_below dir out)
    get_property(_targets DIRECTORY "${dir}" PROPERTY BUILDSYSTEM_TARGETS)
    get_property(_subdirs DIRECTORY "${dir}" PROPERTY SUBDIRECTORIES)
    foreach(_d IN LISTS _subdirs)
        _qv_pch_targets_below("${_d}" _below)
        list(APPEND _targets ${_below})
    endforeach()
    set(${out} ${_targets} PARENT_SCOPE)
endfunction()

# The holder of the kind that suits <target>, or "" where it keeps its plain build.
function(_qv_pch_kind target out)
    set(${out} "" PARENT_SCOPE)
    get_target_property(_type ${target} TYPE)
    if(NOT _type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$")
        return()
    endif()
    foreach(_p CXX_VISIBILITY_PRESET PRECOMPILE_HEADERS PRECOMPILE_HEADERS_REUSE_FROM)
        get_target_property(_v ${target} ${_p})
        if(_v)
            return()
        endif()
    endforeach()
    # Options beyond the tree's own and warnings may change what the header means.
    get_target_property(_options ${target} COMPILE_OPTIONS)
    if(_options)
        get_property(_tree_options DIRECTORY "${CMAKE_SOURCE_DIR}" PROPERTY COMPILE_OPTIONS)
        list(REMOVE_ITEM _options ${_tree_options})
        list(FILTER _options EXCLUDE REGEX "^-W")
        if(_options)
            return()
        endif()
    endif()
    _qv_pch_link_closure(${target} _links)
    if(NOT "qv_sys" IN_LIST _links)
        return()
    endif()
    set(_qt FALSE)
    if("Qt6::Widgets" IN_LIST _links)
        set(_qt TRUE)
    endif()
    # A program on Qt without its widgets still takes Qt's -fPIC, which no holder was made with.
    set(_any_qt FALSE)
    foreach(_l IN LISTS _links)
        if(_l MATCHES "^Qt6::")
            set(_any_qt TRUE)
        endif()
    endforeach()
    if(_type STREQUAL "EXECUTABLE")
        if(NOT "GTest::gtest" IN_LIST _links)
            if(NOT _any_qt)
                set(${out} qv_pch_program PARENT_SCOPE)
            endif()
            return()
        endif()
        if(_qt)
            set(${out} qv_pch_guitest PARENT_SCOPE)
        else()
            set(${out} qv_pch_test PARENT_SCOPE)
        endif()
    elseif(_qt)
        set(${out} qv_sys_gui PARENT_SCOPE)
    else()
        set(${out} qv_sys PARENT_SCOPE)
    endif()
endfunction()

function(qv_precompile_headers)
    if(NOT QV_PCH OR QV_FUZZ)
        return()
    endif()
    _qv_pch_targets_below("${CMAKE_SOURCE_DIR}" _targets)
    # The kinds are told before any holder has a header of its own.
    set(_uses "")
    foreach(_t IN LISTS _targets)
        _qv_pch_kind(${_t} _holder)
        if(_holder)
            list(APPEND _uses "${_t}=${_holder}")
        endif()
    endforeach()

    target_precompile_headers(qv_sys PRIVATE ${QV_PCH_STD})
    if(TARGET qv_sys_gui)
        target_precompile_headers(qv_sys_gui PRIVATE ${QV_PCH_STD} ${QV_PCH_QT})
    endif()
    # The holders of the programs' kinds are programs themselves (-fPIE); the test holders
    # take their main from the test main.
    set(_empty "${CMAKE_BINARY_DIR}/generated/QvPchHolder.cpp")
    file(CONFIGURE OUTPUT "${_empty}" CONTENT "// Holder of a precompiled header\n")
    set(_main "${CMAKE_BINARY_DIR}/generated/QvPchHolderMain.cpp")
    file(CONFIGURE OUTPUT "${_main}" CONTENT "int main() { return 0; }\n")
    add_executable(qv_pch_program "${_main}")
    target_link_libraries(qv_pch_program PRIVATE qv_sys)
    target_precompile_headers(qv_pch_program PRIVATE ${QV_PCH_STD})
    if(TARGET qv_testmain)
        add_executable(qv_pch_test "${_empty}")
        target_link_libraries(qv_pch_test PRIVATE qv_testmain)
        target_precompile_headers(qv_pch_test PRIVATE ${QV_PCH_STD} ${QV_PCH_GTEST})
    endif()
    if(TARGET qv_guitestmain)
        add_executable(qv_pch_guitest "${_empty}")
        target_link_libraries(qv_pch_guitest PRIVATE qv_guitestmain)
        target_precompile_headers(qv_pch_guitest PRIVATE
            ${QV_PCH_STD} ${QV_PCH_GTEST} ${QV_PCH_QT})
    endif()

    foreach(_use IN LISTS _uses)
        string(REPLACE "=" ";" _use "${_use}")
        list(GET _use 0 _t)
        list(GET _use 1 _holder)
        if(NOT _t STREQUAL _holder AND TARGET ${_holder})
            target_precompile_headers(${_t} REUSE_FROM ${_holder})
        endif()
        # g++ 12 forgets that the precompiled standard headers are system headers when it warns
        # from inlined code, and reports std::string's own copies as out of bounds or
        # overlapping (the bug family 105329/105651 that the top-level CMakeLists names); the
        # same units built without the header report nothing.
        if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
            target_compile_options(${_t} PRIVATE -Wno-array-bounds -Wno-stringop-overread
                -Wno-stringop-overflow -Wno-restrict)
        endif()
    endforeach()
endfunction()
