# The layer check: every header a source file includes must come from its own target, from a
# target it links, or from a third-party library its target links (and, inside the engine, only
# in the folder that wraps that library). The project root is an include directory of every
# target, so the compiler alone lets any folder include any other; this check is what holds the
# rules of docs/architecture.md.
#
# shamble_layer_check() runs after every target is defined. It writes the link graph to
# layers.txt in the build folder (one line per target: name, type, source folder, sources, links,
# interface links, separated by tabs) and adds the ctest test "layers" that reads it.

function(_shamble_collect_targets dir out)
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    foreach(sub IN LISTS subdirs)
        _shamble_collect_targets(${sub} more)
        list(APPEND targets ${more})
    endforeach()
    set(${out} ${targets} PARENT_SCOPE)
endfunction()

function(shamble_layer_check)
    _shamble_collect_targets(${PROJECT_SOURCE_DIR} targets)
    set(lines "")
    foreach(target IN LISTS targets)
        get_target_property(type ${target} TYPE)
        if(NOT type MATCHES "^(STATIC_LIBRARY|EXECUTABLE)$")
            continue()
        endif()
        get_target_property(dir ${target} SOURCE_DIR)
        get_target_property(sources ${target} SOURCES)
        get_target_property(links ${target} LINK_LIBRARIES)
        get_target_property(interface ${target} INTERFACE_LINK_LIBRARIES)
        foreach(var sources links interface)
            if(NOT ${var})
                set(${var} "")
            endif()
            string(REPLACE ";" "," ${var} "${${var}}")
        endforeach()
        string(APPEND lines "${target}\t${type}\t${dir}\t${sources}\t${links}\t${interface}\n")
    endforeach()
    file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/layers.txt CONTENT "${lines}" @ONLY)

    # The web build has the same targets; the desktop build runs the check.
    if(SHAMBLE_BUILD_TESTS AND NOT SHAMBLE_WEB)
        find_package(Python3 REQUIRED COMPONENTS Interpreter)
        add_test(NAME layers
                 COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/scripts/check_layers.py
                         --root ${PROJECT_SOURCE_DIR} --graph ${PROJECT_BINARY_DIR}/layers.txt)
        set_tests_properties(layers PROPERTIES LABELS layers TIMEOUT 120)
        add_test(NAME layers_catch
                 COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/tests/scripts/check_layers_test.py
                         ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR}/layers.txt)
        set_tests_properties(layers_catch PROPERTIES LABELS layers TIMEOUT 120)
    endif()
endfunction()
