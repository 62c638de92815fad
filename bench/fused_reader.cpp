// SPDX-License-Identifier: MIT
// fused_reader.cpp - the suite's fused reader, straight-line code the
// compiler sees in one piece.
#include "fused_reader.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include <langinfo.h>

#include "XYZ_rules.h"

namespace ombel_bench {
namespace {

// Matches the prefix up to the colon, then reads three numbers in one forward pass, gathering each
// one's digits into an integer that a power of ten scales down. The retry runs that pass again on
// an exchanged copy, only after a first failure. Both write straight into the caller's color, so a
// failed call can leave components changed.
constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                   1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// A byte below '0' wraps to a huge unsigned value, so the callers' single `<= 9` test also stops
// at '/' and at the terminating null.
unsigned DigitAt(const char *p) { return static_cast<unsigned>(static_cast<unsigned char>(*p)) - unsigned{'0'}; }

} // namespace

int ParseCommonFormOnly(const char *spec, OmbelColor *color) {
    const char *prefix = _OmbelCIEXYZ_prefix;
    const char *p = spec;
    for (; *p != ':'; ++p, ++prefix) {
        if (*p != *prefix || *p == '\0') {
            return OMBEL_FAILURE;
        }
    }
    const char radix = *nl_langinfo(RADIXCHAR);
    double *const members[] = {&color->components.XYZ.X, &color->components.XYZ.Y, &color->components.XYZ.Z};
    for (double *member : members) {
        ++p; // the colon, then each slash
        const bool negative = *p == '-';
        p += (*p == '-' || *p == '+') ? 1 : 0;
        std::uint64_t mantissa = 0;
        for (; DigitAt(p) <= 9; ++p) {
            mantissa = mantissa * 10 + DigitAt(p);
        }
        // Without a radix, p - fraction stays 0 and the divisor is 1; "0.25" gives mantissa 25 and
        // two fraction digits, so 25 / 100.
        const char *fraction = p;
        if (*p == radix) {
            for (fraction = ++p; DigitAt(p) <= 9; ++p) {
                mantissa = mantissa * 10 + DigitAt(p);
            }
        }
        // Up to 15 digits convert exactly, which leaves the division as the only rounding.
        const double magnitude = static_cast<double>(static_cast<std::int64_t>(mantissa));
        *member = (negative ? -magnitude : magnitude) / kPowersOfTen[p - fraction];
        if (member != members[2] && *p != '/') {
            return OMBEL_FAILURE;
        }
    }
    color->format = OMBEL_FORMAT_CIEXYZ;
    color->aux = 0;
    const double y = color->components.XYZ.Y;
    return y < ombel::xyz::kLowestY || y > ombel::xyz::kHighestY ? OMBEL_FAILURE : OMBEL_SUCCESS;
}

int ParseCommonFormWithRetry(const char *spec, OmbelColor *color) {
    if (ParseCommonFormOnly(spec, color) == OMBEL_SUCCESS) {
        return OMBEL_SUCCESS;
    }
    char *const exchanged = strdup(spec);
    if (exchanged == nullptr) {
        return OMBEL_FAILURE;
    }
    ombel::xyz::ExchangeRadixes(exchanged, std::strlen(exchanged));
    // This second result stands whatever made the first pass fail, a wrong prefix included.
    const int result = ParseCommonFormOnly(exchanged, color);
    std::free(exchanged);
    return result;
}

} // namespace ombel_bench
