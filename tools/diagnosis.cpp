// SPDX-License-Identifier: MIT
// diagnosis.cpp - walks a failed color string in the order the parser does:
// the colon, the leading part, the direct scan, the exchanged copy, Y.
#include "diagnosis.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "XYZ_rules.h"
#include "hex_digits.h"
#include "scan.h"

namespace ombel::tool {
namespace {

using platform::ItemProblem;

using xyz::kHighestY;
using xyz::kLowestY;

std::string Number(double value) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

// A bound as the messages write it, in full: -0.00001 rather than -1e-05.
std::string Bound(double value) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    return std::string(buffer, result.ptr);
}

// A byte as a reader can see it: 'c', byte 0xNN, or the end of the string.
std::string ByteName(char c) {
    if (c == '\0') {
        return "the end of the string";
    }
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= ' ' && byte < 0x7F) {
        return std::string("'") + c + "'";
    }
    return std::string("byte 0x") + kHexDigits[byte >> 4] + kHexDigits[byte & 0xF];
}

std::string Ordinal(int index) {
    static const char *const kOrdinals[] = {"first", "second", "third"};
    return kOrdinals[index];
}

const char *ProblemText(ItemProblem problem) {
    switch (problem) {
        case ItemProblem::kNone:
            return "a complete number";
        case ItemProblem::kEndOfText:
            return "the string ends where it should begin";
        case ItemProblem::kNoNumber:
            return "no number begins there";
        case ItemProblem::kNoDigits:
            return "a sign or decimal sign with no digit";
        case ItemProblem::kExponentWithoutDigits:
            return "the exponent has no digits";
        case ItemProblem::kHexadecimalWithoutDigits:
            return "the hexadecimal number has no digits";
        case ItemProblem::kBinaryExponentWithoutDigits:
            return "the binary exponent has no digits";
        case ItemProblem::kIncompleteInfinity:
            return "\"inf\" or \"infinity\" is cut short";
        case ItemProblem::kIncompleteNan:
            return "\"nan\" or \"nan(...)\" is cut short";
        case ItemProblem::kPartialRadix:
            return "the decimal sign is cut short";
    }
    return "";
}

// One scan of the value part: how far it got, and why it stopped.
struct ScanReport {
    int converted = 0;
    std::ptrdiff_t offset = 0; // into the whole string
    std::string why;
};

// `values` lies in `text` (the string or its copy) at the colon's index + 1.
ScanReport Scan(const char *text, const char *values) {
    double ignored[3];
    platform::TripleScanEnd end{};
    ScanReport report;
    report.converted = platform::ScanSlashedTriple(values, &ignored[0], &ignored[1], &ignored[2], &end);
    const char *stop = end.at;
    if (report.converted == 3) {
        report.why = "the three numbers";
    } else if (end.wanted_slash) {
        const std::string after = "after the " + Ordinal(report.converted - 1) + " number";
        if (*stop == '\0') {
            report.why = "the string ends " + after;
        } else if (*stop == '.' || *stop == ',') {
            report.why = "the " + Ordinal(report.converted - 1) + " number ends at " + ByteName(*stop) +
                         ", a decimal sign the locale does not use";
        } else {
            report.why = "'/' wanted " + after + ", found " + ByteName(*stop);
        }
    } else {
        const platform::ItemDiagnosis item = platform::DiagnoseItem(stop, platform::CurrentRadix());
        stop = item.stop;
        report.why = "the " + Ordinal(report.converted) + " number: " + ProblemText(item.problem);
    }
    report.offset = stop - text;
    return report;
}

std::string Describe(const ScanReport &report, const char *spec) {
    return "read " + std::to_string(report.converted) + ", stopped at byte " + std::to_string(report.offset) + " (" +
           ByteName(spec[report.offset]) + "): " + report.why;
}

// The copy the parser scans when the string itself does not scan in full.
std::string WithDecimalSignsExchanged(const char *spec) {
    std::string copy(spec);
    xyz::ExchangeRadixes(copy.data(), copy.size());
    return copy;
}

// Where the third number of a scan of `values` ends, or nullptr when the
// scan reads fewer than three.
const char *EndOfThirdNumber(const char *values) {
    double unused[3];
    platform::TripleScanEnd end{};
    return platform::ScanSlashedTriple(values, &unused[0], &unused[1], &unused[2], &end) == 3 ? end.at : nullptr;
}

// A graphic ASCII byte, which no locale counts as white space.
bool IsGraphic(char c) { return c > ' ' && c < 0x7F; }

// Whether a parse that read three numbers from `values`, up to `end`, the
// third of them `third`, surely read all of the text: when the text after
// the second '/' is a plain decimal, as the scanner's IsPlainDecimal reads
// it with the decimal sign `radix` (a NUL for a locale whose sign has more
// bytes), and nothing else. Whole digits read the same from the string and
// from its copy with '.' and ',' exchanged; a number with the locale's sign
// reads in full from the string, and from the copy stops at the sign, with
// a whole `third`. Stored strings pass this test, which costs far less
// than a scan. Sets *no_space when no number has white space before it.
bool ThirdNumberEndsTheText(const char *values, const char *end, char radix, double third, bool *no_space) {
    const auto find_slash = [end](const char *from) {
        return static_cast<const char *>(std::memchr(from, '/', static_cast<std::size_t>(end - from)));
    };
    const char *const first_slash = find_slash(values);
    const char *const second_slash = first_slash == nullptr ? nullptr : find_slash(first_slash + 1);
    if (second_slash == nullptr) {
        return false;
    }
    bool has_radix = false;
    const bool plain = platform::IsPlainDecimal(second_slash + 1, end, radix, &has_radix) &&
                       (!has_radix || third != std::trunc(third));
    *no_space = plain && IsGraphic(values[0]) && IsGraphic(first_slash[1]) && IsGraphic(second_slash[1]);
    return plain;
}

Diagnosis ExplainScans(const char *spec, std::size_t values_index) {
    const ScanReport direct = Scan(spec, spec + values_index);

    const std::string copy = WithDecimalSignsExchanged(spec);
    const ScanReport exchanged = Scan(copy.c_str(), copy.c_str() + values_index);

    if (exchanged.converted == 3) {
        return {Reason::kCopyFailed, direct.offset,
                "the numbers scan only from a copy with '.' and ',' exchanged, and the copy could not be made "
                "(out of memory)"};
    }
    const bool exchanged_went_further = exchanged.converted > direct.converted;
    const int most = exchanged_went_further ? exchanged.converted : direct.converted;
    const std::string direct_stop = Describe(direct, spec);
    const std::string exchanged_stop = Describe(exchanged, copy.c_str());
    std::string message = "read " + std::to_string(most) + " of 3 numbers; ";
    // Where the exchange changed nothing before the stop, both scans end
    // alike: one sentence for both.
    message += direct_stop == exchanged_stop
                   ? "the direct scan and the copy with '.' and ',' exchanged both " + direct_stop
                   : "the direct scan " + direct_stop + "; the copy with '.' and ',' exchanged " + exchanged_stop;
    const char *const values = spec + values_index;
    if (std::strchr(values, '.') != nullptr && std::strchr(values, ',') != nullptr) {
        message += "; the numbers mix '.' and ',' as decimal signs";
    }
    return {Reason::kScanFailed, exchanged_went_further ? exchanged.offset : direct.offset, message};
}

Diagnosis ExplainY(double y) {
    if (std::isinf(y)) {
        return {Reason::kYOutOfRange, Diagnosis::kNoOffset, "Y is " + Number(y) + ": infinite"};
    }
    if (y < kLowestY) {
        return {Reason::kYOutOfRange, Diagnosis::kNoOffset,
                "Y is " + Number(y) + ", below " + Bound(kLowestY) + ", the lowest valid value"};
    }
    if (y > kHighestY) {
        return {Reason::kYOutOfRange, Diagnosis::kNoOffset,
                "Y is " + Number(y) + ", above " + Bound(kHighestY) + ", the highest valid value"};
    }
    return {Reason::kYOutOfRange, Diagnosis::kNoOffset, "the validity test rejects Y = " + Number(y)};
}

// Untouched members keep what they held before the call. The module writes
// only numbers it scanned, so a member that holds the same marker after two
// parses that began with different markers was not written.
constexpr std::uint64_t kFirstMarker = 0x7FF8DEADBEEF0001u;
constexpr std::uint64_t kSecondMarker = 0x7FF8DEADBEEF0002u;

OmbelColor MarkedRecord(std::uint64_t marker) {
    OmbelColor color{};
    for (double &value : color.components.values) {
        std::memcpy(&value, &marker, sizeof value);
    }
    color.format = 0; // the module writes only OMBEL_FORMAT_CIEXYZ there
    return color;
}

bool Holds(double value, std::uint64_t marker) {
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits == marker;
}

} // namespace

const char *ReasonCode(Reason reason) {
    switch (reason) {
        case Reason::kNone:
            return "";
        case Reason::kNoColon:
            return "no-colon";
        case Reason::kWrongPrefix:
            return "wrong-prefix";
        case Reason::kScanFailed:
            return "scan-failed";
        case Reason::kCopyFailed:
            return "copy-failed";
        case Reason::kYOutOfRange:
            return "y-out-of-range";
    }
    return "";
}

Diagnosis Diagnose(const char *spec, const OmbelColor &color) {
    const char *const colon = std::strchr(spec, ':');
    if (colon == nullptr) {
        return {Reason::kNoColon, Diagnosis::kNoOffset, "no ':' follows a leading part"};
    }
    const std::size_t leading_length = static_cast<std::size_t>(colon - spec);
    const char *const prefix = OmbelCIEXYZColorSpace.prefix;
    for (std::size_t i = 0; i < leading_length; ++i) {
        const auto at = static_cast<std::ptrdiff_t>(i);
        if (prefix[i] == '\0') {
            return {Reason::kWrongPrefix, at,
                    "the leading part is longer than the prefix \"" + std::string(prefix) + "\": byte " +
                        std::to_string(i) + " (" + ByteName(spec[i]) + ") is past its end"};
        }
        if (spec[i] != prefix[i]) {
            return {Reason::kWrongPrefix, at,
                    "byte " + std::to_string(i) + " of the leading part is " + ByteName(spec[i]) +
                        " where the prefix \"" + std::string(prefix) + "\" has " + ByteName(prefix[i])};
        }
    }
    if (color.format == OMBEL_FORMAT_CIEXYZ) {
        return ExplainY(color.components.XYZ.Y);
    }
    return ExplainScans(spec, leading_length + 1);
}

IgnoredText FindIgnoredText(const char *spec, std::size_t length, double third) {
    const char *const colon = static_cast<const char *>(std::memchr(spec, ':', length));
    if (colon == nullptr) {
        return {length, false, false, false};
    }
    const std::size_t values_index = static_cast<std::size_t>(colon + 1 - spec);
    const platform::Radix sign = platform::CurrentRadix();
    IgnoredText ignored{length, false, false, false};
    if (ThirdNumberEndsTheText(colon + 1, spec + length, sign.length == 1 ? sign.text[0] : '\0', third,
                               &ignored.no_space_before_numbers)) {
        return ignored;
    }
    // The parser reads the string itself first, and its copy only when that
    // does not give three numbers.
    ignored.no_space_before_numbers = false;
    std::string copy;
    const char *text = spec;
    const char *end = EndOfThirdNumber(text + values_index);
    if (end == nullptr) {
        copy = WithDecimalSignsExchanged(spec);
        text = copy.c_str();
        end = EndOfThirdNumber(text + values_index);
        ignored.in_exchanged_copy = true;
        if (end == nullptr) {
            return {length, false, false, false};
        }
    }
    ignored.offset = static_cast<std::size_t>(end - text);
    const bool locale_sign = sign.length == 1 && sign.text[0] == *end;
    ignored.after_foreign_decimal_sign = (*end == '.' || *end == ',') && !locale_sign;
    return ignored;
}

ParseTrace TraceParse(const char *text) {
    ParseTrace parsed;
    parsed.color = MarkedRecord(kFirstMarker);
    parsed.result = OmbelCIEXYZColorSpace.parse(text, &parsed.color);
    parsed.format_written = parsed.color.format == OMBEL_FORMAT_CIEXYZ;
    if (parsed.format_written) {
        return parsed; // all three numbers were read
    }
    bool any_marked = false;
    for (int i = 0; i < 3; ++i) {
        any_marked = any_marked || Holds(parsed.color.components.values[i], kFirstMarker);
    }
    if (!any_marked) {
        return parsed;
    }
    OmbelColor second = MarkedRecord(kSecondMarker);
    OmbelCIEXYZColorSpace.parse(text, &second);
    for (int i = 0; i < 3; ++i) {
        parsed.written[i] = !(Holds(parsed.color.components.values[i], kFirstMarker) &&
                              Holds(second.components.values[i], kSecondMarker));
    }
    return parsed;
}

} // namespace ombel::tool
