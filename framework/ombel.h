/* SPDX-License-Identifier: MIT */
/*
 * ombel.h - declarations shared between the Ombel framework and its color
 * spaces, and the interface of the CIE XYZ color space.
 *
 * Plain C (C99 or later, or C++11 or later). A consumer includes this header,
 * as <ombel/ombel.h>, and nothing else.
 */
#ifndef OMBEL_H
#define OMBEL_H

#include <stddef.h>
#include <stdint.h>

/*
 * The release of this header, for compile-time tests such as
 * `#if OMBEL_VERSION >= 10200`. The build reads its version from these lines.
 */
#define OMBEL_VERSION_MAJOR 1
#define OMBEL_VERSION_MINOR 2
#define OMBEL_VERSION_PATCH 0
#define OMBEL_VERSION (OMBEL_VERSION_MAJOR * 10000 + OMBEL_VERSION_MINOR * 100 + OMBEL_VERSION_PATCH)

#ifdef __cplusplus
extern "C" {
#endif

/* The names a shared libombel exports; everything else in it is hidden. */
#if defined(__GNUC__)
#define OMBEL_API __attribute__((visibility("default")))
#else
#define OMBEL_API
#endif

/*
 * Result codes: every routine reports through one of these two values. Both
 * enums are C's, which takes no base type for them, so clang-tidy's advice
 * of a smaller one cannot be followed here.
 */
enum { OMBEL_FAILURE = 0, OMBEL_SUCCESS = 1 }; /* NOLINT(performance-enum-size) */

/* Format identifiers, held in OmbelColor.format and OmbelColorSpace.formatId. */
enum { OMBEL_FORMAT_CIEXYZ = 1 }; /* NOLINT(performance-enum-size) */

/*
 * The components of a color, read according to its format. `values` names
 * the four slots whatever the format; `XYZ` is the view of a CIE XYZ color,
 * which uses the first three slots (Y is the luminance) and never the fourth.
 */
typedef union OmbelComponents {
    double values[4];
    struct {
        double X;
        double Y;
        double Z;
    } XYZ;
} OmbelComponents;

/* A color record. Callers own it; color spaces fill it. */
typedef struct OmbelColor {
    OmbelComponents components;
    uint32_t aux;   /* the framework's; a color space only ever sets it to 0 */
    int32_t format; /* an OMBEL_FORMAT_* identifier */
} OmbelColor;

/*
 * Parses a NUL-terminated color string into *color. Returns OMBEL_SUCCESS
 * when the string held a valid color of the space, OMBEL_FAILURE otherwise.
 * Never writes to the string.
 */
typedef int (*OmbelParseFunc)(const char *spec, OmbelColor *color);

/* A color-space descriptor: how the framework reaches a color space. */
typedef struct OmbelColorSpace {
    const char *prefix;     /* the prefix text of the space's color strings */
    int32_t formatId;       /* the OMBEL_FORMAT_* identifier of its records */
    OmbelParseFunc parse;   /* its color-string parser */
    const void **firstList; /* lists ended by a null entry */
    const void **secondList;
    int32_t flag;
} OmbelColorSpace;

/*
 * CIE XYZ.
 *
 * Color strings read "PREFIX:X/Y/Z", where PREFIX is _OmbelCIEXYZ_prefix and
 * the numbers are written with '.' or ',' as the decimal sign.
 */

/* The prefix text of CIE XYZ color strings; defined by the framework. */
extern OMBEL_API const char _OmbelCIEXYZ_prefix[];

/*
 * Returns OMBEL_SUCCESS when *color is a CIE XYZ record whose luminance Y is
 * neither below -0.00001 nor above 1.00001 (a Y that is not a number passes),
 * OMBEL_FAILURE otherwise. Only reads the record.
 */
OMBEL_API int _OmbelCIEXYZ_ValidSpec(const OmbelColor *color);

/* The CIE XYZ color-space descriptor. */
extern OMBEL_API OmbelColorSpace OmbelCIEXYZColorSpace;

/* The layout that the framework and every color space rely on. */
#if defined(__cplusplus)
#define OMBEL_STATIC_ASSERT(condition, name) static_assert(condition, #name)
#elif defined(__STDC_VERSION__) && __STDC_VERSION__ >= 201112L
#define OMBEL_STATIC_ASSERT(condition, name) _Static_assert(condition, #name)
#else
#define OMBEL_STATIC_ASSERT(condition, name) typedef char ombel_static_assert_##name[(condition) ? 1 : -1]
#endif

OMBEL_STATIC_ASSERT(sizeof(double) == 8, double_is_ieee754_binary64);
OMBEL_STATIC_ASSERT(sizeof(OmbelComponents) == 4 * sizeof(double), components_hold_four_doubles);
OMBEL_STATIC_ASSERT(offsetof(OmbelColor, components) == 0, components_come_first);
OMBEL_STATIC_ASSERT(offsetof(OmbelColor, aux) == 32, aux_follows_components);
OMBEL_STATIC_ASSERT(offsetof(OmbelColor, format) == 36, format_follows_aux);
OMBEL_STATIC_ASSERT(sizeof(OmbelColor) == 40, color_record_is_40_bytes);

#if defined(__LP64__)
OMBEL_STATIC_ASSERT(offsetof(OmbelColorSpace, prefix) == 0, lp64_prefix_offset);
OMBEL_STATIC_ASSERT(offsetof(OmbelColorSpace, formatId) == 8, lp64_formatId_offset);
OMBEL_STATIC_ASSERT(offsetof(OmbelColorSpace, parse) == 16, lp64_parse_offset);
OMBEL_STATIC_ASSERT(offsetof(OmbelColorSpace, firstList) == 24, lp64_firstList_offset);
OMBEL_STATIC_ASSERT(offsetof(OmbelColorSpace, secondList) == 32, lp64_secondList_offset);
OMBEL_STATIC_ASSERT(offsetof(OmbelColorSpace, flag) == 40, lp64_flag_offset);
OMBEL_STATIC_ASSERT(sizeof(OmbelColorSpace) == 48, lp64_descriptor_is_48_bytes);
#endif

#undef OMBEL_STATIC_ASSERT

#ifdef __cplusplus
}
#endif

#endif /* OMBEL_H */
