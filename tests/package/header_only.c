/* SPDX-License-Identifier: MIT */
/* Includes only the public header, as a consumer does, and uses each name. */
#include "ombel.h"

int ombel_header_check(OmbelColor *color, const char *spec);

int ombel_header_check(OmbelColor *color, const char *spec) {
    const OmbelColorSpace *space = &OmbelCIEXYZColorSpace;
    if (space->prefix != _OmbelCIEXYZ_prefix || space->formatId != OMBEL_FORMAT_CIEXYZ) {
        return OMBEL_FAILURE;
    }
    return space->parse(spec, color) == OMBEL_SUCCESS ? _OmbelCIEXYZ_ValidSpec(color) : OMBEL_FAILURE;
}
