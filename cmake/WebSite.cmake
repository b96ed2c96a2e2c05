# The web build's programs (SHAMBLE_WEB), included after the game's targets:
#  - shamble: the game for the page, shamble.js + shamble.wasm + shamble.data (assets and font),
#    a module the page starts with createShamble(options) (docs/web.md);
#  - shamble_site: build-web/site/, the page's files from web/ and the three above;
#  - shamble_node: the same game for node (headless runs, trace comparisons, bench/web);
#  - shamble_web_node_program(target): the link of a program run under node (the test suites).
# emcc's JavaScript tools need Debian's node modules: NODE_PATH=/usr/share/nodejs (web.sh sets it).

# The default font of the desktop, at the same path inside the data file.
set(SHAMBLE_WEB_FONT "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf" CACHE FILEPATH
    "The TrueType font packed into the web build's data file")

# Flags every web program links with.
set(SHAMBLE_WEB_COMMON_LINK -sALLOW_MEMORY_GROWTH=1)

# A program run by node: the host's files directly (NODERAWFS), its exit status as node's.
function(shamble_web_node_program target)
    target_link_options(${target} PRIVATE ${SHAMBLE_WEB_COMMON_LINK} -sNODERAWFS=1 -sEXIT_RUNTIME=1
                        -sWASM_ASYNC_COMPILATION=0 -sENVIRONMENT=node)
endfunction()

# The assets as the browser gets them: the same files, the sound clips as IMA ADPCM WAV files
# (a quarter of the size; scripts/web_assets.py).
file(GLOB_RECURSE SHAMBLE_WEB_ASSET_FILES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/assets/*)
set(SHAMBLE_WEB_ASSETS ${PROJECT_BINARY_DIR}/web-assets)
add_custom_command(
    OUTPUT ${PROJECT_BINARY_DIR}/web-assets.stamp
    COMMAND python3 ${PROJECT_SOURCE_DIR}/scripts/web_assets.py ${PROJECT_SOURCE_DIR}/assets ${SHAMBLE_WEB_ASSETS}
    COMMAND ${CMAKE_COMMAND} -E touch ${PROJECT_BINARY_DIR}/web-assets.stamp
    DEPENDS ${SHAMBLE_WEB_ASSET_FILES} ${PROJECT_SOURCE_DIR}/scripts/web_assets.py
    COMMENT "The web build's assets (sound clips as IMA ADPCM)"
    VERBATIM)
add_custom_target(shamble_web_assets DEPENDS ${PROJECT_BINARY_DIR}/web-assets.stamp)

# The page's game.
set_target_properties(shamble PROPERTIES SUFFIX ".js")
add_dependencies(shamble shamble_web_assets)
target_link_options(shamble PRIVATE
    ${SHAMBLE_WEB_COMMON_LINK}
    -sMODULARIZE=1 -sEXPORT_NAME=createShamble -sENVIRONMENT=web
    -sINVOKE_RUN=1 -sEXIT_RUNTIME=0
    -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
    -lidbfs.js
    "-sEXPORTED_RUNTIME_METHODS=FS,ccall,cwrap,UTF8ToString,addRunDependency,removeRunDependency"
    "-sEXPORTED_FUNCTIONS=_main,_shamble_state,_shamble_record_finish"
    # SDL's audio resumes the browser's AudioContext on the first tap through $autoResumeAudioContext
    # and $dynCall: named in a file, since a $ on the command line is the shell's.
    "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${PROJECT_SOURCE_DIR}/cmake/WebLibraryFunctions.json"
    "SHELL:--preload-file ${SHAMBLE_WEB_ASSETS}@/assets"
    "SHELL:--preload-file ${SHAMBLE_WEB_FONT}@${SHAMBLE_WEB_FONT}")
set_property(TARGET shamble APPEND PROPERTY LINK_DEPENDS ${PROJECT_BINARY_DIR}/web-assets.stamp ${SHAMBLE_WEB_FONT})

# The game for node, headless: the same library, the same main().
add_executable(shamble_node ${PROJECT_SOURCE_DIR}/app/main.cpp)
target_link_libraries(shamble_node PRIVATE shamble_app)
target_compile_definitions(shamble_node PRIVATE SHAMBLE_VERSION="${PROJECT_VERSION}")
set_target_properties(shamble_node PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR})
shamble_web_node_program(shamble_node)
shamble_warnings(shamble_node)

# The site: the page's files from web/ as they are (a README aside), then the game's three.
file(GLOB_RECURSE SHAMBLE_WEB_PAGE_FILES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/web/*)
add_custom_command(
    OUTPUT ${PROJECT_BINARY_DIR}/site/shamble.js
    COMMAND ${CMAKE_COMMAND} -DSOURCE=${PROJECT_SOURCE_DIR}/web -DGAME=${PROJECT_BINARY_DIR}
            -DSITE=${PROJECT_BINARY_DIR}/site -P ${PROJECT_SOURCE_DIR}/cmake/WebSiteCopy.cmake
    DEPENDS shamble ${SHAMBLE_WEB_PAGE_FILES} ${PROJECT_SOURCE_DIR}/cmake/WebSiteCopy.cmake
    COMMENT "Assembling the site in ${PROJECT_BINARY_DIR}/site"
    VERBATIM)
add_custom_target(shamble_site ALL DEPENDS ${PROJECT_BINARY_DIR}/site/shamble.js)
