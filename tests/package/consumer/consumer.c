/* SPDX-License-Identifier: MIT */
/* A C program that uses an installed libombel: parses two color strings
 * through the descriptor and checks the verdicts and the numbers. */
#include <stdio.h>
#include <string.h>

#include <ombel/ombel.h>

#include "earlier_spelling.h"

#if !defined(OMBEL_VERSION) || \
    OMBEL_VERSION != OMBEL_VERSION_MAJOR * 10000 + OMBEL_VERSION_MINOR * 100 + OMBEL_VERSION_PATCH
#error "OMBEL_VERSION does not combine the version parts"
#endif
#if defined(OMBEL_EXPECTED_VERSION) && OMBEL_VERSION != OMBEL_EXPECTED_VERSION
#error "the header's version is not the package's"
#endif

/* Runs the parser on one string it accepts and one it refuses, and turns the outcome into the exit
   status. Check prints the text of a condition that fails and hands the condition back; main folds
   the results into ok, so one failure does not stop the later checks. */
static int Check(int condition, const char *what) {
    if (!condition) {
        fprintf(stderr, "consumer: %s\n", what);
    }
    /* Must be exactly 0 or 1, as the comparisons passed here are, because main combines it with a
       bitwise &=. */
    return condition;
}

int main(void) {
    char spec[64];
    OmbelColor color;
    int ok = 1;

    memset(&color, 0, sizeof color);
    snprintf(spec, sizeof spec, "%s:0.25/0.5/0.75", _OmbelCIEXYZ_prefix);
    ok &= Check(OmbelCIEXYZColorSpace.parse(spec, &color) == OMBEL_SUCCESS, "a valid string parses");
    ok &= Check(color.components.XYZ.X == 0.25 && color.components.XYZ.Y == 0.5 && color.components.XYZ.Z == 0.75,
                "the numbers are read");
    ok &= Check(color.format == OMBEL_FORMAT_CIEXYZ && color.aux == 0, "format and aux are set");

    /* With no setlocale call the decimal sign is '.', so the commas are read by way of the
       exchange. Y is tested after the numbers are stored, so color holds 2 for the next two
       checks. */
    snprintf(spec, sizeof spec, "%s:0,1/2,0/0,3", _OmbelCIEXYZ_prefix);
    ok &= Check(OmbelCIEXYZColorSpace.parse(spec, &color) == OMBEL_FAILURE, "a Y of 2 is invalid");
    ok &= Check(color.components.XYZ.Y == 2.0, "Y is read with a decimal comma");
    ok &= Check(_OmbelCIEXYZ_ValidSpec(&color) == OMBEL_FAILURE, "the validity test agrees");
    ok &= Check(OmbelCIEXYZColorSpace.prefix == _OmbelCIEXYZ_prefix, "the descriptor holds the prefix");
    ok &= Check(EarlierSpellingVersion() == OMBEL_VERSION, "both spellings reach the same header");
    return ok ? 0 : 1;
}
