# Checks the tool's manual page as man(1) would show it:
#   cmake -DPAGE=<cipherkit.1> -DGROFF=<groff> -DLEXGROG=<lexgrog> -P check_manpage.cmake
# groff -ww (all warnings) must format it without a message, lexgrog must find the NAME line,
# and no line may pass 80 columns, in the source or formatted at man's usual width.
# Prints "SKIPPED: ..." (the test's skip pattern) when groff or lexgrog is not installed.
if(NOT GROFF OR NOT LEXGROG)
  message("SKIPPED: groff and lexgrog (man-db) are needed to check the manual page")
  return()
endif()

execute_process(COMMAND ${GROFF} -ww -z -man ${PAGE}
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT "${out}${err}" STREQUAL "")
  message(FATAL_ERROR "groff -ww -z -man ${PAGE} (status ${rc}):\n${out}${err}")
endif()

execute_process(COMMAND ${LEXGROG} ${PAGE} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT out MATCHES ": \"cipherkit - [^\"]+\"")
  message(FATAL_ERROR "lexgrog finds no NAME line in ${PAGE} (status ${rc}):\n${out}${err}")
endif()

# Formatted as man does for an 80-column terminal, without bold and underlining.
execute_process(COMMAND ${GROFF} -man -Tascii -P-cbou -rLL=78n ${PAGE}
  RESULT_VARIABLE rc OUTPUT_VARIABLE formatted ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "groff -man -Tascii ${PAGE} (status ${rc}):\n${err}")
endif()
file(READ ${PAGE} source)
string(REPEAT "[^\n]" 81 too_long)
foreach(kind source formatted)
  string(REGEX MATCH "${too_long}[^\n]*" line "${${kind}}")
  if(line)
    message(FATAL_ERROR "a ${kind} line of ${PAGE} passes 80 columns:\n${line}")
  endif()
endforeach()
