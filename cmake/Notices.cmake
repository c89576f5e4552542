# The notices that the packages owe for the code of others linked into their programs.
# Which libraries the linker takes from the toolchain was read from linker map files
# (-Wl,-Map): on Linux the C++ runtime (libstdc++.a, libgcc.a, libgcc_eh.a, GCC's start
# files), and in the fully static program also the GNU C library (libc.a); in the
# Windows .exe the C++ runtime, mingw-w64's runtime (libmingw32.a, libmingwex.a, the
# static parts of libmsvcrt.a) and its threads library winpthreads (libpthread.a).
# Their licences are taken from the files that Debian installs with those libraries, and
# their versions from dpkg, so that the notices name what this build links in.
#
# Sets mage_power_notices_found when every file was found; nothing is said otherwise,
# since only packages need them (tests/packages.sh checks that each package has them).

# The Debian package that holds the toolchain's library `library`, and its version:
# <prefix>_package, <prefix>_version, <prefix>_source and <prefix>_source_version (its
# source package), and <prefix>_copyright, the licence file Debian installs with it.
function(mage_power_library_package library prefix)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${library}
                    OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    set(package "")
    if(IS_ABSOLUTE "${path}" AND EXISTS "${path}")
        file(REAL_PATH "${path}" path)
        execute_process(COMMAND dpkg-query --search ${path}
                        OUTPUT_VARIABLE owner ERROR_QUIET RESULT_VARIABLE status)
        if(status EQUAL 0 AND owner MATCHES "^([^:, ]+)")
            set(package ${CMAKE_MATCH_1})
            execute_process(COMMAND dpkg-query --show
                    "--showformat=\${Version}\n\${source:Package} \${source:Version}" ${package}
                OUTPUT_VARIABLE versions OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
            string(REPLACE "\n" ";" versions "${versions}")
        endif()
    endif()
    if(package AND versions)
        list(GET versions 0 version)
        list(GET versions 1 source)
        string(REPLACE " " ";" source "${source}")
        list(GET source 0 source_package)
        list(GET source 1 source_version)
        set(${prefix}_package ${package} PARENT_SCOPE)
        set(${prefix}_version ${version} PARENT_SCOPE)
        set(${prefix}_source ${source_package} PARENT_SCOPE)
        set(${prefix}_source_version ${source_version} PARENT_SCOPE)
        set(${prefix}_copyright /usr/share/doc/${package}/copyright PARENT_SCOPE)
    endif()
endfunction()

set(mage_power_notices_found OFF)
set(notices ${CMAKE_CURRENT_BINARY_DIR}/notices)
set(licences /usr/share/common-licenses)
mage_power_library_package(libstdc++.a cxx_runtime)
set(exception_text ${CMAKE_CURRENT_LIST_DIR}/../packaging/gcc-runtime-library-exception-3.1.txt)

if(WIN32)
    mage_power_library_package(libpthread.a mingw_runtime)
    if(cxx_runtime_package AND mingw_runtime_package AND EXISTS ${licences}/GPL-3)
        set(mage_power_notices_found ON)
        configure_file(packaging/third-party-windows.txt.in ${notices}/README.txt @ONLY)
        configure_file(${cxx_runtime_copyright} ${notices}/gcc-copyright.txt COPYONLY)
        configure_file(${mingw_runtime_copyright} ${notices}/mingw-w64-copyright.txt COPYONLY)
        configure_file(${licences}/GPL-3 ${notices}/GPL-3.txt COPYONLY)
        configure_file(${exception_text} ${notices}/gcc-runtime-library-exception-3.1.txt COPYONLY)
    endif()
else()
    mage_power_library_package(libc.a c_library)
    if(cxx_runtime_package AND c_library_package AND EXISTS ${licences}/GPL-3
       AND EXISTS ${licences}/LGPL-2.1)
        set(mage_power_notices_found ON)
        # The .deb's copyright file, in Debian's machine-readable format: the project's
        # own licence and the C++ runtime linked into /usr/bin/mage-power.
        file(READ LICENSE licence)
        string(REGEX REPLACE "^.*\n\n(Permission)" "\\1" licence "${licence}")
        file(READ ${exception_text} exception)
        foreach(text licence exception)
            string(STRIP "${${text}}" ${text})
            string(REGEX REPLACE "\n\n" "\n.\n" ${text} "${${text}}")
            string(REGEX REPLACE "\n" "\n " ${text} " ${${text}}")
        endforeach()
        configure_file(packaging/copyright.in ${notices}/copyright @ONLY)
        configure_file(packaging/third-party-linux.md.in ${notices}/third-party/README.md @ONLY)
        configure_file(${c_library_copyright} ${notices}/third-party/glibc-copyright COPYONLY)
        configure_file(${cxx_runtime_copyright} ${notices}/third-party/gcc-copyright COPYONLY)
        configure_file(${licences}/LGPL-2.1 ${notices}/third-party/LGPL-2.1 COPYONLY)
        configure_file(${licences}/GPL-3 ${notices}/third-party/GPL-3 COPYONLY)
        configure_file(${exception_text} ${notices}/third-party/gcc-runtime-library-exception-3.1
                       COPYONLY)
    endif()
endif()
