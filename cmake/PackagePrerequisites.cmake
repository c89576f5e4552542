# Read by cpack as it starts, before it runs the generators of CPACK_GENERATOR: a .deb
# that cannot be made is left out with one line, and the other packages are still made.
# Asked for by name (cpack -G DEB), it fails in PackageContents.cmake instead.
# No cmake_minimum_required runs before this file: list(FIND) rather than IN_LIST.
list(FIND CPACK_GENERATOR DEB deb_index)
if(deb_index GREATER -1)
    find_program(file_command file)
    find_program(dpkg_shlibdeps dpkg-shlibdeps)
    if(NOT (file_command AND dpkg_shlibdeps))
        list(REMOVE_ITEM CPACK_GENERATOR DEB)
        message("CPack: no .deb: it needs the commands `file` and `dpkg-shlibdeps` to state "
                "its dependencies (Debian: apt-get install file dpkg-dev)")
    endif()
endif()

# What CPack would have read here in this file's place: properties of installed files.
if(EXISTS "${CPACK_MAGE_POWER_PROPERTIES_FILE}")
    include("${CPACK_MAGE_POWER_PROPERTIES_FILE}")
endif()
