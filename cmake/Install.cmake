# SPDX-License-Identifier: MIT
# Installation: the header under include/ombel/, the library, a CMake
# package (find_package(Ombel CONFIG) gives Ombel::ombel), a pkg-config
# file, and the Debian packages CPack makes of them.
include(CMakePackageConfigHelpers)

set(OMBEL_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/Ombel)

install(TARGETS ${OMBEL_INSTALLED_LIBRARIES} EXPORT OmbelTargets
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT runtime NAMELINK_COMPONENT dev
    ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT dev
    RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT runtime
    PUBLIC_HEADER DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/ombel COMPONENT dev)
install(EXPORT OmbelTargets NAMESPACE Ombel:: DESTINATION ${OMBEL_CMAKE_DIR} COMPONENT dev)

configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/OmbelConfig.cmake.in
    ${PROJECT_BINARY_DIR}/OmbelConfig.cmake INSTALL_DESTINATION ${OMBEL_CMAKE_DIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/OmbelConfigVersion.cmake
    COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/OmbelConfig.cmake ${PROJECT_BINARY_DIR}/OmbelConfigVersion.cmake
    DESTINATION ${OMBEL_CMAKE_DIR} COMPONENT dev)

# The .pc file finds its prefix from where it lies, so an installed tree
# can move.
file(RELATIVE_PATH OMBEL_PC_PREFIX_FROM_PCFILEDIR
    ${CMAKE_INSTALL_FULL_LIBDIR}/pkgconfig ${CMAKE_INSTALL_PREFIX})
string(REGEX REPLACE "/$" "" OMBEL_PC_PREFIX_FROM_PCFILEDIR "${OMBEL_PC_PREFIX_FROM_PCFILEDIR}")
# Without fast_float the scanner calls std::from_chars, so a C program that
# links the static library needs libstdc++ too: privately beside a shared
# library, and in the plain Libs where the static one is all there is.
set(OMBEL_PC_LIBS "")
set(OMBEL_PC_LIBS_PRIVATE "")
if(NOT OMBEL_WITH_FAST_FLOAT)
    if(BUILD_SHARED_LIBS)
        set(OMBEL_PC_LIBS_PRIVATE "-lstdc++")
    else()
        set(OMBEL_PC_LIBS " -lstdc++")
    endif()
endif()
configure_file(${PROJECT_SOURCE_DIR}/cmake/ombel.pc.in ${PROJECT_BINARY_DIR}/ombel.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/ombel.pc
    DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig COMPONENT dev)

# Debian packages: libombel1 (the shared library), libombel-dev (header,
# static library, CMake and pkg-config files) and ombel-tools.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ombel)
set(CPACK_PACKAGE_VENDOR "Ombel")
set(CPACK_PACKAGE_CONTACT "Ombel maintainers <maintainers@ombel.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL runtime dev tools)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION libs)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME libombel${PROJECT_VERSION_MAJOR})
set(CPACK_DEBIAN_RUNTIME_PACKAGE_DEPENDS "libc6 (>= 2.36)")
set(CPACK_DEBIAN_DEV_PACKAGE_NAME libombel-dev)
set(CPACK_DEBIAN_DEV_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_DEV_PACKAGE_DEPENDS "libombel${PROJECT_VERSION_MAJOR} (= ${PROJECT_VERSION})")
set(CPACK_DEBIAN_TOOLS_PACKAGE_NAME ombel-tools)
set(CPACK_DEBIAN_TOOLS_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_TOOLS_PACKAGE_DEPENDS "libombel${PROJECT_VERSION_MAJOR} (= ${PROJECT_VERSION})")
set(CPACK_COMPONENT_RUNTIME_DESCRIPTION "CIE XYZ color space of the Ombel framework: shared library")
set(CPACK_COMPONENT_DEV_DESCRIPTION "CIE XYZ color space of the Ombel framework: development files")
set(CPACK_COMPONENT_TOOLS_DESCRIPTION "CIE XYZ color space of the Ombel framework: ombel-parse")
include(CPack)
