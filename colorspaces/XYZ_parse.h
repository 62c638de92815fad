// SPDX-License-Identifier: MIT
// XYZ_parse.h - the parse of a color string "PREFIX:X/Y/Z", in the order its
// parts come: the prefix up to the first colon, then the three numbers,
// then the verdict on the filled record.
//
// One walk serves two callers, so that their rules cannot drift apart: the
// descriptor's parser (XYZ.cpp), which passes no trace, and the traced parse
// that ombel-parse explains from (XYZ_trace.cpp). Each unit that includes
// this compiles its own copy; with a literal null trace, every account is
// dropped and the descriptor's parser is the walk alone.
#ifndef OMBEL_COLORSPACES_XYZ_PARSE_H
#define OMBEL_COLORSPACES_XYZ_PARSE_H

#include <cstddef>
#include <cstdlib>
#include <cstring>

#include "XYZ_rules.h"
#include "XYZ_trace.h"
#include "ombel.h"
#include "scan.h"

namespace ombel::xyz {
namespace {

// Why the walk over the leading part stopped at byte `index`. A string
// without a colon fails for that before its leading part is judged.
inline void TraceLeadingPart(const char *spec, std::size_t index, Trace *trace) {
    trace->leading_stop = index;
    if (spec[index] == ':') {
        trace->leading_part = LeadingPartEnd::kAgrees;
    } else if (std::strchr(spec + index, ':') == nullptr) {
        trace->leading_part = LeadingPartEnd::kNoColon;
    } else if (_OmbelCIEXYZ_prefix[index] == '\0') {
        trace->leading_part = LeadingPartEnd::kPastPrefix;
    } else {
        trace->leading_part = LeadingPartEnd::kDiffers;
    }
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
// The first eight bytes go through a loop of fixed length, so that the
// walk over a prefix text of up to eight bytes, as nearly every one is,
// needs no test of a count.
inline const char *MatchLeadingPart(const char *spec, Trace *trace) {
    const auto stop_at = [spec, trace](std::size_t i) {
        if (trace != nullptr) {
            TraceLeadingPart(spec, i, trace);
        }
        return spec[i] == ':' ? spec + i : nullptr;
    };
    const char *const prefix = _OmbelCIEXYZ_prefix;
    constexpr std::size_t kWrittenOut = 8;
    for (std::size_t i = 0; i < kWrittenOut; ++i) {
        if (spec[i] != prefix[i] || spec[i] == '\0') {
            return stop_at(i);
        }
    }
    std::size_t i = kWrittenOut;
    while (spec[i] == prefix[i] && spec[i] != '\0') {
        ++i;
    }
    return stop_at(i);
}

// The three numbers of the value part of `text` (the string or its copy),
// from `values_index` on, straight into the record.
inline int ScanXYZ(const char *text, std::size_t values_index, OmbelColor *color, ScanTrace *trace) {
    OmbelComponents &c = color->components;
    platform::TripleScanEnd end{};
    const int converted = platform::ScanSlashedTriple(text + values_index, &c.XYZ.X, &c.XYZ.Y, &c.XYZ.Z,
                                                      trace != nullptr ? &end : nullptr);
    if (trace != nullptr) {
        *trace = ScanTrace::Of(text, converted, end);
    }
    return converted;
}

// The retry: the numbers scanned from a copy of the whole string with '.'
// and ',' exchanged, which keeps the length, so they start at the same
// index. Out of line: nearly every string scans directly.
[[gnu::noinline]] inline bool ScanExchangedCopy(const char *spec, std::size_t values_index, OmbelColor *color,
                                                Trace *trace) {
    char *const exchanged = strdup(spec);
    if (trace != nullptr) {
        trace->copy = exchanged != nullptr ? CopyOutcome::kMade : CopyOutcome::kAllocationFailed;
    }
    if (exchanged == nullptr) {
        return false;
    }
    ExchangeRadixes(exchanged, std::strlen(exchanged));
    const int converted = ScanXYZ(exchanged, values_index, color, trace != nullptr ? &trace->exchanged : nullptr);
    std::free(exchanged);
    return converted == 3;
}

// Reads "PREFIX:X/Y/Z". The numbers may use either decimal sign: when they
// do not scan in full, a copy with '.' and ',' exchanged is scanned instead.
// Keeps its account in *trace when `trace` is not null. Forced inline, so
// that each caller's copy sees its own trace: a literal null one drops
// every account from the descriptor's parse.
[[gnu::always_inline]] inline int ParseSpec(const char *spec, OmbelColor *color, Trace *trace) {
    const char *const colon = MatchLeadingPart(spec, trace);
    if (colon == nullptr) {
        return OMBEL_FAILURE;
    }
    const std::size_t values_index = static_cast<std::size_t>(colon - spec) + 1;
    const bool direct = ScanXYZ(spec, values_index, color, trace != nullptr ? &trace->direct : nullptr) == 3;
    if (!direct && !ScanExchangedCopy(spec, values_index, color, trace)) {
        return OMBEL_FAILURE;
    }
    color->format = OMBEL_FORMAT_CIEXYZ;
    color->aux = 0;
    const int verdict = _OmbelCIEXYZ_ValidSpec(color);
    if (trace != nullptr) {
        trace->numbers = direct ? Scan::kDirect : Scan::kExchanged;
        trace->validity = verdict;
    }
    return verdict;
}

} // namespace
} // namespace ombel::xyz

#endif
