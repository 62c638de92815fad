// SPDX-License-Identifier: MIT
// scan.h - the platform layer's number scanner.
//
// Reads text the way POSIX sscanf reads "%lf/%lf/%lf", under the numeric
// locale of the calling thread, on every C library: some C libraries accept
// incomplete numbers such as "1e" or "0x" that POSIX makes matching failures.
#ifndef OMBEL_PLATFORM_SCAN_H
#define OMBEL_PLATFORM_SCAN_H

#include <cstddef>

namespace ombel::platform {

// The decimal sign of a numeric locale: one or more bytes.
struct DecimalSign {
    const char *text;
    std::size_t length;
};

// The decimal sign of the calling thread's numeric locale.
DecimalSign CurrentDecimalSign();

// Reads one "%lf" conversion at `text`: optional white space, then the
// longest run of bytes that begins a strtod subject sequence. When that run
// is a complete subject sequence, stores its value in *value and returns the
// first byte after it; otherwise returns nullptr and leaves *value unchanged.
const char *ScanNumber(const char *text, DecimalSign sign, double *value);

// Reads "%lf/%lf/%lf" at `text` into *first, *second and *third, in that
// order, and returns how many numbers were converted (0 to 3). A member whose
// number does not convert, and every member after it, is left unchanged.
// Text after the third number is ignored. Never writes to `text`, allocates
// nothing and reads no byte past the terminating NUL.
int ScanSlashedTriple(const char *text, double *first, double *second, double *third);

} // namespace ombel::platform

#endif
