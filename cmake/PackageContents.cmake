# Read by CPack for each package it makes, after PackagePrerequisites.cmake.
if(CPACK_GENERATOR STREQUAL "DEB")
    # Installs under /usr, with the program linked as Debian links its own, and the
    # Depends line that dpkg-shlibdeps works out for it.
    set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
    find_program(file_command file)
    find_program(dpkg_shlibdeps dpkg-shlibdeps)
    if(NOT (file_command AND dpkg_shlibdeps))
        message(FATAL_ERROR "The .deb needs the commands `file` and `dpkg-shlibdeps` to "
                            "state its dependencies (Debian: apt-get install file dpkg-dev)")
    endif()
elseif(CPACK_GENERATOR STREQUAL "TGZ")
    # Unpacks to bin/, share/ anywhere, with the fully static program.
    set(CPACK_PACKAGING_INSTALL_PREFIX "")
    set(CPACK_INSTALL_CMAKE_PROJECTS ${CPACK_MAGE_POWER_ARCHIVE_PROJECTS})
else()
    set(CPACK_PACKAGING_INSTALL_PREFIX "")
endif()
