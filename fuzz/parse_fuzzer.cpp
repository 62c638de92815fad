// SPDX-License-Identifier: MIT
// Fuzzes the parser through the descriptor, on any bytes, under each of the
// three locales in turn, and checks what the contract promises whatever the
// input.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "fuzz_support.h"
#include "ombel.h"

namespace {

using ombel_fuzz::Require;

OmbelColor Sentinel() {
    OmbelColor color;
    std::memset(&color, 0xA5, sizeof color); // a NaN in every component
    color.format = 77;
    return color;
}

bool SameBytes(const void *a, const void *b, std::size_t size) { return std::memcmp(a, b, size) == 0; }

// Whether the leading part passes: a colon, and the bytes before it agree
// with the prefix over their length.
bool LeadingPartPasses(const char *spec) {
    const char *colon = std::strchr(spec, ':');
    return colon != nullptr && std::strncmp(spec, _OmbelCIEXYZ_prefix, static_cast<std::size_t>(colon - spec)) == 0;
}

void CheckOne(const char *spec) {
    const std::string before_text = spec;
    const OmbelColor before = Sentinel();
    OmbelColor color = before;

    const int result = OmbelCIEXYZColorSpace.parse(spec, &color);

    Require(before_text == spec, "the string is unchanged");
    Require(result == 0 || result == 1, "the result is 0 or 1");
    Require(SameBytes(&color.components.values[3], &before.components.values[3], sizeof(double)),
            "the fourth component is never changed");
    const bool format_written = color.format != before.format;
    const bool aux_written = color.aux != before.aux;
    Require(format_written == aux_written, "format and aux are written only together");
    if (format_written) {
        Require(color.format == OMBEL_FORMAT_CIEXYZ && color.aux == 0, "format 1 and aux 0");
        Require(result == _OmbelCIEXYZ_ValidSpec(&color), "the result is the validity test's");
    } else {
        Require(result == 0, "a result of 1 writes format");
    }
    if (result == 1) {
        const double y = color.components.XYZ.Y;
        Require(std::isnan(y) || (y >= -0.00001 && y <= 1.00001), "a valid Y is within the bounds or not a number");
    }
    if (!LeadingPartPasses(spec)) {
        Require(result == 0 && SameBytes(&color, &before, sizeof color),
                "no colon, or a leading part that does not match, leaves the record untouched");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    // The parser reads NUL-terminated text: it ends at the first NUL.
    const std::string spec(reinterpret_cast<const char *>(data), size);
    locale_t *locales = ombel_fuzz::Locales();
    for (int i = 0; i < ombel_fuzz::kLocaleCount; ++i) {
        const locale_t previous = uselocale(locales[i]);
        CheckOne(spec.c_str());
        uselocale(previous);
    }
    return 0;
}
