# shamble_warnings(target): the warning set of the project's own targets.
function(shamble_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow=local -Wnon-virtual-dtor)
    if(SHAMBLE_WERROR)
        target_compile_options(${target} PRIVATE -Werror)
    endif()
endfunction()
