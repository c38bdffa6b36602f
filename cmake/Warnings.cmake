# Warnings for our own targets; the libraries' headers come in as system headers.
function(orv_set_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-unused-parameter)
endfunction()
