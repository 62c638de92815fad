// SPDX-License-Identifier: MIT
// XYZ.cpp - the CIE XYZ color space: color strings "PREFIX:X/Y/Z" in, color
// records out, and the validity test of a record.
//
// A string is read in the order its parts come (XYZ_parse.h): the prefix up
// to the first colon, then the three numbers, then the verdict on the filled
// record, which the validity test below gives.

#include "ombel.h"

#include "XYZ_parse.h"
#include "XYZ_rules.h"

namespace {

// Reads "PREFIX:X/Y/Z" (XYZ_parse.h) and keeps no account of the walk.
int CIEXYZ_ParseSpec(const char *spec, OmbelColor *color) { return ombel::xyz::ParseSpec(spec, color, nullptr); }

// A list that holds only the null entry that ends it.
const void *CIEXYZ_EmptyList[] = {nullptr};

} // namespace

// Y within its valid range (XYZ_rules.h). A Y that is not a number fails
// neither comparison and so passes.
extern "C" int _OmbelCIEXYZ_ValidSpec(const OmbelColor *color) {
    using ombel::xyz::kHighestY;
    using ombel::xyz::kLowestY;
    if (color->format != OMBEL_FORMAT_CIEXYZ) {
        return OMBEL_FAILURE;
    }
    const double y = color->components.XYZ.Y;
    if (y < kLowestY || y > kHighestY) {
        return OMBEL_FAILURE;
    }
    return OMBEL_SUCCESS;
}

extern "C" {
OmbelColorSpace OmbelCIEXYZColorSpace = {
    _OmbelCIEXYZ_prefix, // prefix
    OMBEL_FORMAT_CIEXYZ, // formatId
    CIEXYZ_ParseSpec,    // parse
    CIEXYZ_EmptyList,    // firstList
    CIEXYZ_EmptyList,    // secondList
    1,                   // flag
};
}
