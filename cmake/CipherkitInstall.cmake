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
endif()
configure_file(cmake/cipherkit.pc.in ${PROJECT_BINARY_DIR}/cipherkit.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/cipherkit.pc DESTINATION ${cipherkit_pc_dir}
  COMPONENT development)

# Debian packages: `cpack -G DEB` in the build folder gives libcipherkit<major> (the shared
# library), libcipherkit-dev (header, development link, CMake package, .pc) and cipherkit-tools
# (the command-line tool and its manual page).
set(CPACK_PACKAGE_NAME cipherkit)
set(CPACK_PACKAGE_VENDOR "cipherkit developers")
set(CPACK_PACKAGE_CONTACT "cipherkit developers <maintainers@users.noreply.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION libs)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The tool links the library of this build, which dpkg-shlibdeps must find there.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${PROJECT_BINARY_DIR})
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME libcipherkit${PROJECT_VERSION_MAJOR})
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME libcipherkit-dev)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_TOOLS_PACKAGE_NAME cipherkit-tools)
set(CPACK_DEBIAN_TOOLS_PACKAGE_SECTION utils)
set(CPACK_COMPONENT_RUNTIME_DESCRIPTION
  "cipherkit shared library: DES, triple DES, RC5, IDEA, CAST-128 and MD5")
set(CPACK_COMPONENT_DEVELOPMENT_DESCRIPTION
  "cipherkit development files: header, CMake package and pkg-config file")
set(CPACK_COMPONENT_TOOLS_DESCRIPTION "cipherkit command-line tool")
# The development package needs the runtime of exactly this version.
set(cipherkit_runtime_dep "libcipherkit${PROJECT_VERSION_MAJOR} (= ${PROJECT_VERSION})")
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_DEPENDS "${cipherkit_runtime_dep}")
set(CPACK_COMPONENTS_ALL runtime development tools)
include(CPack)
