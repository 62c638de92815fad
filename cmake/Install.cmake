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

# The earlier spelling, <ombel.h>, through a forwarding header in the
# include folder itself, so that it needs no -I of its own: on the system
# prefix a consumer needs none at all.
file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/earlier_spelling/ombel.h
    CONTENT "/* SPDX-License-Identifier: MIT */\n/* The earlier spelling of <ombel/ombel.h>. */\n#include \"ombel/ombel.h\"\n")
install(FILES ${PROJECT_BINARY_DIR}/earlier_spelling/ombel.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR} COMPONENT dev)

# The .pc file installed into /usr, as the Debian packages are, names its
# prefix plainly, as the system's own .pc files do: pkg-config then knows
# the folders for the system's and gives no -I or -L for them. Elsewhere it
# finds its prefix from where it lies, so that an installed tree can move.
if(CMAKE_INSTALL_PREFIX STREQUAL "/usr")
    set(OMBEL_PC_PREFIX /usr)
else()
    file(RELATIVE_PATH pc_prefix_from_pcfiledir ${CMAKE_INSTALL_FULL_LIBDIR}/pkgconfig ${CMAKE_INSTALL_PREFIX})
    string(REGEX REPLACE "/$" "" pc_prefix_from_pcfiledir "${pc_prefix_from_pcfiledir}")
    set(OMBEL_PC_PREFIX "\${pcfiledir}/${pc_prefix_from_pcfiledir}")
endif()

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
# static library, CMake and pkg-config files, the library's manual page)
# and ombel-tools, each with its copyright file and changelog; stripped,
# with the debug symbols in -dbgsym packages; libc's dependency computed by
# dpkg-shlibdeps.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ombel)
set(CPACK_PACKAGE_VENDOR "The Ombel authors")
set(CPACK_PACKAGE_CONTACT "Ombel maintainers <maintainers@ombel.invalid>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL runtime dev tools)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The -dbgsym step splits the debug information off and strips the binaries
# itself; CPACK_STRIP_FILES would strip them before it could.
set(CPACK_DEBIAN_DEBUGINFO_PACKAGE ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# ombel-parse needs libombel.so.1, which no installed package holds yet.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${PROJECT_BINARY_DIR})
set(CPACK_DEBIAN_PACKAGE_SECTION libs)

set(ombel_runtime_package libombel${PROJECT_VERSION_MAJOR})
set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME ${ombel_runtime_package})
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY ">=")
# symbols: the exported names with the release that brought each; triggers:
# ldconfig runs once after all packages are unpacked.
set(CPACK_DEBIAN_RUNTIME_PACKAGE_CONTROL_EXTRA
    ${PROJECT_SOURCE_DIR}/cmake/debian/${ombel_runtime_package}/symbols
    ${PROJECT_SOURCE_DIR}/cmake/debian/${ombel_runtime_package}/triggers)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_CONTROL_STRICT_PERMISSION ON)

set(CPACK_DEBIAN_DEV_PACKAGE_NAME libombel-dev)
set(CPACK_DEBIAN_DEV_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_DEV_PACKAGE_DEPENDS "${ombel_runtime_package} (= ${PROJECT_VERSION})")
set(CPACK_DEBIAN_TOOLS_PACKAGE_NAME ombel-tools)
set(CPACK_DEBIAN_TOOLS_PACKAGE_SECTION utils)
# The package of our own library; dpkg-shlibdeps adds libc's and ICU's.
set(CPACK_DEBIAN_TOOLS_PACKAGE_DEPENDS "${ombel_runtime_package} (= ${PROJECT_VERSION})")
# First line: the synopsis; the rest: the extended description.
set(CPACK_COMPONENT_RUNTIME_DESCRIPTION "CIE XYZ color space of the Ombel framework - shared library
Reads CIE XYZ color strings (PREFIX:X/Y/Z, with either decimal sign) into
Ombel color records and tests records for validity. Plain C interface,
safe to call from many threads, each under its own locale.")
set(CPACK_COMPONENT_DEV_DESCRIPTION "CIE XYZ color space of the Ombel framework - development files
The C header <ombel/ombel.h>, the shared-library link, the static library,
the CMake and pkg-config files for building against libombel, and the
library's manual page.")
set(CPACK_COMPONENT_TOOLS_DESCRIPTION "CIE XYZ color space of the Ombel framework - ombel-parse
ombel-parse checks CIE XYZ color strings and shows what the Ombel module
makes of each, as text or JSON.")
# Each package's description opens with its own synopsis, which CPack would
# put under the project's; the options file stops that.
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/cmake/debian/CPackOptions.cmake)
# Mends what CPack itself gets wrong, and makes the packages the same bytes
# whoever rebuilds them from the same source; see the script.
set(CPACK_POST_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/debian/FinishPackages.cmake)
# The one time every file and archive member in the packages carries: the
# builder's SOURCE_DATE_EPOCH where it sets one (as Debian's own tools do),
# else noon UTC on the newest release's date in CHANGELOG.md, the time that
# release's Debian changelog entry carries. The build's clock would make
# every rebuild differ.
if(DEFINED ENV{SOURCE_DATE_EPOCH})
    set(CPACK_OMBEL_SOURCE_DATE_EPOCH $ENV{SOURCE_DATE_EPOCH})
else()
    file(STRINGS ${PROJECT_SOURCE_DIR}/CHANGELOG.md newest_release REGEX "^## [0-9.]+ \\([0-9-]+\\)$" LIMIT_COUNT 1)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/CHANGELOG.md)
    if(NOT newest_release MATCHES "\\(([0-9-]+)\\)$")
        message(FATAL_ERROR "CHANGELOG.md has no \"## VERSION (YYYY-MM-DD)\" section to date the packages by; "
            "add it, or set SOURCE_DATE_EPOCH")
    endif()
    find_program(OMBEL_DATE date REQUIRED)
    execute_process(COMMAND ${OMBEL_DATE} -u -d "${CMAKE_MATCH_1} 12:00" +%s
        OUTPUT_VARIABLE CPACK_OMBEL_SOURCE_DATE_EPOCH OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
endif()

option(OMBEL_DEBIAN_DOCS "Install the copyright files and changelogs that Debian packages hold" OFF)
if(OMBEL_DEBIAN_DOCS)
    include(${PROJECT_SOURCE_DIR}/cmake/DebianDocs.cmake)
    ombel_debian_docs(runtime ${ombel_runtime_package})
    ombel_debian_docs(dev libombel-dev)
    ombel_debian_docs(tools ombel-tools)
endif()
include(CPack)
