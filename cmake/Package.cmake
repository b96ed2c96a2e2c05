# What `cmake --install` puts where (folders in cmake/InstallDirs.cmake), and the Debian package
# that CPack makes from the same rules (scripts/package.sh).
install(TARGETS shamble RUNTIME DESTINATION ${SHAMBLE_INSTALL_BINDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/assets/ DESTINATION ${SHAMBLE_INSTALL_ASSETSDIR})
foreach(size 48x48 128x128 256x256)
    install(FILES ${PROJECT_SOURCE_DIR}/packaging/icons/${size}/shamble.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}/apps)
endforeach()

# The desktop entry starts the program by its full path, so the menu finds it whatever the
# PATH; the prefix is known only when installing (--prefix, or /usr inside the package), and
# a relative one is taken from the folder the install runs in, as the install itself does.
set(SHAMBLE_DESKTOP_ENTRY ${PROJECT_BINARY_DIR}/packaging/shamble.desktop)
install(CODE "
    cmake_path(ABSOLUTE_PATH CMAKE_INSTALL_PREFIX OUTPUT_VARIABLE prefix)
    set(SHAMBLE_PROGRAM \"\${prefix}/${SHAMBLE_INSTALL_BINDIR}/shamble\")
    configure_file(\"${PROJECT_SOURCE_DIR}/packaging/shamble.desktop.in\" \"${SHAMBLE_DESKTOP_ENTRY}\" @ONLY)")
install(FILES ${SHAMBLE_DESKTOP_ENTRY} DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

# The licence as Debian names it, and a changelog in Debian's format (compressed without a
# name or time stamp, so that the package's bytes depend only on its inputs).
set(SHAMBLE_PACKAGE_MAINTAINER "The shamble developers <shamble@example.org>" CACHE STRING
    "Maintainer of the Debian package: NAME <ADDRESS>")
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR} RENAME copyright)
configure_file(${PROJECT_SOURCE_DIR}/packaging/changelog.in ${PROJECT_BINARY_DIR}/packaging/changelog @ONLY)
execute_process(COMMAND gzip -9 -n -c ${PROJECT_BINARY_DIR}/packaging/changelog
                OUTPUT_FILE ${PROJECT_BINARY_DIR}/packaging/changelog.gz COMMAND_ERROR_IS_FATAL ANY)
install(FILES ${PROJECT_BINARY_DIR}/packaging/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The fuzz build includes this project as a subfolder; only the game's own build packages.
if(NOT PROJECT_IS_TOP_LEVEL)
    return()
endif()
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME shamble)
set(CPACK_PACKAGE_VENDOR "The shamble developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "arcade game of a zombie crowd that runs in formation")
set(CPACK_PACKAGE_DESCRIPTION
    "You steer the lead character with one finger, and a crowd of zombies follows
it in formation over the track. Gates add to or multiply the crowd,
bystanders join it, doors must be attacked down and gunmen shoot members out
of it. At the end the crowd builds a living ladder up a building, and the
survivors walk across the roof to win. Coins, upgrades and the level reached
are saved between runs.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${SHAMBLE_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The libraries the program links, as dpkg-shlibdeps finds their runtime packages; besides them
# the GL and EGL libraries that SDL and epoxy open at run time, and the default font.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libgl1, libegl1, fonts-dejavu-core")
include(CPack)
