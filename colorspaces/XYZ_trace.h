// SPDX-License-Identifier: MIT
// XYZ_trace.h - the parser's own account of one walk over a color string:
// where the leading part and each scan stopped, whether the copy was made,
// which scan's numbers the record holds and the validity test's verdict.
// ombel-parse explains a string from it rather than walking the string
// again with rules of its own. Internal to the library and its tool; the
// descriptor's parse keeps no account.
#ifndef OMBEL_COLORSPACES_XYZ_TRACE_H
#define OMBEL_COLORSPACES_XYZ_TRACE_H

#include <cstddef>
#include <cstdint>

#include "ombel.h"
#include "scan.h"

namespace ombel::xyz {

// Where the walk over the leading part, the bytes before the first colon,
// stopped.
enum class LeadingPartEnd : std::uint8_t {
    kAgrees,     // at the first colon: the bytes before it agree with the prefix text
    kNoColon,    // the string holds no colon
    kDiffers,    // at a byte that differs from the prefix text's byte there
    kPastPrefix, // at a byte past the end of the prefix text: the leading part is longer
};

// One scan of the value part with "%lf/%lf/%lf". A scan that read n
// numbers wrote the first n of X, Y and Z and left the others as they were.
struct ScanTrace {
    bool ran = false;
    int converted = 0; // 0 to 3
    // Where the scan ended, as an index into the string (the copy has the
    // string's length): after the third number, at the byte where a '/' was
    // wanted, or at the start, past its white space, of the item that did
    // not convert.
    std::size_t stop = 0;
    bool wanted_slash = false; // it ended where a '/' was wanted
    // Why the item at `stop` did not convert, and the index of the first
    // byte that does not continue it; kNone, and `stop`, when none failed.
    platform::ItemProblem problem = platform::ItemProblem::kNone;
    std::size_t item_stop = 0;
    // The byte at item_stop as the scan read it: in the copy, exchanged.
    char stop_byte = '\0';

    // The account of a scan of `text` that converted `converted` numbers
    // and ended as `end` says, in indexes into `text`.
    static ScanTrace Of(const char *text, int converted, const platform::TripleScanEnd &end) {
        return {true,
                converted,
                static_cast<std::size_t>(end.at - text),
                converted < 3 && end.item.problem == platform::ItemProblem::kNone,
                end.item.problem,
                static_cast<std::size_t>(end.item.at - text),
                *end.item.at};
    }
};

// The copy with '.' and ',' exchanged, made when the direct scan reads
// fewer than three numbers.
enum class CopyOutcome : std::uint8_t {
    kNotNeeded, // the direct scan read three numbers, or did not run
    kMade,
    kAllocationFailed,
};

// A scan that wrote into the record.
enum class Scan : std::uint8_t {
    kNone,
    kDirect,
    kExchanged,
};

struct Trace {
    LeadingPartEnd leading_part = LeadingPartEnd::kNoColon;
    // The index of the byte where that walk stopped: the colon, the byte
    // that differs or lies past the prefix text, or the NUL.
    std::size_t leading_stop = 0;
    ScanTrace direct;
    CopyOutcome copy = CopyOutcome::kNotNeeded;
    ScanTrace exchanged; // ran when the copy was made
    // The scan that read all three numbers, which the record holds; when
    // there is one, format and aux were written and the validity test ran.
    Scan numbers = Scan::kNone;
    int validity = OMBEL_FAILURE; // the validity test's verdict, when it ran

    // The scan whose number member `index` (0 for X, 1 for Y, 2 for Z)
    // holds: the later scan to write it; kNone when the parse left it as it
    // was.
    Scan WrittenBy(int index) const {
        if (exchanged.ran && index < exchanged.converted) {
            return Scan::kExchanged;
        }
        if (direct.ran && index < direct.converted) {
            return Scan::kDirect;
        }
        return Scan::kNone;
    }
};

// The descriptor's parse of `spec` into *color, with the same result and
// the same record, and its account of the walk in *trace.
int ParseWithTrace(const char *spec, OmbelColor *color, Trace *trace);

} // namespace ombel::xyz

#endif
