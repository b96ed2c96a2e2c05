# cmake -DSOURCE=web -DGAME=build-web -DSITE=build-web/site -P WebSiteCopy.cmake
# Makes the site afresh: the page's files from SOURCE as they are (its README aside, and nothing
# else left over from an earlier build), then the game's shamble.js, .wasm and .data from GAME.
file(REMOVE_RECURSE "${SITE}")
file(MAKE_DIRECTORY "${SITE}")
if(EXISTS "${SOURCE}")
    file(GLOB entries RELATIVE "${SOURCE}" "${SOURCE}/*")
    foreach(entry ${entries})
        if(NOT entry MATCHES "^README")
            file(COPY "${SOURCE}/${entry}" DESTINATION "${SITE}")
        endif()
    endforeach()
endif()
foreach(file shamble.wasm shamble.data shamble.js)
    file(COPY "${GAME}/${file}" DESTINATION "${SITE}")
endforeach()
