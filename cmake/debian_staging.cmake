# Run by CPack (CPACK_PRE_BUILD_SCRIPTS) on the staged files before it builds the Debian
# packages: gives each package what Debian policy asks of it beyond its files, without changing
# what `cmake --install` lays out:
# - /usr/share/doc/PACKAGE/copyright: the LICENSE file;
# - /usr/share/doc/PACKAGE/changelog.gz: the released sections of CHANGELOG.md in Debian's format
#   (cmake/debian_changelog.awk), as a native package has it;
# - manual pages and the changelog compressed with gzip -9n (no name or time stamp inside);
# - the sections that dh_strip also removes (.comment, .note) taken out of the ELF files.
# Stripping, and the -dbgsym packages that keep the debug information, are CPack's own
# (CPACK_DEBIAN_DEBUGINFO_PACKAGE; cmake/debian_dbgsym.cmake repairs those packages).
if(NOT CPACK_GENERATOR STREQUAL "DEB")
  return()
endif()

find_program(cipherkit_awk awk REQUIRED)
find_program(cipherkit_gzip gzip REQUIRED)
find_program(cipherkit_objcopy objcopy REQUIRED)
foreach(component IN LISTS CPACK_COMPONENTS_ALL)
  string(TOUPPER "${component}" upper)
  set(package "${CPACK_DEBIAN_${upper}_PACKAGE_NAME}")
  set(root "${CPACK_TEMPORARY_DIRECTORY}/${component}")
  set(doc "${root}/usr/share/doc/${package}")
  file(MAKE_DIRECTORY "${doc}")
  configure_file("${CPACK_CIPHERKIT_SOURCE_DIR}/LICENSE" "${doc}/copyright" COPYONLY)
  execute_process(
    COMMAND "${cipherkit_awk}" -v "package=${CPACK_PACKAGE_NAME}"
            -v "maintainer=${CPACK_PACKAGE_CONTACT}"
            -f "${CPACK_CIPHERKIT_SOURCE_DIR}/cmake/debian_changelog.awk"
            "${CPACK_CIPHERKIT_SOURCE_DIR}/CHANGELOG.md"
    OUTPUT_FILE "${doc}/changelog"
    COMMAND_ERROR_IS_FATAL ANY)
  file(GLOB_RECURSE pages "${root}/usr/share/man/*")
  foreach(file IN LISTS pages ITEMS "${doc}/changelog")
    if(NOT file MATCHES "\\.gz$")
      execute_process(COMMAND "${cipherkit_gzip}" -9nf "${file}" COMMAND_ERROR_IS_FATAL ANY)
    endif()
  endforeach()
  file(GLOB_RECURSE files LIST_DIRECTORIES false "${root}/*")
  foreach(file IN LISTS files)
    if(NOT IS_SYMLINK "${file}")
      file(READ "${file}" magic LIMIT 4 HEX)
      if(magic STREQUAL "7f454c46")
        execute_process(COMMAND "${cipherkit_objcopy}" --remove-section=.comment
                                --remove-section=.note "${file}" COMMAND_ERROR_IS_FATAL ANY)
      endif()
    endif()
  endforeach()
endforeach()
