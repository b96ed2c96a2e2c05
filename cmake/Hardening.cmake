# The hardening flags of Debian's packages for every build of the game that is not the package's
# own: stack protector, FORTIFY (optimised builds only: it needs optimisation, and the sanitizers
# do its checks in the debug build), read-only relocations and immediate binding. The package
# build (scripts/package.sh) turns this off and takes the same flags from dpkg-buildflags
# instead, as a Debian package does. WebAssembly has none of them (no stack canary in its C
# library, no ELF relocations): the browser's sandbox and the wasm memory model stand in.
option(SHAMBLE_HARDENING "Build with stack protector, FORTIFY, full RELRO and BIND_NOW" ON)
if(SHAMBLE_HARDENING AND PROJECT_IS_TOP_LEVEL AND NOT SHAMBLE_SANITIZE AND NOT EMSCRIPTEN)
    add_compile_options(-fstack-protector-strong)
    if(NOT CMAKE_BUILD_TYPE STREQUAL "Debug")
        add_compile_definitions(_FORTIFY_SOURCE=2)
    endif()
    add_link_options(-Wl,-z,relro,-z,now)
endif()
