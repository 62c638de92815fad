// SPDX-License-Identifier: MIT
// XYZ.cpp - the CIE XYZ color space: color strings "PREFIX:X/Y/Z" in, color
// records out, and the validity test of a record.
//
// A string is read in the order its parts come: the prefix up to the first
// colon, then the three numbers, then the verdict on the filled record.

#include "ombel.h"

#include <cstdlib>
#include <cstring>

#include "XYZ_rules.h"
#include "scan.h"

namespace {

// The three numbers of the value part, straight into the record.
int ScanXYZ(const char *values, OmbelColor *color) {
    OmbelComponents &c = color->components;
    return ombel::platform::ScanSlashedTriple(values, &c.XYZ.X, &c.XYZ.Y, &c.XYZ.Z);
}

// The first colon of the string, when the bytes before it agree with the
// prefix text over their own length; nullptr otherwise. One pass gives what
// strchr for the colon and then strncmp over that many bytes would: the walk
// goes on while the string agrees with the prefix text, and since that text
// holds no colon (a condition of the framework's), it stops at the string's
// first colon at the latest; there the leading part has agreed throughout.
// A string without a colon, a leading part that differs, and one longer
// than the prefix text all stop elsewhere.
//
// The first eight bytes go through a loop of fixed length, which compilers
// write out in full, so that the walk over a prefix text of up to eight
// bytes, as nearly every one is, runs straight on without looping.
const char *MatchLeadingPart(const char *spec) {
    const char *const prefix = _OmbelCIEXYZ_prefix;
    constexpr std::size_t kWrittenOut = 8;
    for (std::size_t i = 0; i < kWrittenOut; ++i) {
        if (spec[i] != prefix[i] || spec[i] == '\0') {
            return spec[i] == ':' ? spec + i : nullptr;
        }
    }
    std::size_t i = kWrittenOut;
    while (spec[i] == prefix[i] && spec[i] != '\0') {
        ++i;
    }
    return spec[i] == ':' ? spec + i : nullptr;
}

// The retry: the numbers scanned from a copy of the whole string with '.'
// and ',' exchanged, which keeps the length, so they start at the same
// index. Out of line: nearly every string scans directly.
[[gnu::noinline]] bool ScanExchangedCopy(const char *spec, std::size_t values_index, OmbelColor *color) {
    char *const exchanged = strdup(spec);
    if (exchanged == nullptr) {
        return false;
    }
    ombel::xyz::ExchangeRadixes(exchanged, std::strlen(exchanged));
    const int converted = ScanXYZ(exchanged + values_index, color);
    std::free(exchanged);
    return converted == 3;
}

// Reads "PREFIX:X/Y/Z". The numbers may use either decimal sign: when they
// do not scan in full, a copy with '.' and ',' exchanged is scanned instead.
int CIEXYZ_ParseSpec(const char *spec, OmbelColor *color) {
    const char *const colon = MatchLeadingPart(spec);
    if (colon == nullptr) {
        return OMBEL_FAILURE;
    }
    const std::size_t values_index = static_cast<std::size_t>(colon - spec) + 1;
    if (ScanXYZ(spec + values_index, color) != 3 && !ScanExchangedCopy(spec, values_index, color)) {
        return OMBEL_FAILURE;
    }
    color->format = OMBEL_FORMAT_CIEXYZ;
    color->aux = 0;
    return _OmbelCIEXYZ_ValidSpec(color);
}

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
