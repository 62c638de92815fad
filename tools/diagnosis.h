// SPDX-License-Identifier: MIT
// diagnosis.h - one parse of a color string by the module's traced parse,
// and from it why the string failed, and what a valid one's parse ignored,
// told in words.
//
// The verdict and the walk are the module's own: its traced parse tells
// where each part of the string stopped; this only puts that into words.
#ifndef OMBEL_TOOLS_DIAGNOSIS_H
#define OMBEL_TOOLS_DIAGNOSIS_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "XYZ_trace.h"
#include "ombel.h"

namespace ombel::tool {

// What one parse did: the verdict, the record, and the module's account of
// its walk, which also says which members it wrote.
struct ParseTrace {
    int result = OMBEL_FAILURE;
    OmbelColor color{};
    xyz::Trace walk;
    // Whether the parse wrote member `index` (0 for X, 1 for Y, 2 for Z).
    bool wrote(int index) const { return walk.WrittenBy(index) != xyz::Scan::kNone; }
    // All three numbers read, and so format and aux written.
    bool all_read() const { return walk.numbers != xyz::Scan::kNone; }
};

// Parses `spec` once with the module's traced parse, which gives the
// descriptor's result and record.
ParseTrace TraceParse(const char *spec);

enum class Reason : std::uint8_t {
    kNone,        // the string is valid
    kNoColon,     // no ':' ends a leading part
    kWrongPrefix, // the leading part is neither the prefix nor a leading portion of it
    kScanFailed,  // fewer than three numbers scanned, directly and from the exchanged copy
    kCopyFailed,  // fewer than three numbers scanned directly, and the exchanged copy could not be made
    kYOutOfRange, // the three numbers scanned; Y is outside the valid range
    kLineTooLong, // a line of input longer than the tool holds, not parsed
    kIgnoredText, // --strict: valid, but the parse ignored text after the third number
};

// The stable name of a reason, as scripts see it: "no-colon", "wrong-prefix",
// "scan-failed", "copy-failed", "y-out-of-range", "line-too-long",
// "ignored-text"; "" for kNone.
const char *ReasonCode(Reason reason);

struct Diagnosis {
    Reason reason = Reason::kNone;
    // The byte of the string the reason points at: the first byte of the
    // leading part that differs from the prefix, or where the scan that read
    // the most numbers stopped (the direct one when both read as many);
    // kNoOffset for the other reasons.
    std::ptrdiff_t offset = kNoOffset;
    std::string message;

    static constexpr std::ptrdiff_t kNoOffset = -1;
};

// Explains the parse of `spec` that `parse` traced and that returned
// OMBEL_FAILURE, under the calling thread's numeric locale, which must be
// the one the parse ran under.
Diagnosis Diagnose(const char *spec, const ParseTrace &parse);

// What the traced parse of a valid string of `length` bytes (its NUL is
// there) ignored after its third number, under the calling thread's
// numeric locale.
struct IgnoredText {
    std::size_t offset = 0; // where it begins; `length` when nothing follows
    // It begins with '.' or ',' that is not the locale's decimal sign, which
    // ends a number.
    bool after_foreign_decimal_sign = false;
    // The numbers were read from the copy with '.' and ',' exchanged, where
    // the first ignored byte is the other sign.
    bool in_exchanged_copy = false;
};

IgnoredText FindIgnoredText(std::size_t length, const ParseTrace &parse);

// The characters of ignored `text` that a reader may take for others, named
// as the reasons name them, in order and each once: those that are hidden
// and those above ASCII that look like an ASCII character, as "U+202E
// RIGHT-TO-LEFT OVERRIDE, invisible, reorders text; U+2212 MINUS SIGN, which
// looks like '-' but is not one"; "" when it holds none.
std::string NameDeceptiveCharacters(std::string_view text);

} // namespace ombel::tool

#endif
