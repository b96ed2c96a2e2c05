# One math library for every build (docs/architecture.md, "Floating point"): the functions of
# third_party/musl-math replace the C library's in every program, and the compilers are kept
# from computing these functions themselves or from changing the arithmetic they are given.
# Included by the top CMakeLists.txt and, before it, by the fuzz project; the settings hold for
# every target below the including folder.
include_guard(GLOBAL)

# The functions that third_party/musl-math defines. Those that IEEE 754 rounds exactly (sqrt,
# fabs, floor, ceil, trunc, round, rint, fmod, remainder, fma, fmin, fmax, nextafter, ...) give
# the same bits from every C library and stay the C library's.
set(SHAMBLE_MATH_FUNCTIONS
    sinf cosf sincosf tanf asinf acosf atanf atan2f expf exp2f log2f powf pow)

# engine links the library whole into every program ($<LINK_LIBRARY:WHOLE_ARCHIVE,...>). CMake
# knows the option on the desktop's platforms; the WebAssembly toolchain's linker takes the same.
if(NOT CMAKE_LINK_LIBRARY_USING_WHOLE_ARCHIVE_SUPPORTED AND NOT CMAKE_CXX_LINK_LIBRARY_USING_WHOLE_ARCHIVE_SUPPORTED)
    set(CMAKE_LINK_LIBRARY_USING_WHOLE_ARCHIVE "LINKER:--whole-archive" "<LINK_ITEM>" "LINKER:--no-whole-archive")
    set(CMAKE_LINK_LIBRARY_USING_WHOLE_ARCHIVE_SUPPORTED TRUE)
endif()

# No fused multiply-add unless the code asks for one (std::fma): contraction depends on the
# target's instructions and on the compiler's choices.
add_compile_options(-ffp-contract=off)

# A call to one of these functions with constant arguments is not replaced by the compiler's own
# result (GCC computes it with MPFR, clang with the machine's C library), nor rewritten into
# other calls: the program calls the library. -fno-builtin-NAME covers calls by name (clang's
# std::sin(float) is ::sinf); libstdc++'s float overloads call __builtin_sinf and friends, which
# no -fno-builtin reaches, so GCC also gets -frounding-math, under which it folds only results
# that are exact.
foreach(name IN LISTS SHAMBLE_MATH_FUNCTIONS)
    add_compile_options(-fno-builtin-${name})
endforeach()
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    add_compile_options(-frounding-math)
endif()
# Whether these functions set errno (GCC's default on Linux, not clang's for WebAssembly) changes
# no result, only which calls the compiler may move or merge: each compiler keeps its default.

# shamble_math_check(): the ctest test "math_bindings", run after every target is defined. Each
# program of the build defines the library's functions itself, and the dynamic linker binds the
# shared libraries' calls of them (Bullet's, Recast/Detour's) to the program, never to libm.
# A WebAssembly build links statically and has no dynamic linker to ask.
function(shamble_math_check)
    if(NOT SHAMBLE_BUILD_TESTS OR EMSCRIPTEN)
        return()
    endif()
    find_package(Python3 REQUIRED COMPONENTS Interpreter)
    _shamble_collect_targets(${PROJECT_SOURCE_DIR} targets)
    set(programs "")
    foreach(target IN LISTS targets)
        get_target_property(type ${target} TYPE)
        if(type STREQUAL "EXECUTABLE")
            list(APPEND programs $<TARGET_FILE:${target}>)
        endif()
    endforeach()
    list(JOIN SHAMBLE_MATH_FUNCTIONS " " functions)
    add_test(NAME math_bindings
             COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/tests/scripts/math_bindings.py
                     --functions ${functions} ${programs})
    set_tests_properties(math_bindings PROPERTIES LABELS math TIMEOUT 300)
endfunction()
