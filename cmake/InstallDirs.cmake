# Where `cmake --install` puts the game, relative to the prefix: the places the file-system
# hierarchy gives games (the program in PREFIX/games, its data in PREFIX/share/games/shamble).
# The program finds its assets from its own location, so a packager who moves either folder
# changes it here and the relative path below follows.
include(GNUInstallDirs)
set(SHAMBLE_INSTALL_BINDIR "games" CACHE STRING "Folder of the installed program, relative to the prefix")
set(SHAMBLE_INSTALL_ASSETSDIR "share/games/shamble" CACHE STRING
    "Folder of the installed assets, relative to the prefix")
foreach(dir SHAMBLE_INSTALL_BINDIR SHAMBLE_INSTALL_ASSETSDIR)
    if(IS_ABSOLUTE "${${dir}}")
        message(FATAL_ERROR "${dir} must be relative to the prefix, not \"${${dir}}\"")
    endif()
endforeach()
# The assets seen from the installed program's folder ("../share/games/shamble").
cmake_path(RELATIVE_PATH SHAMBLE_INSTALL_ASSETSDIR BASE_DIRECTORY "${SHAMBLE_INSTALL_BINDIR}"
           OUTPUT_VARIABLE SHAMBLE_ASSETS_FROM_PROGRAM)
