// SPDX-License-Identifier: MIT
// scan.h - the platform layer's number scanner.
//
// Reads text the way POSIX sscanf reads "%lf/%lf/%lf", under the numeric
// locale of the calling thread, on every C library: some C libraries accept
// incomplete numbers such as "1e" or "0x" that POSIX makes matching failures.
#ifndef OMBEL_PLATFORM_SCAN_H
#define OMBEL_PLATFORM_SCAN_H

#include "item.h"

namespace ombel::platform {

// The radix of the calling thread's numeric locale.
Radix CurrentRadix();

// Reads one "%lf" conversion at `text`: optional white space, then the
// longest run of bytes that begins a strtod subject sequence. When that run
// is a complete subject sequence, stores its value in *value and returns the
// first byte after it; otherwise returns nullptr and leaves *value unchanged.
const char *ScanNumber(const char *text, Radix radix, double *value);

// Where a "%lf/%lf/%lf" scan ended: after the third number, at the byte
// where a '/' was wanted, or at the start (past its white space) of the
// item that did not convert. `item` is where and why that item stopped;
// when none failed, kNone and `at` again, and a scan of fewer than three
// numbers then ended where a '/' was wanted.
struct TripleScanEnd {
    const char *at;
    ItemStop item;
};

// Reads "%lf/%lf/%lf" at `text` into *first, *second and *third, in that
// order, and returns how many numbers were converted (0 to 3). A member whose
// number does not convert, and every member after it, is left unchanged.
// Text after the third number is ignored. When `end` is not null, *end tells
// where the scan ended. Never writes to `text`, allocates nothing and reads
// no byte past the terminating NUL, under the calling thread's numeric
// locale.
int ScanSlashedTriple(const char *text, double *first, double *second, double *third, TripleScanEnd *end = nullptr);

// Where and why ScanNumber stops on the item at `text`, white space first.
// For checks of the scanner.
ItemStop DiagnoseItem(const char *text, Radix radix);

} // namespace ombel::platform

#endif
