# Run by CPack (CPACK_POST_BUILD_SCRIPTS) on the packages it built: repairs the -dbgsym packages
# of CPack 3.25, whose md5sums name each file by its absolute path in the staging folder, and
# gives each the link that Debian's -dbgsym packages have, /usr/share/doc/PACKAGE-dbgsym ->
# PACKAGE (the copyright file and changelog of the package it belongs to).
if(NOT CPACK_GENERATOR STREQUAL "DEB")
  return()
endif()

find_program(cipherkit_dpkg_deb dpkg-deb REQUIRED)
foreach(package_file IN LISTS CPACK_PACKAGE_FILES)
  if(NOT package_file MATCHES "\\.ddeb$")
    continue()
  endif()
  set(tree "${CPACK_TEMPORARY_DIRECTORY}/dbgsym-repair")
  file(REMOVE_RECURSE "${tree}")
  execute_process(COMMAND "${cipherkit_dpkg_deb}" --raw-extract "${package_file}" "${tree}"
                  COMMAND_ERROR_IS_FATAL ANY)
  execute_process(COMMAND "${cipherkit_dpkg_deb}" --field "${package_file}" Package
                  OUTPUT_VARIABLE package OUTPUT_STRIP_TRAILING_WHITESPACE
                  COMMAND_ERROR_IS_FATAL ANY)
  file(READ "${tree}/DEBIAN/md5sums" sums)
  string(REGEX REPLACE "  /[^\n]*-dbgsym/usr/" "  usr/" sums "${sums}")
  file(WRITE "${tree}/DEBIAN/md5sums" "${sums}")
  string(REGEX REPLACE "-dbgsym$" "" owner "${package}")
  file(MAKE_DIRECTORY "${tree}/usr/share/doc")
  file(CREATE_LINK "${owner}" "${tree}/usr/share/doc/${package}" SYMBOLIC)
  execute_process(COMMAND "${cipherkit_dpkg_deb}" --root-owner-group --build "${tree}"
                          "${package_file}"
                  OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
  file(REMOVE_RECURSE "${tree}")
endforeach()
