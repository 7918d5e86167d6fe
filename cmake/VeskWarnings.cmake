# Warnings for the project's own targets; errors when VESK_INPUT_WERROR is on (as in CI).
function(vesk_set_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic $<$<BOOL:${VESK_INPUT_WERROR}>:-Werror>)
endfunction()
