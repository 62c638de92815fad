// SPDX-License-Identifier: MIT
// A C++ program that uses an installed libombel.
#include <ombel/ombel.h>

#include "earlier_spelling.h"

#include <cstdio>
#include <string>

// Builds a string from the library's own prefix, parses it once and exits with 0 only if the
// result, numbers, format, descriptor list and header version all match.
int main() {
    const std::string spec = std::string(_OmbelCIEXYZ_prefix) + ":0.125/1/0.5";
    OmbelColor color{};
    const int result = OmbelCIEXYZColorSpace.parse(spec.c_str(), &color);
    // 0.125, 1 and 0.5 are exact in binary, so == is enough.
    const bool ok = result == OMBEL_SUCCESS && color.components.XYZ.X == 0.125 && color.components.XYZ.Y == 1.0 &&
                    color.components.XYZ.Z == 0.5 && color.format == OMBEL_FORMAT_CIEXYZ &&
                    OmbelCIEXYZColorSpace.firstList[0] == nullptr && EarlierSpellingVersion() == OMBEL_VERSION;
    if (!ok) {
        std::fprintf(stderr, "consumer: %s did not parse as expected\n", spec.c_str());
    }
    return ok ? 0 : 1;
}
