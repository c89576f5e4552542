# GoogleTest as installed, or else the pinned release, built with the project's own
# compiler and standard library. The release is downloaded here rather than by
# FetchContent, whose download retries a failed attempt for well over a minute and then
# ends with curl's bare message: a newcomer without the network learns at once what is
# missing and which package avoids the download.
include(FetchContent)

set(googletest_release 1.12.1)
set(googletest_sha256 81964fe578e9bd7c94dfdb09c8e4d6e6759e19967e397dbea48d1c10e45d0df2)
if(CMAKE_CROSSCOMPILING)
    # An installed GoogleTest is built for this machine, not for the target.
    string(CONCAT googletest_hint "Debian: apt-get install googletest and configure with "
        "-DFETCHCONTENT_SOURCE_DIR_GOOGLETEST=/usr/src/googletest, or configure "
        "with -DBUILD_TESTING=OFF to build only the program")
else()
    string(CONCAT googletest_hint "Debian: apt-get install libgtest-dev, or configure with "
        "-DBUILD_TESTING=OFF to build only the program")
endif()

# Given a source folder (FETCHCONTENT_SOURCE_DIR_GOOGLETEST), GoogleTest is built from it
# even when it is installed.
if(NOT FETCHCONTENT_SOURCE_DIR_GOOGLETEST)
    find_package(GTest QUIET)
endif()

if(NOT GTest_FOUND)
    set(archive ${CMAKE_BINARY_DIR}/_deps/googletest-release-${googletest_release}.tar.gz)
    if(NOT FETCHCONTENT_SOURCE_DIR_GOOGLETEST AND NOT EXISTS ${archive})
        set(url https://github.com/google/googletest/archive/refs/tags/release-${googletest_release}.tar.gz)
        message(STATUS "GoogleTest not found: downloading release ${googletest_release} from "
                       "GitHub (${googletest_hint})")
        # One attempt, given up after 15 seconds without data or two minutes in all.
        file(DOWNLOAD ${url} ${archive}.part STATUS status INACTIVITY_TIMEOUT 15 TIMEOUT 120)
        list(GET status 0 code)
        list(GET status 1 reason)
        string(REPLACE "\"" "" reason "${reason}")
        if(NOT code EQUAL 0)
            file(REMOVE ${archive}.part)
            message(FATAL_ERROR "GoogleTest could not be downloaded from ${url}: ${reason}. "
                                "The tests need it here instead (${googletest_hint}).")
        endif()
        file(SHA256 ${archive}.part sha256)
        if(NOT sha256 STREQUAL googletest_sha256)
            file(REMOVE ${archive}.part)
            message(FATAL_ERROR "The GoogleTest archive downloaded from ${url} is not release "
                                "${googletest_release}: its SHA-256 is ${sha256}, not "
                                "${googletest_sha256} (${googletest_hint}).")
        endif()
        file(RENAME ${archive}.part ${archive})
    endif()
    FetchContent_Declare(googletest
        URL ${archive}
        URL_HASH SHA256=${googletest_sha256}
        DOWNLOAD_EXTRACT_TIMESTAMP ON)
    set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
    FetchContent_MakeAvailable(googletest)
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        # GCC 12 sees a false overlap in GoogleTest's own sources; the warning is not ours.
        target_compile_options(gtest PRIVATE -Wno-restrict)
    endif()
endif()
