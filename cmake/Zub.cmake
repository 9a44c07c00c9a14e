# Build rules shared by every folder: compiler options, one library per source folder, one test program per library.

add_library(zub_build_options INTERFACE)
target_include_directories(zub_build_options INTERFACE ${PROJECT_SOURCE_DIR}/src)
target_compile_options(zub_build_options INTERFACE
    -Wall -Wextra -Werror -Wno-missing-field-initializers -Wno-cast-function-type
    $<$<AND:$<COMPILE_LANGUAGE:CXX>,$<CXX_COMPILER_ID:GNU>>:-Wno-interference-size>)
if(WIN32)
    target_compile_definitions(zub_build_options INTERFACE
        UNICODE _UNICODE STRICT NOMINMAX WIN32_LEAN_AND_MEAN _WIN32_WINNT=0x0A00 WINVER=0x0A00 NTDDI_VERSION=0x0A000000
        PCRE2_STATIC PCRE2_CODE_UNIT_WIDTH=16 ZIP_STATIC
        ZUB_MAKER_NAME=L"${ZUB_MAKER_NAME}" ZUB_SUPPORT_MAIL=L"${ZUB_SUPPORT_MAIL}" ZUB_WEB_HOST=L"${ZUB_WEB_HOST}"
        ZUB_VERSION_TEXT=L"${PROJECT_VERSION}")
    target_compile_options(zub_build_options INTERFACE -municode -mthreads)
    target_link_options(zub_build_options INTERFACE -static
        -Wl,--dynamicbase -Wl,--nxcompat -Wl,--high-entropy-va -Wl,--gc-sections)
    # Import libraries add a DLL import only for what is really called.
    target_link_libraries(zub_build_options INTERFACE comctl32 shlwapi uxtheme ole32 oleaut32 uuid shell32 advapi32 user32
        gdi32 version secur32 netapi32 mpr wininet crypt32 dbghelp psapi userenv winspool comdlg32 msimg32
        windowscodecs bcrypt ntdll imm32 dwmapi)
    target_compile_options(zub_build_options INTERFACE -ffunction-sections -fdata-sections)
endif()
if(ZUB_SANITIZE)
    target_compile_options(zub_build_options INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer)
    target_link_options(zub_build_options INTERFACE -fsanitize=address,undefined)
endif()

# One precompiled header for all: the Windows and standard headers cost seconds a file without it.
add_library(zub_pch OBJECT ${PROJECT_SOURCE_DIR}/src/Pch.cpp)
target_link_libraries(zub_pch PUBLIC zub_build_options)
target_precompile_headers(zub_pch PRIVATE ${PROJECT_SOURCE_DIR}/src/Pch.h)

# The layers, lowest first, from src/layers.txt. Each folder is one library that links the one before it,
# so every folder sees all lower ones and none above it (tools/check-layers.py enforces the includes).
file(STRINGS ${PROJECT_SOURCE_DIR}/src/layers.txt ZUB_LAYER_LINES)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/layers.txt)
set(ZUB_LAYERS "")
set(ZUB_PORTABLE_LAYERS "")
foreach(line IN LISTS ZUB_LAYER_LINES)
    string(STRIP "${line}" line)
    if(line STREQUAL "" OR line MATCHES "^#")
        continue()
    endif()
    string(REGEX MATCH "^[^ ]+" folder "${line}")
    list(APPEND ZUB_LAYERS ${folder})
    if(line MATCHES "portable")
        list(APPEND ZUB_PORTABLE_LAYERS ${folder})
    endif()
endforeach()

function(zub_target_name folder out)
    string(REPLACE "/" "_" name "${folder}")
    set(${out} zub_${name} PARENT_SCOPE)
endfunction()

# Adds the libraries of all layers that have sources; ZUB_TOP_LIBRARY is the highest one.
function(zub_add_layers)
    set(previous "")
    foreach(folder IN LISTS ZUB_LAYERS)
        if(NOT WIN32 AND NOT folder IN_LIST ZUB_PORTABLE_LAYERS)
            continue()
        endif()
        file(GLOB sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/${folder}/*.cpp)
        list(FILTER sources EXCLUDE REGEX "/WinMain\\.cpp$")
        if(NOT sources)
            continue()
        endif()
        zub_target_name(${folder} target)
        add_library(${target} STATIC ${sources})
        target_link_libraries(${target} PUBLIC zub_build_options ${previous})
        if(WIN32)
            target_precompile_headers(${target} REUSE_FROM zub_pch)
        endif()
        if(EXISTS ${PROJECT_SOURCE_DIR}/src/${folder}/libraries.cmake)
            include(${PROJECT_SOURCE_DIR}/src/${folder}/libraries.cmake)
        endif()
        set(previous ${target})
    endforeach()
    set(ZUB_TOP_LIBRARY ${previous} PARENT_SCOPE)
endfunction()

# Suites that drive thousands of real changes through a mounted drive: a minute alone, and several on a busy
# machine of two cores. They take turns: beside another storm on the drive, Wine's watches now and then lose the
# changes of a new folder.
set(ZUB_LONG_TEST_SUITES MftImageStormTest)
# Tests that make and walk thousands of files, each a call to the one Wine server that all test programs share:
# quick alone, but on a busy machine their time by the wall grows with every other test's calls to the server,
# beyond the usual time-out (their own checks measure processor time). FOLDER:FILTER, the longer time-out.
set(ZUB_SLOW_TESTS "shell:TSelectionSpeedTest.*" "shell/controls:TShellListTest.CheckingThousands*")

# One test program per layer with tests, run by CTest through Wine; each test gets a time-out.
function(zub_add_layer_tests)
    foreach(folder IN LISTS ZUB_LAYERS)
        zub_target_name(${folder} library)
        file(GLOB sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/${folder}/*.cpp)
        if(NOT sources OR NOT TARGET ${library})
            continue()
        endif()
        string(REPLACE "/" "_" name "${folder}")
        set(target tests_${name})
        add_executable(${target} ${sources})
        target_link_libraries(${target} PRIVATE ${library} zub_test_support)
        if(WIN32)
            target_sources(${target} PRIVATE ${PROJECT_SOURCE_DIR}/res/Tests.rc)
            target_precompile_headers(${target} REUSE_FROM zub_pch)
        endif()
        set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
        # A suite in ZUB_LONG_TEST_SUITES, found by its file, gets the longer time-out and takes turns; a filter
        # of ZUB_SLOW_TESTS for this folder only the longer time-out.
        set(long "")
        foreach(suite IN LISTS ZUB_LONG_TEST_SUITES)
            if(EXISTS ${PROJECT_SOURCE_DIR}/tests/${folder}/${suite}.cpp)
                list(APPEND long "${suite}.*")
            endif()
        endforeach()
        set(slow "")
        foreach(entry IN LISTS ZUB_SLOW_TESTS)
            string(REGEX MATCH "^[^:]+" entryFolder "${entry}")
            if(entryFolder STREQUAL folder)
                string(REGEX REPLACE "^[^:]+:" "" entryFilter "${entry}")
                list(APPEND slow "${entryFilter}")
            endif()
        endforeach()
        if(long)
            list(JOIN long ":" filter)
            gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 TEST_FILTER ${filter}
                PROPERTIES TIMEOUT 360 LABELS ${name} RESOURCE_LOCK storm)
        endif()
        if(slow)
            list(JOIN slow ":" filter)
            gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 TEST_FILTER ${filter}
                PROPERTIES TIMEOUT 360 LABELS ${name})
        endif()
        set(others ${long} ${slow})
        if(others)
            list(JOIN others ":" filter)
            gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 TEST_FILTER -${filter}
                PROPERTIES TIMEOUT 120 LABELS ${name})
        else()
            gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                PROPERTIES TIMEOUT 120 LABELS ${name})
        endif()
    endforeach()
endfunction()
