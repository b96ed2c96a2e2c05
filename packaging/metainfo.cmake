# Writes the AppStream metainfo file from packaging/shamble.metainfo.xml.in. Run as a script, so
# that the package's configure step and the install test make it the same way:
#
#     cmake -DSOURCE_DIR=. -DOUTPUT=out.xml -DPROJECT_VERSION=0.1.0 -DSHAMBLE_RELEASE_DATE=2026-12-24 \
#           -DSHAMBLE_APPSTREAM_ID=local.shamble.game [-DSHAMBLE_HOMEPAGE=URL] \
#           [-DSHAMBLE_SCREENSHOTS_URL=URL] -P packaging/metainfo.cmake
#
# The screenshots are the pictures of docs/screenshots/, as published under SHAMBLE_SCREENSHOTS_URL
# (a software centre fetches them from the web); without that setting the file lists none.
set(SHAMBLE_METAINFO_URLS "")
if(SHAMBLE_HOMEPAGE)
    set(SHAMBLE_METAINFO_URLS "  <url type=\"homepage\">${SHAMBLE_HOMEPAGE}</url>\n")
endif()

# The pictures in the order and with the captions of the README.
set(captions
    "home|The home screen"
    "gates|250 members at the gates"
    "climb|The living ladder up the building"
    "win|The win screen")
set(SHAMBLE_METAINFO_SCREENSHOTS "")
if(SHAMBLE_SCREENSHOTS_URL)
    string(REGEX REPLACE "/+$" "" base "${SHAMBLE_SCREENSHOTS_URL}")
    set(type "default")
    string(APPEND SHAMBLE_METAINFO_SCREENSHOTS "  <screenshots>\n")
    foreach(entry IN LISTS captions)
        string(REPLACE "|" ";" parts "${entry}")
        list(GET parts 0 name)
        list(GET parts 1 caption)
        if(NOT EXISTS "${SOURCE_DIR}/docs/screenshots/${name}.png")
            message(FATAL_ERROR "docs/screenshots/${name}.png is missing")
        endif()
        string(APPEND SHAMBLE_METAINFO_SCREENSHOTS
               "    <screenshot type=\"${type}\">\n"
               "      <caption>${caption}</caption>\n"
               "      <image type=\"source\" width=\"540\" height=\"960\">${base}/${name}.png</image>\n"
               "    </screenshot>\n")
        set(type "extra")
    endforeach()
    string(APPEND SHAMBLE_METAINFO_SCREENSHOTS "  </screenshots>\n")
endif()
configure_file("${SOURCE_DIR}/packaging/shamble.metainfo.xml.in" "${OUTPUT}" @ONLY)
