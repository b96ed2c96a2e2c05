# What `cmake --install` puts where (folders in cmake/InstallDirs.cmake), and the files the Debian
# package adds from the same rules: packaging/make_deb.sh stages an install and packs it with
# dpkg-deb (scripts/package.sh builds and packs in one go).
install(TARGETS shamble RUNTIME DESTINATION ${SHAMBLE_INSTALL_BINDIR})
# The level generator's record of what it wrote last is for the source tree only.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/assets/ DESTINATION ${SHAMBLE_INSTALL_ASSETSDIR}
        PATTERN ".make_levels-stamp.json" EXCLUDE)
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

# The settings a packager or publisher gives, with defaults that claim nothing that is not so.
#
# The maintainer: Debian requires "NAME <ADDRESS>". The default is the builder, found as Debian's
# own tools find them (DEBFULLNAME and DEBEMAIL, else the login name at this machine's mail name
# or host name): a package built here is maintained by whoever built it, until a publisher sets
# a real one.
if(DEFINED ENV{DEBFULLNAME} AND DEFINED ENV{DEBEMAIL})
    set(maintainer "$ENV{DEBFULLNAME} <$ENV{DEBEMAIL}>")
else()
    execute_process(COMMAND id -un OUTPUT_VARIABLE user OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(EXISTS /etc/mailname)
        file(STRINGS /etc/mailname host LIMIT_COUNT 1)
    else()
        cmake_host_system_information(RESULT host QUERY FQDN)
    endif()
    set(maintainer "${user} <${user}@${host}>")
endif()
set(SHAMBLE_MAINTAINER "${maintainer}" CACHE STRING "Maintainer of the Debian package: NAME <ADDRESS>")
if(NOT SHAMBLE_MAINTAINER MATCHES "^[^<>]+ <[^<>@ ]+@[^<>@ ]+>$")
    message(FATAL_ERROR "SHAMBLE_MAINTAINER must be \"NAME <ADDRESS>\", not \"${SHAMBLE_MAINTAINER}\"")
endif()
# The homepage: none is known, so by default the package and the metainfo name none.
set(SHAMBLE_HOMEPAGE "" CACHE STRING "The game's web page (the package's Homepage field); empty: none")
# Where docs/screenshots/*.png are published on the web, for software centres; empty: none listed.
set(SHAMBLE_SCREENSHOTS_URL "" CACHE STRING "Web folder of the published docs/screenshots pictures")
# The software-centre id: a reverse domain name that never changes once published. Without a
# domain of the project's own the default lies under ".local", which names no one's domain.
set(SHAMBLE_APPSTREAM_ID "local.shamble.game" CACHE STRING "AppStream component id (reverse domain name)")
# The date of this version's release, for the metainfo and the manual page.
set(SHAMBLE_RELEASE_DATE "2026-12-24")

# The software centre's entry.
set(SHAMBLE_METAINFO ${PROJECT_BINARY_DIR}/packaging/${SHAMBLE_APPSTREAM_ID}.metainfo.xml)
execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${PROJECT_SOURCE_DIR} -DOUTPUT=${SHAMBLE_METAINFO}
                        -DPROJECT_VERSION=${PROJECT_VERSION} -DSHAMBLE_RELEASE_DATE=${SHAMBLE_RELEASE_DATE}
                        -DSHAMBLE_APPSTREAM_ID=${SHAMBLE_APPSTREAM_ID} -DSHAMBLE_HOMEPAGE=${SHAMBLE_HOMEPAGE}
                        -DSHAMBLE_SCREENSHOTS_URL=${SHAMBLE_SCREENSHOTS_URL}
                        -P ${PROJECT_SOURCE_DIR}/packaging/metainfo.cmake COMMAND_ERROR_IS_FATAL ANY)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/packaging/metainfo.cmake
             ${PROJECT_SOURCE_DIR}/packaging/shamble.metainfo.xml.in)
install(FILES ${SHAMBLE_METAINFO} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The manual page and the changelog, compressed without a name or time stamp, so that the
# package's bytes depend only on its inputs.
configure_file(${PROJECT_SOURCE_DIR}/packaging/shamble.6.in ${PROJECT_BINARY_DIR}/packaging/shamble.6 @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/packaging/changelog.in ${PROJECT_BINARY_DIR}/packaging/changelog @ONLY)
foreach(page shamble.6 changelog)
    execute_process(COMMAND gzip -9 -n -c ${PROJECT_BINARY_DIR}/packaging/${page}
                    OUTPUT_FILE ${PROJECT_BINARY_DIR}/packaging/${page}.gz COMMAND_ERROR_IS_FATAL ANY)
endforeach()
install(FILES ${PROJECT_BINARY_DIR}/packaging/shamble.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${PROJECT_BINARY_DIR}/packaging/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
# The copyright in Debian's machine-readable format.
install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The package's fields that the build knows; make_deb.sh adds the architecture, the installed
# size and the libraries' packages.
if(SHAMBLE_HOMEPAGE)
    set(SHAMBLE_HOMEPAGE_FIELD "Homepage: ${SHAMBLE_HOMEPAGE}\n")
else()
    set(SHAMBLE_HOMEPAGE_FIELD "")
endif()
configure_file(${PROJECT_SOURCE_DIR}/packaging/control.in ${PROJECT_BINARY_DIR}/packaging/control @ONLY)
