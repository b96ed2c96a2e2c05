# shamble_warnings(target): the warning set of the project's own targets.
function(shamble_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wnon-virtual-dtor)
    # clang (the web build's emcc) has no -Wshadow=local.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        target_compile_options(${target} PRIVATE -Wshadow=local)
    endif()
    # g++ 12 at -O3 reports a false -Wrestrict inside libstdc++ for "text" + std::to_string(n)
    # (a known fault of that release); it says nothing about our code.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
        target_compile_options(${target} PRIVATE -Wno-restrict)
    endif()
    if(SHAMBLE_WERROR)
        target_compile_options(${target} PRIVATE -Werror)
    endif()
endfunction()
