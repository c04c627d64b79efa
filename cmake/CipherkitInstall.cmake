# Installation: the header, the versioned library, a CMake package and a pkg-config file, all
# under GNUInstallDirs locations; and Debian packages through CPack.
include(CMakePackageConfigHelpers)

set(cipherkit_cmake_dir ${CMAKE_INSTALL_LIBDIR}/cmake/cipherkit)

install(TARGETS cipherkit EXPORT cipherkitTargets
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT runtime
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT runtime
    NAMELINK_COMPONENT development
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT development
  PUBLIC_HEADER DESTINATION ${CMAKE_INSTALL_INCLUDEDIR} COMPONENT development)

install(EXPORT cipherkitTargets NAMESPACE cipherkit:: DESTINATION ${cipherkit_cmake_dir}
  COMPONENT development)
configure_package_config_file(cmake/cipherkitConfig.cmake.in
  ${PROJECT_BINARY_DIR}/cipherkitConfig.cmake INSTALL_DESTINATION ${cipherkit_cmake_dir})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/cipherkitConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/cipherkitConfig.cmake
  ${PROJECT_BINARY_DIR}/cipherkitConfigVersion.cmake
  DESTINATION ${cipherkit_cmake_dir} COMPONENT development)

# pkg-config: the prefix is found relative to the .pc file, so an installed tree can be moved
# (cmake --install --prefix DIR works without reconfiguring).
set(cipherkit_pc_dir ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
if(IS_ABSOLUTE "${CMAKE_INSTALL_LIBDIR}" OR IS_ABSOLUTE "${CMAKE_INSTALL_INCLUDEDIR}")
  set(cipherkit_pc_prefix "${CMAKE_INSTALL_PREFIX}")
else()
  set(cipherkit_pc_prefix "\${pcfiledir}")
  string(REPLACE "/" ";" parts "${cipherkit_pc_dir}")
  foreach(part IN LISTS parts)
    string(APPEND cipherkit_pc_prefix "/..")
  endforeach()
endif()
foreach(dir LIBDIR INCLUDEDIR)
  string(TOLOWER ${dir} lower)
  if(IS_ABSOLUTE "${CMAKE_INSTALL_${dir}}")
    set(cipherkit_pc_${lower} "${CMAKE_INSTALL_${dir}}")
  else()
    set(cipherkit_pc_${lower} "\${prefix}/${CMAKE_INSTALL_${dir}}")
  endif()
endforeach()
if(BUILD_SHARED_LIBS)
  set(cipherkit_pc_cflags "")
else()
  set(cipherkit_pc_cflags " -DCIPHERKIT_STATIC")
  # A static C++ library brings the C++ runtime's needs into the program (type information, the
  # unwinder's personality): a C program linking it names the runtime, as the C++ compiler's
  # driver would.
  set(cipherkit_pc_libs "")
  foreach(lib IN LISTS CMAKE_CXX_IMPLICIT_LINK_LIBRARIES)
    if(lib MATCHES "^(stdc\\+\\+|c\\+\\+|m)$")
      string(APPEND cipherkit_pc_libs " -l${lib}")
    endif()
  endforeach()
endif()
configure_file(cmake/cipherkit.pc.in ${PROJECT_BINARY_DIR}/cipherkit.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/cipherkit.pc DESTINATION ${cipherkit_pc_dir}
  COMPONENT development)

# `cmake --build BUILD --target uninstall` removes what `cmake --install BUILD` installed (see
# cmake/uninstall.cmake). Only for a top-level build: a parent project may have its own target.
if(cipherkit_top_level AND NOT TARGET uninstall)
  add_custom_target(uninstall
    COMMAND ${CMAKE_COMMAND} -DMANIFEST=${PROJECT_BINARY_DIR}/install_manifest.txt
            -P ${PROJECT_SOURCE_DIR}/cmake/uninstall.cmake
    COMMENT "Removing the files that cmake --install installed"
    VERBATIM)
endif()

# The Python package (python/cipherkit, pure Python over the C interface) where Debian's python3
# looks for packages of the system. Only the Debian package carries it (EXCLUDE_FROM_ALL: a plain
# `cmake --install` leaves it out; elsewhere `pip install ./python` installs it).
install(DIRECTORY python/cipherkit/ DESTINATION lib/python3/dist-packages/cipherkit
  COMPONENT python EXCLUDE_FROM_ALL
  FILES_MATCHING PATTERN "*.py" PATTERN "py.typed" PATTERN "__pycache__" EXCLUDE)

# Debian packages: `cpack -G DEB` in the build folder gives libcipherkit<major> (the shared
# library), libcipherkit-dev (headers, development link, CMake package, .pc) and cipherkit-tools
# (the command-line tool and its manual page), python3-cipherkit (the Python package), each with a -dbgsym package that holds the debug
# information stripped from its binaries. cmake/debian_staging.cmake adds the copyright file and
# the changelog and compresses the manual page; lintian reports no errors for the packages.
set(CPACK_PACKAGE_NAME cipherkit)
set(CPACK_PACKAGE_VENDOR "cipherkit developers")
set(CPACK_PACKAGE_CONTACT "cipherkit developers <maintainers@users.noreply.example>")
# Empty, so that each Debian package's synopsis is the first line of its own description.
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION libs)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The tool links the library of this build, which dpkg-shlibdeps must find there.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${PROJECT_BINARY_DIR})
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_DEBUGINFO_PACKAGE ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/debian_staging.cmake)
set(CPACK_POST_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/debian_dbgsym.cmake)
set(CPACK_CIPHERKIT_SOURCE_DIR ${PROJECT_SOURCE_DIR})
set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME libcipherkit${PROJECT_VERSION_MAJOR})
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME libcipherkit-dev)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_TOOLS_PACKAGE_NAME cipherkit-tools)
set(CPACK_DEBIAN_TOOLS_PACKAGE_SECTION utils)
# The shared library lies in a directory of the dynamic loader: dpkg's ldconfig trigger updates
# its cache.
file(WRITE ${PROJECT_BINARY_DIR}/debian/triggers "activate-noawait ldconfig\n")
set(CPACK_DEBIAN_RUNTIME_PACKAGE_CONTROL_EXTRA ${PROJECT_BINARY_DIR}/debian/triggers)
string(CONCAT cipherkit_about
  "cipherkit implements DES and triple DES (FIPS 46-3, NIST SP 800-67),\n"
  "RC5-32/12/16, IDEA and CAST-128 (RFC 2144) on single 64-bit blocks, and MD5\n"
  "digests (RFC 1321) of memory, strings and files. It serves programs that read\n"
  "and write data and protocols made with these algorithms; none of them is fit\n"
  "for new designs.\n\n")
string(CONCAT CPACK_COMPONENT_RUNTIME_DESCRIPTION
  "block-cipher primitives and MD5 digests (shared library)\n" "${cipherkit_about}"
  "This package holds the shared library.")
string(CONCAT CPACK_COMPONENT_DEVELOPMENT_DESCRIPTION
  "block-cipher primitives and MD5 digests (development files)\n" "${cipherkit_about}"
  "This package holds the headers, the development link, the CMake package and\n"
  "the pkg-config file.")
string(CONCAT CPACK_COMPONENT_TOOLS_DESCRIPTION
  "command-line tool for the cipherkit ciphers and MD5 digests\n" "${cipherkit_about}"
  "This package holds the cipherkit tool: MD5 digests printed and checked as\n"
  "md5sum does, data in modes of operation and single blocks encrypted and\n"
  "decrypted, the published known answers run against the library, and its speed\n"
  "measured.")
string(CONCAT CPACK_COMPONENT_PYTHON_DESCRIPTION
  "cipherkit ciphers and MD5 digests for Python 3\n" "${cipherkit_about}"
  "This package holds the cipherkit module for Python 3, plain Python over the\n"
  "library's C interface: the five ciphers in the modes ECB, CBC, CFB, OFB and\n"
  "CTR, MD5 and HMAC-MD5 objects like hashlib's, and the MD5 digests of many\n"
  "files at once on every core.")
# The development package and the tool need the runtime of exactly this version. The Python package loads the library of exactly this version with ctypes,
# which dpkg-shlibdeps cannot see.
set(cipherkit_runtime_dep "libcipherkit${PROJECT_VERSION_MAJOR} (= ${PROJECT_VERSION})")
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_DEPENDS "${cipherkit_runtime_dep}")
set(CPACK_DEBIAN_TOOLS_PACKAGE_DEPENDS "${cipherkit_runtime_dep}")
set(CPACK_DEBIAN_PYTHON_PACKAGE_NAME python3-cipherkit)
set(CPACK_DEBIAN_PYTHON_PACKAGE_SECTION python)
set(CPACK_DEBIAN_PYTHON_PACKAGE_ARCHITECTURE all)
set(CPACK_DEBIAN_PYTHON_PACKAGE_DEPENDS "${cipherkit_runtime_dep}, python3:any")
set(CPACK_COMPONENTS_ALL runtime development tools python)
include(CPack)
