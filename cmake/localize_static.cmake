# Run after the static library is built (ELF toolchains): merges its members into one
# relocatable object and makes every hidden symbol local, so that the archive defines the same
# global names as the shared library exports (CEncrypt and IEncrypt) and the internal routines
# cannot clash with a program's own symbols. The merged object's section groups are dissolved:
# the library instantiates inline functions of its public headers (ModeCipher, LibraryCipher)
# that a program instantiates too, and a linker keeping the program's copy of such a group would
# discard the library's, to which the library's own, now local, references point.
#   cmake -DLIB=<archive> -DLD=<ld> -DOBJCOPY=<objcopy> -DAR=<ar> -P localize_static.cmake
set(merged "${LIB}.merged.o")
execute_process(COMMAND ${LD} -r --whole-archive ${LIB} -o ${merged} RESULT_VARIABLE rc)
if(rc)
  message(FATAL_ERROR "partial link of ${LIB} failed")
endif()
execute_process(COMMAND ${OBJCOPY} --localize-hidden --remove-section=.group ${merged}
  RESULT_VARIABLE rc)
if(rc)
  message(FATAL_ERROR "objcopy --localize-hidden --remove-section=.group failed")
endif()
file(REMOVE ${LIB})
execute_process(COMMAND ${AR} rcs ${LIB} ${merged} RESULT_VARIABLE rc)
file(REMOVE ${merged})
if(rc)
  message(FATAL_ERROR "re-archiving ${LIB} failed")
endif()
