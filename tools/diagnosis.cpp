// SPDX-License-Identifier: MIT
// diagnosis.cpp - the traced parse, and the module's account of a failed
// walk in words: the colon, the leading part, the direct scan, the
// exchanged copy, Y.
#include "diagnosis.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "XYZ_rules.h"
#include "hex.h"
#include "output.h"
#include "scan.h"
#include "unicode_names.h"

namespace ombel::tool {

ParseTrace TraceParse(const char *spec) {
    ParseTrace parsed;
    parsed.result = xyz::ParseWithTrace(spec, &parsed.color, &parsed.walk);
    return parsed;
}

namespace {

using platform::ItemProblem;

using xyz::kHighestY;
using xyz::kLowestY;

// A number as the columns write it.
std::string Number(double value) {
    char buffer[kNumberRoom];
    return std::string(buffer, PutNumber(buffer, value));
}

// A bound as the messages write it, in full: -0.00001 rather than -1e-05.
std::string Bound(double value) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    return std::string(buffer, result.ptr);
}

// The character above ASCII that begins at `at`, in NUL-terminated text,
// when it is well-formed UTF-8; its code point in *code.
bool CharacterAt(const char *at, unsigned *code) {
    const auto *const s = reinterpret_cast<const unsigned char *>(at);
    return *s >= 0x80 && Utf8Sequence(s, s + strnlen(at, 4), code) != 0;
}

// A character above ASCII for a message: by name, then what it does where it
// is hidden, or the ASCII character it looks like where it looks like one.
std::string CharacterWords(unsigned code) {
    std::string words = CharacterName(code);
    const char look_alike = LooksLike(code);
    if (look_alike != '\0') {
        words += std::string(", which looks like '") + look_alike + "' but is not one";
    }
    return words;
}

// Whether ByteName of `at` ends in a clause set off by a comma, which the
// sentence around it must close with one.
bool NamedWithClause(const char *at) {
    unsigned code = 0;
    return CharacterAt(at, &code) && (IsHidden(code) || LooksLike(code) != '\0');
}

// The byte at `at`, in NUL-terminated text, as a reader can see it: 'c', a
// character above ASCII by name (U+2212 MINUS SIGN, which looks like '-' but
// is not one; U+200B ZERO WIDTH SPACE, invisible), byte 0xNN outside UTF-8,
// or the end of the string.
std::string ByteName(const char *at) {
    const char c = *at;
    if (c == '\0') {
        return "the end of the string";
    }
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= ' ' && byte < 0x7F) {
        return std::string("'") + c + "'";
    }
    unsigned code = 0;
    if (CharacterAt(at, &code)) {
        return CharacterWords(code);
    }
    char digits[2];
    PutHexByte(digits, byte);
    return "byte 0x" + std::string(digits, sizeof digits);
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

// Where one scan of the value part stopped, and why, in words.
struct ExplainedStop {
    int converted = 0;
    std::ptrdiff_t offset = 0; // into the whole string
    std::string stop_name;     // the byte there, in the text the scan read, named
    std::string why;
};

// From the scan's own account: where it stopped and why, and the byte
// there as it read it. The exchange changes only '.' and ',', so every
// other byte the exchanged scan read is the string's own.
ExplainedStop ExplainStop(const xyz::ScanTrace &scan, const char *spec) {
    ExplainedStop end;
    end.converted = scan.converted;
    const char *const at = spec + scan.item_stop;
    const char exchanged[] = {scan.stop_byte, '\0'};
    const char *const stop = scan.stop_byte == *at ? at : exchanged;
    if (scan.wanted_slash) {
        const std::string after = "after the " + Ordinal(scan.converted - 1) + " number";
        if (*stop == '\0') {
            end.why = "the string ends " + after;
        } else if (xyz::IsExchangedRadix(*stop)) {
            end.why = "the " + Ordinal(scan.converted - 1) + " number ends at " + ByteName(stop) +
                      ", a decimal sign the locale does not use";
        } else {
            end.why = "'/' wanted " + after + ", found " + ByteName(stop);
        }
    } else {
        end.why = "the " + Ordinal(scan.converted) + " number: " + ProblemText(scan.problem);
    }
    end.offset = static_cast<std::ptrdiff_t>(scan.item_stop);
    end.stop_name = ByteName(stop);
    return end;
}

std::string Describe(const ExplainedStop &end) {
    return "read " + std::to_string(end.converted) + ", stopped at byte " + std::to_string(end.offset) + " (" +
           end.stop_name + "): " + end.why;
}

// Whether the value part holds both decimal signs.
bool MixesDecimalSigns(std::string_view values) {
    const auto sign = std::find_if(values.begin(), values.end(), xyz::IsExchangedRadix);
    return sign != values.end() && std::any_of(sign + 1, values.end(), [first = *sign](char c) {
               return xyz::IsExchangedRadix(c) && c != first;
           });
}

// Whether the value part separates its numbers by ',' rather than '/': it
// holds no '/' and two ',' or more, which a single decimal sign cannot be.
bool CommasSeparate(std::string_view values) {
    return values.find('/') == std::string_view::npos && std::count(values.begin(), values.end(), ',') >= 2;
}

Diagnosis ExplainScans(const char *spec, const xyz::Trace &walk) {
    const ExplainedStop direct = ExplainStop(walk.direct, spec);
    if (walk.copy == xyz::CopyOutcome::kAllocationFailed) {
        return {Reason::kCopyFailed, direct.offset,
                "the direct scan " + Describe(direct) +
                    "; the copy with '.' and ',' exchanged, which the parse scans next, could not be made (out of "
                    "memory)"};
    }
    const ExplainedStop exchanged = ExplainStop(walk.exchanged, spec);

    const bool exchanged_went_further = exchanged.converted > direct.converted;
    const int most = exchanged_went_further ? exchanged.converted : direct.converted;
    const std::string direct_stop = Describe(direct);
    const std::string exchanged_stop = Describe(exchanged);
    std::string message = "read " + std::to_string(most) + " of 3 numbers; ";
    // Where the exchange changed nothing before the stop, both scans end
    // alike: one sentence for both.
    message += direct_stop == exchanged_stop
                   ? "the direct scan and the copy with '.' and ',' exchanged both " + direct_stop
                   : "the direct scan " + direct_stop + "; the copy with '.' and ',' exchanged " + exchanged_stop;
    const std::string_view values = spec + walk.leading_stop + 1;
    if (CommasSeparate(values)) {
        message += "; ',' stands where '/' should separate the numbers";
    } else if (MixesDecimalSigns(values)) {
        message += "; the numbers mix '.' and ',' as decimal signs";
    }
    return {Reason::kScanFailed, exchanged_went_further ? exchanged.offset : direct.offset, message};
}

// Y failed the validity test; the bounds are named in the words only.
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
        case Reason::kLineTooLong:
            return "line-too-long";
        case Reason::kIgnoredText:
            return "ignored-text";
    }
    return "";
}

Diagnosis Diagnose(const char *spec, const ParseTrace &parse) {
    const xyz::Trace &walk = parse.walk;
    const std::size_t at = walk.leading_stop;
    const std::string prefix = OmbelCIEXYZColorSpace.prefix;
    switch (walk.leading_part) {
        case xyz::LeadingPartEnd::kNoColon:
            return {Reason::kNoColon, Diagnosis::kNoOffset, "no ':' follows a leading part"};
        case xyz::LeadingPartEnd::kPastPrefix:
            return {Reason::kWrongPrefix, static_cast<std::ptrdiff_t>(at),
                    "the leading part is longer than the prefix \"" + prefix + "\": byte " + std::to_string(at) + " (" +
                        ByteName(spec + at) + ") is past its end"};
        case xyz::LeadingPartEnd::kDiffers: {
            const char *const where = NamedWithClause(spec + at) ? ", where" : " where";
            return {Reason::kWrongPrefix, static_cast<std::ptrdiff_t>(at),
                    "byte " + std::to_string(at) + " of the leading part is " + ByteName(spec + at) + where +
                        " the prefix \"" + prefix + "\" has " + ByteName(prefix.c_str() + at)};
        }
        case xyz::LeadingPartEnd::kAgrees:
            break;
    }
    if (walk.numbers != xyz::Scan::kNone) {
        return ExplainY(parse.color.components.XYZ.Y);
    }
    return ExplainScans(spec, walk);
}

IgnoredText FindIgnoredText(std::size_t length, const ParseTrace &parse) {
    const xyz::Trace &walk = parse.walk;
    IgnoredText ignored{length, false, false};
    const bool exchanged = walk.numbers == xyz::Scan::kExchanged;
    const std::size_t stop = exchanged ? walk.exchanged.stop : walk.direct.stop;
    if (walk.numbers == xyz::Scan::kNone || stop >= length) {
        return ignored;
    }
    // The first ignored byte as the scan that read the numbers saw it: a
    // scan that read all three keeps the byte it stopped at.
    const char first = exchanged ? walk.exchanged.stop_byte : walk.direct.stop_byte;
    ignored.offset = stop;
    ignored.in_exchanged_copy = exchanged;
    ignored.after_foreign_decimal_sign =
        xyz::IsExchangedRadix(first) && first != platform::OneByteRadix(platform::CurrentRadix());
    return ignored;
}

std::string NameDeceptiveCharacters(std::string_view text) {
    // A few names say what is wrong; a long text's every one would bury it.
    constexpr std::size_t kMostNamed = 4;
    const auto *s = reinterpret_cast<const unsigned char *>(text.data());
    const auto *const end = s + text.size();
    std::vector<unsigned> named;
    bool more = false;
    while (s != end) {
        unsigned code = 0;
        const std::size_t length = *s < 0x80 ? 0 : Utf8Sequence(s, end, &code);
        s += length == 0 ? 1 : length;
        if (length == 0 || (!IsHidden(code) && LooksLike(code) == '\0') ||
            std::find(named.begin(), named.end(), code) != named.end()) {
            continue;
        }
        if (named.size() == kMostNamed) {
            more = true;
            break;
        }
        named.push_back(code);
    }
    std::string words;
    for (const unsigned code : named) {
        words += (words.empty() ? "" : "; ") + CharacterWords(code);
    }
    return more ? words + "; and more" : words;
}

} // namespace ombel::tool
