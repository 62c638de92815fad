// SPDX-License-Identifier: MIT
// scan.h - the platform layer's number scanner.
//
// Reads text the way POSIX sscanf reads "%lf/%lf/%lf", under the numeric
// locale of the calling thread, on every C library: some C libraries accept
// incomplete numbers such as "1e" or "0x" that POSIX makes matching failures.
#ifndef OMBEL_PLATFORM_SCAN_H
#define OMBEL_PLATFORM_SCAN_H

#include <cstddef>
#include <cstdint>

namespace ombel::platform {

// The radix character of a numeric locale, the byte or bytes between a
// number's whole part and its fraction ('.' in C, ',' in de_DE).
struct Radix {
    const char *text;
    std::size_t length;
};

// The radix of the calling thread's numeric locale.
Radix CurrentRadix();

// The radix as one byte, for code that handles only a one-byte radix; '\0'
// for a radix of more bytes (or none).
inline char OneByteRadix(Radix radix) { return radix.length == 1 ? radix.text[0] : '\0'; }

// Why an item does not convert, or that it does.
enum class ItemProblem : std::uint8_t {
    kNone,                        // the item is a complete number
    kEndOfText,                   // the text ends where a number should begin
    kNoNumber,                    // no number begins here
    kNoDigits,                    // a sign or a radix with no digit
    kExponentWithoutDigits,       // "1e", "1e+"
    kHexadecimalWithoutDigits,    // "0x", "0x."
    kBinaryExponentWithoutDigits, // "0x1p", "0x1p-"
    kIncompleteInfinity,          // "in", "infin"
    kIncompleteNan,               // "na", "nan(ab"
    kPartialRadix,                // only the first bytes of a multi-byte radix
};

// Reads one "%lf" conversion at `text`: optional white space, then the
// longest run of bytes that begins a strtod subject sequence. When that run
// is a complete subject sequence, stores its value in *value and returns the
// first byte after it; otherwise returns nullptr and leaves *value unchanged.
const char *ScanNumber(const char *text, Radix radix, double *value);

// Where a "%lf/%lf/%lf" scan ended: after the third number, at the byte
// where a '/' was wanted, or at the start (past its white space) of the
// item that did not convert. For that item, why it did not, and the first
// byte that does not continue it; otherwise kNone, and `at` again.
struct TripleScanEnd {
    const char *at;
    bool wanted_slash;
    ItemProblem problem;
    const char *item_stop;
};

// Reads "%lf/%lf/%lf" at `text` into *first, *second and *third, in that
// order, and returns how many numbers were converted (0 to 3). A member whose
// number does not convert, and every member after it, is left unchanged.
// Text after the third number is ignored. When `end` is not null, *end tells
// where the scan ended. Never writes to `text`, allocates nothing and reads
// no byte past the terminating NUL, under the calling thread's numeric
// locale.
int ScanSlashedTriple(const char *text, double *first, double *second, double *third, TripleScanEnd *end = nullptr);

struct ItemDiagnosis {
    ItemProblem problem;
    const char *stop; // the first byte that does not continue the item
};

// ScanNumber's account of the item at `text`, white space first: whether
// it converts, and where the item stops. For checks of the scanner.
ItemDiagnosis DiagnoseItem(const char *text, Radix radix);

} // namespace ombel::platform

#endif
