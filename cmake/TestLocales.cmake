# SPDX-License-Identifier: MIT
# Locales for the tests and benchmarks: de_DE (decimal comma) and ps_AF
# (U+066B, two bytes in UTF-8), compiled into the build tree and reached
# through LOCPATH, so neither root nor the system's locale set is needed.
# Sets OMBEL_TEST_LOCPATH and the target ombel_test_locales.
find_program(OMBEL_LOCALEDEF localedef REQUIRED)
# The sources localedef compiles, Debian's `locales`, where it looks for
# them. A build without tests does without them, leaving out the benchmarks.
if(DEFINED ENV{I18NPATH})
    set(locale_sources $ENV{I18NPATH}/locales)
else()
    set(locale_sources /usr/share/i18n/locales)
endif()
if(EXISTS ${locale_sources}/de_DE AND EXISTS ${locale_sources}/ps_AF)
    set(OMBEL_HAVE_LOCALE_SOURCES ON)
else()
    set(OMBEL_HAVE_LOCALE_SOURCES OFF)
endif()

# Locale files are in the target's byte order.
set(localedef_byte_order)
if(CMAKE_CXX_BYTE_ORDER STREQUAL "BIG_ENDIAN")
    set(localedef_byte_order --big-endian)
endif()

set(OMBEL_TEST_LOCPATH ${CMAKE_BINARY_DIR}/locales)
set(OMBEL_TEST_LOCALE_FILES)
foreach(locale IN ITEMS de_DE ps_AF)
    set(output ${OMBEL_TEST_LOCPATH}/${locale}.UTF-8/LC_NUMERIC)
    add_custom_command(OUTPUT ${output}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${OMBEL_TEST_LOCPATH}
        COMMAND ${OMBEL_LOCALEDEF} ${localedef_byte_order} -i ${locale} -f UTF-8 ${OMBEL_TEST_LOCPATH}/${locale}.UTF-8
        COMMENT "Compiling locale ${locale}.UTF-8 for the tests"
        VERBATIM)
    list(APPEND OMBEL_TEST_LOCALE_FILES ${output})
endforeach()
# Built with everything when the tests are; otherwise only for the targets
# that ask for them, so that a build without tests or benchmarks does not
# need the locale sources (Debian's `locales`).
if(BUILD_TESTING)
    set(ombel_locales_with_all ALL)
else()
    set(ombel_locales_with_all)
endif()
add_custom_target(ombel_test_locales ${ombel_locales_with_all} DEPENDS ${OMBEL_TEST_LOCALE_FILES})
