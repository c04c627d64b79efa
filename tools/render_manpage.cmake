# Renders the tool's --help texts into a manual page, so that the page always says what the
# installed tool says.
#   cmake -DTOOL=<cipherkit> -DVERSION=<x.y.z> -DOUTPUT=<cipherkit.1> -P render_manpage.cmake

# Runs `TOOL ARGS... --help` and stores its text, escaped for roff, in the variable OUT.
function(help_text out)
  execute_process(COMMAND ${TOOL} ${ARGN} --help OUTPUT_VARIABLE text RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${TOOL} ${ARGN} --help failed")
  endif()
  string(REPLACE "\\" "\\e" text "${text}")
  # A line starting with '.' or ''' would be read as a request.
  string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

help_text(overview)
set(page ".TH CIPHERKIT 1 \"\" \"cipherkit ${VERSION}\" \"User Commands\"
.SH NAME
cipherkit \\- check, use and measure the cipherkit block-cipher and MD5 library
.SH SYNOPSIS
.B cipherkit
.I COMMAND
.RI [ ARGUMENT ...]
.SH DESCRIPTION
.nf
${overview}.fi
.SH COMMANDS
")
foreach(command md5 encrypt decrypt selftest speed)
  help_text(text ${command})
  string(APPEND page ".SS ${command}\n.nf\n${text}.fi\n")
endforeach()
string(APPEND page ".SH SEE ALSO
.BR md5sum (1)
")
file(WRITE ${OUTPUT} "${page}")
