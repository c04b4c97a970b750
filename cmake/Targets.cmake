# A folder with a CMakeLists.txt is one target. It owns the sources in it and below it, except those of subfolders
# that have a CMakeLists.txt of their own. LEVEL names the highest part of Qt that it uses: Core, Gui or Widgets.

set(LX_HEADERS_Core <algorithm> <array> <cmath> <functional> <map> <memory> <optional> <span> <string> <unordered_map>
    <variant> <vector> <QByteArray> <QDateTime> <QHash> <QList> <QString> <QStringList> <QtEndian>)
set(LX_HEADERS_Gui ${LX_HEADERS_Core} <QColor> <QFont> <QImage> <QObject> <QPainter> <QVariant>)
set(LX_HEADERS_Widgets ${LX_HEADERS_Gui} <QAction> <QApplication> <QBoxLayout> <QDialog> <QLabel> <QPushButton>
    <QWidget> <QtEvents>)
set(LX_HEADERS_Test ${LX_HEADERS_Widgets} <QTest> <gtest/gtest.h>)
set(LX_QT_Core Qt6::Core)
set(LX_QT_Gui Qt6::Gui)
set(LX_QT_Widgets Qt6::Widgets)
set(LX_QT_Test Qt6::Widgets Qt6::Test GTest::gtest)

# QtTest would define each test's own folders, and a precompiled header fits only one set of definitions.
set_property(TARGET Qt6::Test PROPERTY INTERFACE_COMPILE_DEFINITIONS QT_TESTLIB_LIB)
set_property(TARGET Qt6::Network PROPERTY INTERFACE_COMPILE_DEFINITIONS "")

file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/generated/Empty.cpp CONTENT "")
foreach(level Core Gui Widgets Test)
    add_library(headers_${level} OBJECT EXCLUDE_FROM_ALL ${PROJECT_BINARY_DIR}/generated/Empty.cpp)
    target_link_libraries(headers_${level} PRIVATE ${LX_QT_${level}})
    target_precompile_headers(headers_${level} PRIVATE ${LX_HEADERS_${level}})
endforeach()

# Adds every folder at or below the given ones that has a CMakeLists.txt.
function(lx_add_folders)
    foreach(top ${ARGN})
        file(GLOB_RECURSE lists CONFIGURE_DEPENDS RELATIVE ${PROJECT_SOURCE_DIR} ${top}/CMakeLists.txt)
        foreach(list ${lists})
            cmake_path(GET list PARENT_PATH folder)
            add_subdirectory(${folder})
        endforeach()
    endforeach()
endfunction()

function(lx_folder_sources result)
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS *.cpp *.h)
    file(GLOB_RECURSE lists RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} CMakeLists.txt)
    list(REMOVE_ITEM lists CMakeLists.txt)
    foreach(source ${sources})
        file(RELATIVE_PATH relative ${CMAKE_CURRENT_SOURCE_DIR} ${source})
        foreach(list ${lists})
            cmake_path(GET list PARENT_PATH folder)
            cmake_path(IS_PREFIX folder ${relative} nested)
            if(nested)
                list(REMOVE_ITEM sources ${source})
            endif()
        endforeach()
    endforeach()
    set(${result} ${sources} PARENT_SCOPE)
endfunction()

# Gives a target its folder's sources and its options: LEVEL, LINKS, PRIVATE_LINKS, and PACKAGES from pkg-config.
# MOC turns on Qt's meta-object compiler, which the level Widgets always has.
function(lx_fill_target name)
    cmake_parse_arguments(ARG "MOC" "LEVEL" "LINKS;PRIVATE_LINKS;PACKAGES" ${ARGN})
    lx_folder_sources(sources)
    target_sources(${name} PRIVATE ${sources})
    target_link_libraries(${name} PUBLIC ${LX_QT_${ARG_LEVEL}} ${ARG_LINKS} PRIVATE ${ARG_PRIVATE_LINKS})
    foreach(package ${ARG_PACKAGES})
        string(MAKE_C_IDENTIFIER ${package} prefix)
        pkg_check_modules(${prefix} REQUIRED QUIET IMPORTED_TARGET GLOBAL ${package})
        target_link_libraries(${name} PRIVATE PkgConfig::${prefix})
    endforeach()
    target_precompile_headers(${name} REUSE_FROM headers_${ARG_LEVEL})
    if(ARG_MOC OR ARG_LEVEL STREQUAL Widgets)
        # Without the list, the meta-object compiler would not run again for a file that is new in the folder.
        set(list ${CMAKE_CURRENT_BINARY_DIR}/${name}.sources)
        file(CONFIGURE OUTPUT ${list} CONTENT "${sources}")
        set_target_properties(${name} PROPERTIES AUTOMOC ON AUTOGEN_ORIGIN_DEPENDS OFF AUTOGEN_TARGET_DEPENDS ${list})
    endif()
endfunction()

function(lx_add_library name)
    add_library(${name} STATIC)
    lx_fill_target(${name} ${ARGN})
endfunction()

function(lx_add_program name)
    add_executable(${name})
    lx_fill_target(${name} ${ARGN})
endfunction()

# A module that is loaded on first use (base/Module.h): lib/<name>.so.
add_custom_target(runtime ALL)
function(lx_add_module name)
    add_library(${name} MODULE)
    lx_fill_target(${name} ${ARGN})
    set_target_properties(${name} PROPERTIES PREFIX "" LIBRARY_OUTPUT_DIRECTORY ${LX_LIB_DIR})
    add_dependencies(runtime ${name})
    set_property(GLOBAL APPEND PROPERTY LX_MODULES ${name})
endfunction()

# One test program for the folder. Tests run with an application object, no display and a home folder of their own.
function(lx_add_tests name)
    lx_add_program(${name} LEVEL Test PRIVATE_LINKS test_support ${ARGN})
    add_dependencies(${name} runtime)
    add_test(NAME ${name} COMMAND ${name} --gtest_brief=1)
    set_tests_properties(${name} PROPERTIES TIMEOUT 900)
endfunction()

# The libFuzzer program of a folder of fuzz/. A build without libFuzzer still compiles its code, as a library.
add_custom_target(fuzzers)
function(lx_add_fuzzer name)
    if(LX_SANITIZE MATCHES "fuzzer")
        lx_add_program(${name} PRIVATE_LINKS fuzz_support ${ARGN})
        target_link_options(${name} PRIVATE -fsanitize=fuzzer LINKER:--undefined=LLVMFuzzerCustomMutator)
    else()
        lx_add_library(${name} PRIVATE_LINKS fuzz_support ${ARGN})
    endif()
    add_dependencies(fuzzers ${name})
endfunction()
