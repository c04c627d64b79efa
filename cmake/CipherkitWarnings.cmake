# cipherkit_warnings(target): the project's warning flags, as errors with CIPHERKIT_WERROR.
function(cipherkit_warnings target)
  if(MSVC)
    target_compile_options(${target} PRIVATE /W4 $<$<BOOL:${CIPHERKIT_WERROR}>:/WX>)
  else()
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic
      $<$<BOOL:${CIPHERKIT_WERROR}>:-Werror>)
  endif()
endfunction()
