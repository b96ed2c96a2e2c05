# The third-party libraries of the web build (SHAMBLE_WEB): the same libraries as the desktop's,
# built with emscripten from the same Debian source packages into SHAMBLE_WEB_DEPS by
# scripts/web-deps.sh. The targets have the desktop's names (cmake/Dependencies.cmake), so every
# other CMakeLists links the same way in both builds. No emscripten port is used (they download).
set(SHAMBLE_WEB_DEPS "${PROJECT_SOURCE_DIR}/build-web/deps/prefix" CACHE PATH
    "Prefix of the libraries built for the web by scripts/web-deps.sh")
set(WEB_INCLUDE "${SHAMBLE_WEB_DEPS}/include")
# The game throws and catches C++ exceptions (load errors, bad input): emscripten ignores them
# unless told.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
set(WEB_LIB "${SHAMBLE_WEB_DEPS}/lib")
foreach(library libSDL2.a libSDL2_mixer.a libBulletDynamics.a libDetourCrowd.a libsqlite3.a libstb.a)
    if(NOT EXISTS "${WEB_LIB}/${library}")
        message(FATAL_ERROR "${WEB_LIB}/${library} is missing: scripts/web.sh builds the web's libraries")
    endif()
endforeach()

# shamble_web_library(NAME INCLUDES... LIBS lib...): an imported interface target.
function(shamble_web_library name)
    cmake_parse_arguments(ARG "" "" "INCLUDES;LIBS" ${ARGN})
    add_library(${name} INTERFACE IMPORTED GLOBAL)
    if(ARG_INCLUDES)
        set_target_properties(${name} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${ARG_INCLUDES}")
        # SYSTEM: their warnings stay out of ours.
        set_target_properties(${name} PROPERTIES INTERFACE_SYSTEM_INCLUDE_DIRECTORIES "${ARG_INCLUDES}")
    endif()
    set(libs "")
    foreach(lib ${ARG_LIBS})
        list(APPEND libs "${WEB_LIB}/${lib}")
    endforeach()
    if(libs)
        set_target_properties(${name} PROPERTIES INTERFACE_LINK_LIBRARIES "${libs}")
    endif()
endfunction()

add_library(Threads::Threads INTERFACE IMPORTED GLOBAL)
shamble_web_library(SQLite::SQLite3 INCLUDES ${WEB_INCLUDE} LIBS libsqlite3.a)
shamble_web_library(nlohmann_json::nlohmann_json INCLUDES ${WEB_INCLUDE})
shamble_web_library(glm::glm INCLUDES ${WEB_INCLUDE})
shamble_web_library(CLI11::CLI11 INCLUDES ${WEB_INCLUDE})
shamble_web_library(SDL2::SDL2 INCLUDES ${WEB_INCLUDE}/SDL2 LIBS libSDL2.a)
shamble_web_library(SDL2_mixer::SDL2_mixer INCLUDES ${WEB_INCLUDE}/SDL2 LIBS libSDL2_mixer.a libSDL2.a)
shamble_web_library(bullet INCLUDES ${WEB_INCLUDE}/bullet
                    LIBS libBulletDynamics.a libBulletCollision.a libLinearMath.a)
shamble_web_library(recastnavigation INCLUDES ${WEB_INCLUDE}/recastnavigation
                    LIBS libDetourCrowd.a libDetour.a libRecast.a)
# GL is WebGL2 through emscripten's OpenGL ES 3 headers (engine/platform/GlApi.h): no loader.
shamble_web_library(PkgConfig::EPOXY)
shamble_web_library(PkgConfig::STB INCLUDES ${WEB_INCLUDE}/stb LIBS libstb.a)

if(SHAMBLE_BUILD_TESTS)
    shamble_web_library(GTest::gtest INCLUDES ${WEB_INCLUDE} LIBS libgtest.a)
    shamble_web_library(GTest::gtest_main INCLUDES ${WEB_INCLUDE} LIBS libgtest_main.a libgtest.a)
    shamble_web_library(GTest::gmock INCLUDES ${WEB_INCLUDE} LIBS libgmock.a libgtest.a)
    include(GoogleTest)
endif()
