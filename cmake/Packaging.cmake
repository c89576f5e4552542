# What `cmake --install` puts where, and the packages CPack makes of it: on Linux a
# .deb and a .tar.gz, for Windows a .zip.
#
# Install components: `program` (the program as built for this system),
# `system-copyright` (the .deb's copyright file, which names what that program holds of
# others), `documentation` (the rest), and two that only the .tar.gz takes, left out of
# a plain `cmake --install`: `static-program`, the fully static program, and
# `static-notices`, its licence with the notices of the C library and the C++ runtime
# linked into it.

include(GNUInstallDirs)
set(CPACK_PACKAGE_CONTACT "mage-power developers <maintainers@users.noreply.c-seed-1a950a3c.example>")
include(Notices)

set(manual_page ${CMAKE_CURRENT_BINARY_DIR}/mage-power.1)
configure_file(packaging/mage-power.1.in ${manual_page} @ONLY)

if(WIN32)
    # A folder to unpack and double-click in: the program, its README and its licence.
    install(TARGETS mage-power RUNTIME DESTINATION . COMPONENT program)
    install(FILES README.md DESTINATION . COMPONENT documentation)
    install(FILES LICENSE DESTINATION . RENAME LICENSE.txt COMPONENT documentation)
    if(mage_power_notices_found)
        install(DIRECTORY ${notices}/ DESTINATION third-party COMPONENT documentation)
    endif()
else()
    install(TARGETS mage-power RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT program)
    if(TARGET mage-power-static)
        install(TARGETS mage-power-static RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
                COMPONENT static-program EXCLUDE_FROM_ALL)
    endif()
    # Debian ships manual pages and changelogs compressed, without a time stamp.
    find_program(GZIP gzip)
    set(changelog ${CMAKE_CURRENT_BINARY_DIR}/changelog)
    configure_file(packaging/changelog.in ${changelog} @ONLY)
    if(GZIP)
        set(packed ${CMAKE_CURRENT_BINARY_DIR}/packed)
        add_custom_command(OUTPUT ${packed}/mage-power.1.gz ${packed}/changelog.gz
            COMMAND ${CMAKE_COMMAND} -E make_directory ${packed}
            COMMAND ${GZIP} -9nc ${manual_page} > ${packed}/mage-power.1.gz
            COMMAND ${GZIP} -9nc ${changelog} > ${packed}/changelog.gz
            DEPENDS ${manual_page} ${changelog}
            VERBATIM)
        add_custom_target(packed-documents ALL
            DEPENDS ${packed}/mage-power.1.gz ${packed}/changelog.gz)
        set(manual_page ${packed}/mage-power.1.gz)
        set(changelog ${packed}/changelog.gz)
    endif()
    install(FILES ${manual_page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1
            COMPONENT documentation)
    install(FILES ${changelog} README.md DESTINATION ${CMAKE_INSTALL_DOCDIR}
            COMPONENT documentation)
    if(mage_power_notices_found)
        # Debian's machine-readable copyright file, naming the C++ runtime linked in.
        install(FILES ${notices}/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR}
                COMPONENT system-copyright)
        install(FILES LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR} RENAME copyright
                COMPONENT static-notices EXCLUDE_FROM_ALL)
        install(DIRECTORY ${notices}/third-party DESTINATION ${CMAKE_INSTALL_DOCDIR}
                COMPONENT static-notices EXCLUDE_FROM_ALL)
    else()
        install(FILES LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR} RENAME copyright
                COMPONENT documentation)
    endif()
endif()

set(CPACK_PACKAGE_NAME mage-power)
set(CPACK_PACKAGE_VENDOR "mage-power developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "console calculator of a mage's base and army power")
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_CURRENT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_CHECKSUM SHA256)
if(WIN32)
    set(CPACK_GENERATOR ZIP)
    set(CPACK_SYSTEM_NAME win64)
else()
    set(CPACK_GENERATOR DEB)
    if(TARGET mage-power-static)
        list(APPEND CPACK_GENERATOR TGZ)
        # What the archive installs: its own program in place of the one of the .deb.
        set(CPACK_MAGE_POWER_ARCHIVE_PROJECTS
            ${CMAKE_BINARY_DIR} ${PROJECT_NAME} documentation /
            ${CMAKE_BINARY_DIR} ${PROJECT_NAME} static-program /
            ${CMAKE_BINARY_DIR} ${PROJECT_NAME} static-notices /)
    endif()
    string(TOLOWER "${CMAKE_SYSTEM_NAME}-${CMAKE_SYSTEM_PROCESSOR}" CPACK_SYSTEM_NAME)
    set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/PackageContents.cmake)
    set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
    set(CPACK_DEBIAN_PACKAGE_SECTION utils)
    set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
    # dpkg-shlibdeps (dpkg-dev) writes the Depends line; CPack needs `file` to find the
    # programs to ask it about. Whether they are there is asked when cpack starts, not
    # here: a build that makes no package has no use for them.
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
    # CPack reads this file at the end of its configuration, before it picks the
    # generators to run; cmake/PackagePrerequisites.cmake then reads CMake's own.
    set(CPACK_MAGE_POWER_PROPERTIES_FILE ${CMAKE_BINARY_DIR}/CPackProperties.cmake)
    set(CPACK_PROPERTIES_FILE ${CMAKE_CURRENT_LIST_DIR}/PackagePrerequisites.cmake)
    string(CONCAT CPACK_DEBIAN_PACKAGE_DESCRIPTION
        "In the game, a mage's net power is fixed contributions from land, forts,\n"
        "barriers, allies and spell level, plus what the army brings. Given the net\n"
        "power the game shows and the five counts, mage-power prints the base power\n"
        "and the army power, in an interactive dialogue on the terminal.")
endif()
include(CPack)
