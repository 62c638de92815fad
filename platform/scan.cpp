// SPDX-License-Identifier: MIT
// scan.cpp - finds numbers as POSIX formatted input does; convert.cpp gives
// them their values.
//
// An input item is the longest run of bytes that begins a strtod subject
// sequence; an item that does not complete one ("1e", "0x", "nan(ab") is a
// matching failure. The file reads in the order an item's parts come: the
// character classes, the readers of digits, the parts of an item (sign,
// digits and radix, exponent, hexadecimal, infinity, NaN), the recognizer
// that puts them together, then the plain decimal path: nearly every number
// in a color string is an optional sign and digits with at most one radix
// among them, and that path reads and converts such a number in one pass
// with the same readers, handing any other item, whole, to the recognizer.
// Both give the converter's one entry, ConvertItem, a complete item.

#include "scan.h"

#include <cctype>
#include <cstdint>
#include <cstring>

#include <langinfo.h>

#include "convert.h"

namespace ombel::platform {
namespace {

// Character classes. Letters are compared in ASCII without regard to case:
// the words a number may spell ("inf", "nan", the exponent letters) are
// ASCII.

bool IsDecimalDigit(char c) { return c >= '0' && c <= '9'; }

// The value of a hexadecimal digit; -1 for any other byte.
int HexDigitValue(char c) {
    if (IsDecimalDigit(c)) {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// Whether c is the ASCII letter `lower` in either case: setting the bit 0x20
// turns each upper case letter into its lower case one, and no other byte
// into a letter.
bool IsLetter(char c, char lower) { return (c | 0x20) == lower; }

// A byte of the n-char-sequence in "nan(n-char-sequence)".
bool IsNanChar(char c) { return IsDecimalDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }

// Every locale classes the six standard white-space characters as white
// space and no graphic ASCII character as such, so only the other bytes
// need the locale's table.
bool IsSpace(char c) {
    if (c > ' ' && c <= '~') {
        return false;
    }
    if (c == ' ' || (c >= '\t' && c <= '\r')) {
        return true;
    }
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

// How many leading bytes of the radix stand at p: all of them, some of a
// multi-byte radix (an incomplete item), or none. The radix holds no NUL,
// so a mismatch stops the comparison at the string's terminator at the
// latest.
std::size_t MatchedRadixBytes(const char *p, Radix radix) {
    std::size_t i = 0;
    while (i < radix.length && p[i] == radix.text[i]) {
        ++i;
    }
    return i;
}

// How many leading bytes of `word` (lower case ASCII letters) stand at p, in
// any case.
std::size_t MatchWord(const char *p, const char *word) {
    std::size_t i = 0;
    while (word[i] != '\0' && IsLetter(p[i], word[i])) {
        ++i;
    }
    return i;
}

// Where the text ends: measured once, and only when a run of digits or of
// spaces long enough to read eight at a time needs it.
class TextEnd {
public:
    explicit TextEnd(const char *text) : start_or_end_(text) {}

    // The text's terminating NUL, measured on the first call.
    const char *Measure() {
        if (!measured_) {
            start_or_end_ += std::strlen(start_or_end_);
            measured_ = true;
        }
        return start_or_end_;
    }

    // Whether eight bytes at p are known to lie before the terminator.
    bool HasEightAt(const char *p) const { return measured_ && start_or_end_ - p >= 8; }

private:
    // The text's first byte until it is measured, then its terminator: one
    // pointer and a flag, which every compiler keeps in plain registers
    // (two pointers side by side, one compiler packs into a vector
    // register and takes apart again for each number).
    const char *start_or_end_;
    bool measured_ = false;
};

// The two digit readers: one byte at a time, and eight at a time where
// eight bytes are known to lie before the terminator. Both go on from a
// mantissa of the digits before them, wrapping on overflow, and count what
// they read: the caller discards a mantissa that cannot hold the digits.
struct DigitRun {
    const char *end; // the byte after the digits read
    std::uint64_t mantissa;
    std::int64_t digits; // how many were read
};

// Up to eight digits at p, one by one. The count is kept beside the
// pointer, so that where the run stops, how many digits it holds is known
// without working it out again.
DigitRun ReadDigitsOneByOne(const char *p, std::uint64_t mantissa) {
    std::int64_t count = 0;
    for (; count < 8; ++count, ++p) {
        const unsigned digit = static_cast<unsigned char>(*p) - unsigned{'0'};
        if (digit > 9) {
            break;
        }
        mantissa = mantissa * 10 + digit;
    }
    return {p, mantissa, count};
}

// Eight bytes as one word, first byte lowest, whatever the byte order.
std::uint64_t LoadEightBytes(const char *p) {
    std::uint64_t chunk;
    std::memcpy(&chunk, p, sizeof chunk);
    if constexpr (__BYTE_ORDER__ == __ORDER_BIG_ENDIAN__) {
        chunk = __builtin_bswap64(chunk);
    }
    return chunk;
}

constexpr std::uint64_t kEightZeroDigits = 0x3030303030303030u; // "00000000"

// The high bit of each byte of `chunk` that is not a decimal digit, or that
// follows one that is not: subtracting '0' sets it for a byte below '0',
// adding 0x46 for one above '9', and a borrow or carry runs only from such a
// byte to the ones after it.
std::uint64_t NotDigitBytes(std::uint64_t chunk) {
    const std::uint64_t below = chunk - kEightZeroDigits;
    const std::uint64_t above = chunk + 0x4646464646464646u;
    return (below | above) & 0x8080808080808080u;
}

// The value of eight digit values 0 to 9, one a byte, the first byte the
// most significant: into 2-digit lanes, then all four at once, each
// multiplied into place in the high half.
std::uint64_t LanesValue(std::uint64_t lanes) {
    constexpr std::uint64_t kMask = 0x000000FF000000FFu;
    constexpr std::uint64_t kHundredAndMillion = 100 + (std::uint64_t{1000000} << 32);
    constexpr std::uint64_t kOneAndTenThousand = 1 + (std::uint64_t{10000} << 32);
    lanes = lanes * 10 + (lanes >> 8);
    return ((lanes & kMask) * kHundredAndMillion + ((lanes >> 16) & kMask) * kOneAndTenThousand) >> 32;
}

constexpr std::uint64_t kNineteenDigits = 1000000000000000000u; // 10^18

// The digits at p, eight bytes a load while eight lie before `end` and
// all of them are digits: a run's digits up to its last load of eight.
inline DigitRun ReadDigitsEightAtATime(const char *p, const char *end, std::uint64_t mantissa) {
    std::int64_t count = 0;
    for (; end - p >= 8; p += 8, count += 8) {
        const std::uint64_t chunk = LoadEightBytes(p);
        if (NotDigitBytes(chunk) != 0) {
            break;
        }
        // With 19 significant digits in, any more make too many, and the
        // mantissa goes unused: the rest of a long run only needs counting.
        if (mantissa < kNineteenDigits) {
            mantissa = mantissa * 100000000u + LanesValue(chunk - kEightZeroDigits);
        }
    }
    return {p, mantissa, count};
}

// The rest of a run of digits at p: eight at a time to the text's end, the
// last few one by one.
inline DigitRun ReadRestOfRun(const char *p, const char *end, std::uint64_t mantissa) {
    const DigitRun loaded = ReadDigitsEightAtATime(p, end, mantissa);
    const DigitRun rest = ReadDigitsOneByOne(loaded.end, loaded.mantissa);
    return {rest.end, rest.mantissa, loaded.digits + rest.digits};
}

// A run of digits at p: the first eight one by one, as nearly every run
// is shorter, and the rest eight at a time, the text measured only for
// such a run.
inline DigitRun ReadDigitRun(const char *p, TextEnd *text_end, std::uint64_t mantissa) {
    const DigitRun first = ReadDigitsOneByOne(p, mantissa);
    if (first.digits < 8) {
        return first;
    }
    const DigitRun rest = ReadRestOfRun(first.end, text_end->Measure(), first.mantissa);
    return {rest.end, rest.mantissa, first.digits + rest.digits};
}

// The parts of an item, in the order they come. Each reader starts where
// its part does; one that ends the item stores in item->end where the item
// stops (the byte after it, or the first byte that does not continue it)
// and tells why it stops there.

// An optional '+' or '-'.
const char *ReadSign(const char *p, bool *negative) {
    *negative = *p == '-';
    return (*p == '-' || *p == '+') ? p + 1 : p;
}

// Written exponents are held within +-kExponentLimit: beyond it, every
// mantissa the scanner gathers is out of a double's range either way.
constexpr std::int64_t kExponentLimit = 1000000000;

// An exponent letter at p, an optional sign and at least one decimal digit;
// the value is added to item->exponent. `without_digits` is the problem of
// an exponent that has none.
ItemProblem ReadExponent(const char *p, ItemProblem without_digits, Item *item) {
    bool negative = false;
    p = ReadSign(p + 1, &negative);
    if (!IsDecimalDigit(*p)) {
        item->end = p;
        return without_digits;
    }
    std::int64_t value = 0;
    for (; IsDecimalDigit(*p); ++p) {
        if (value < kExponentLimit) {
            value = value * 10 + (*p - '0');
        }
    }
    item->exponent += negative ? -value : value;
    item->end = p;
    return ItemProblem::kNone;
}

// Whether the digits from `digits` to `end` hold more than 19 significant
// ones: leading zeros, and a radix among them, do not count.
bool HasTooManyDigits(const char *digits, const char *end, std::int64_t digit_count, const Item &item, Radix radix) {
    std::int64_t leading_zeros = 0;
    for (const char *q = digits; q != end; ++q) {
        if (q == item.radix) {
            q += radix.length - 1;
        } else if (*q == '0') {
            ++leading_zeros;
        } else {
            break;
        }
    }
    return digit_count - leading_zeros > kMantissaDigits;
}

// A decimal item after its digits, which start at `digits` and end at p:
// whether the mantissa holds them, then an optional exponent.
ItemProblem FinishDecimal(const char *digits, const char *p, std::int64_t digit_count, Radix radix, Item *item) {
    if (digit_count > kMantissaDigits) {
        item->too_many_digits = HasTooManyDigits(digits, p, digit_count, *item, radix);
    }
    if (IsLetter(*p, 'e')) {
        return ReadExponent(p, ItemProblem::kExponentWithoutDigits, item);
    }
    item->end = p;
    return ItemProblem::kNone;
}

// Decimal digits with at most one radix among them, at least one digit,
// then an optional exponent.
ItemProblem ReadDecimal(const char *p, Radix radix, TextEnd *text_end, Item *item) {
    const char *const digits = p;
    const DigitRun whole = ReadDigitRun(p, text_end, 0);
    p = whole.end;
    item->mantissa = whole.mantissa;
    std::int64_t digit_count = whole.digits;
    const std::size_t radix_bytes = MatchedRadixBytes(p, radix);
    if (radix_bytes > 0) {
        if (radix_bytes < radix.length) {
            item->end = p + radix_bytes;
            return ItemProblem::kPartialRadix;
        }
        item->radix = p;
        p += radix.length;
        const char *const fraction = p;
        const DigitRun run = ReadDigitRun(fraction, text_end, item->mantissa);
        p = run.end;
        item->mantissa = run.mantissa;
        item->exponent = -run.digits;
        digit_count += run.digits;
    }
    if (digit_count == 0) {
        item->end = p;
        return ItemProblem::kNoDigits;
    }
    return FinishDecimal(digits, p, digit_count, radix, item);
}

// A run of hexadecimal digits into item->mantissa; each digit of the
// fraction scales the value down by 2^4. Past 53 bits the mantissa is left
// as it is, and marked as not holding the digits.
const char *ReadHexadecimalDigits(const char *p, bool fraction, Item *item) {
    // Past this, one more digit could take the mantissa beyond 53 bits.
    constexpr std::uint64_t kRoomForOneMoreDigit = std::uint64_t{1} << 49;
    for (int digit = HexDigitValue(*p); digit >= 0; digit = HexDigitValue(*++p)) {
        if (item->mantissa >= kRoomForOneMoreDigit) {
            item->too_many_digits = true;
        } else {
            item->mantissa = item->mantissa * 16 + static_cast<unsigned>(digit);
            item->exponent -= fraction ? 4 : 0;
        }
    }
    return p;
}

// "0x", then hexadecimal digits with at most one radix among them, at
// least one digit, then an optional binary exponent.
ItemProblem ReadHexadecimal(const char *p, Radix radix, Item *item) {
    item->form = ItemForm::kHexadecimal;
    const char *const digits = p + 2;
    p = ReadHexadecimalDigits(digits, false, item);
    bool any_digit = p != digits;
    const std::size_t radix_bytes = MatchedRadixBytes(p, radix);
    if (radix_bytes > 0) {
        if (radix_bytes < radix.length) {
            item->end = p + radix_bytes;
            return ItemProblem::kPartialRadix;
        }
        const char *const fraction = p + radix.length;
        p = ReadHexadecimalDigits(fraction, true, item);
        any_digit = any_digit || p != fraction;
    }
    if (!any_digit) {
        item->end = p;
        return ItemProblem::kHexadecimalWithoutDigits;
    }
    if (IsLetter(*p, 'p')) {
        return ReadExponent(p, ItemProblem::kBinaryExponentWithoutDigits, item);
    }
    item->end = p;
    return ItemProblem::kNone;
}

// "inf" or "infinity"; "infin" begins "infinity" and so is incomplete.
ItemProblem ReadInfinity(const char *p, Item *item) {
    item->form = ItemForm::kInfinity;
    const std::size_t matched = MatchWord(p, "inf");
    if (matched < 3) {
        item->end = p + matched;
        return ItemProblem::kIncompleteInfinity;
    }
    p += 3;
    const std::size_t rest = MatchWord(p, "inity");
    item->end = p + rest;
    return rest == 0 || rest == 5 ? ItemProblem::kNone : ItemProblem::kIncompleteInfinity;
}

// "nan" or "nan(n-char-sequence)".
ItemProblem ReadNan(const char *p, Item *item) {
    item->form = ItemForm::kNan;
    const std::size_t matched = MatchWord(p, "nan");
    if (matched < 3) {
        item->end = p + matched;
        return ItemProblem::kIncompleteNan;
    }
    p += 3;
    if (*p != '(') {
        item->end = p;
        return ItemProblem::kNone;
    }
    ++p;
    while (IsNanChar(*p)) {
        ++p;
    }
    if (*p != ')') {
        item->end = p;
        return ItemProblem::kIncompleteNan;
    }
    item->end = p + 1;
    return ItemProblem::kNone;
}

// The recognizer: the item at p, past its white space, in any form. Fills
// *item and tells why it stops at item->end.
ItemProblem Recognize(const char *p, Radix radix, TextEnd *text_end, Item *item) {
    item->begin = p;
    if (*p == '\0') {
        item->end = p;
        return ItemProblem::kEndOfText;
    }
    const char *const body = ReadSign(p, &item->negative);
    if (body[0] == '0' && IsLetter(body[1], 'x')) {
        return ReadHexadecimal(body, radix, item);
    }
    if (IsDecimalDigit(*body) || (radix.length > 0 && *body == radix.text[0])) {
        return ReadDecimal(body, radix, text_end, item);
    }
    if (IsLetter(*body, 'i')) {
        return ReadInfinity(body, item);
    }
    if (IsLetter(*body, 'n')) {
        return ReadNan(body, item);
    }
    item->end = body;
    return body == p ? ItemProblem::kNoNumber : ItemProblem::kNoDigits;
}

// White space before an item. Plain spaces are nearly all there is: a
// few go one by one, a long run eight at a time where eight bytes lie
// before the terminator, and only other bytes need IsSpace.
const char *SkipLongSpaceRun(const char *p, TextEnd *text_end) {
    constexpr std::uint64_t kEightSpaces = 0x2020202020202020u;
    const char *const end = text_end->Measure();
    while (end - p >= 8) {
        std::uint64_t chunk;
        std::memcpy(&chunk, p, sizeof chunk);
        if (chunk != kEightSpaces) {
            break;
        }
        p += 8;
    }
    while (*p == ' ') {
        ++p;
    }
    return p;
}

const char *SkipWhiteSpace(const char *p, TextEnd *text_end) {
    if (*p == ' ') {
        int count = 0;
        while (count < 8 && *p == ' ') {
            ++p;
            ++count;
        }
        if (count == 8) {
            p = SkipLongSpaceRun(p, text_end);
        }
    }
    while (IsSpace(*p)) {
        ++p;
    }
    return p;
}

// Nearly every item starts with a graphic byte, and so without white space
// before it.
inline const char *SkipSpace(const char *p, TextEnd *text_end) {
    if (*p > ' ' && *p <= '~') {
        return p;
    }
    return SkipWhiteSpace(p, text_end);
}

// What the items of one scan share: the radix and the text's end.
struct ScanContext {
    ScanContext(const char *text, Radix radix) : radix(radix), text_end(text) {}
    const Radix radix;
    TextEnd text_end;
};

// One "%lf" conversion by the recognizer, of the item at `begin`, past its
// white space: every item that is not of the plain form, read again from
// its first byte.
const char *ScanRecognized(const char *begin, ScanContext *context, double *value) {
    Item item;
    if (Recognize(begin, context->radix, &context->text_end, &item) != ItemProblem::kNone) {
        return nullptr;
    }
    *value = ConvertItem(item, context->radix);
    return item.end;
}

// The converter's one entry for a complete plain item.
inline double ConvertPlain(const char *begin, const char *radix, const char *end, bool negative, std::uint64_t mantissa,
                           std::int64_t exponent, Radix locale_radix) {
    Item item;
    item.negative = negative;
    item.begin = begin;
    item.end = end;
    item.radix = radix;
    item.mantissa = mantissa;
    item.exponent = exponent;
    return ConvertItem(item, locale_radix);
}

// The plain decimal path, for the item at `begin`, past its white space,
// whose digits start at `digits`, after its sign: nearly every number in a
// color string is an optional sign, digits, at most one one-byte radix
// `radix_byte` and digits, with at most 19 digits and at most seven before
// the radix. Such an item is read and converted here in one pass: up to
// eight digits one by one, a longer fraction eight at a time, where the
// text's end is known, for as long as the mantissa holds them. Any other
// item (an exponent, more digits, a long whole part, an x after the digits,
// no digit at all) takes the path's one way out: the whole item, from its
// first byte, to the recognizer. Returns the end of the item, with its
// value in *value, or nullptr, with *value untouched, when the item is not
// a number. Forced inline: the three numbers' paths are then written out
// in the scan, with nothing carried from one to the next.
[[gnu::always_inline]] inline const char *ScanPlain(const char *begin, const char *digits, bool negative,
                                                    char radix_byte, ScanContext *context, double *value) {
    const DigitRun whole = ReadDigitsOneByOne(digits, 0);
    if (whole.digits == 8) {
        return ScanRecognized(begin, context, value);
    }
    const char *p = whole.end;
    const char *radix = nullptr;
    std::uint64_t mantissa = whole.mantissa;
    std::int64_t fraction_digits = 0;
    if (*p == radix_byte) {
        radix = p;
        const char *const fraction = p + 1;
        // Once a long fraction has measured the text, a fraction starts
        // eight at a time where it can.
        DigitRun run{fraction, mantissa, 0};
        if (context->text_end.HasEightAt(fraction)) {
            run = ReadDigitsEightAtATime(fraction, fraction + 8, mantissa);
        }
        if (run.digits == 0) {
            run = ReadDigitsOneByOne(fraction, mantissa);
        }
        if (run.digits == 8) {
            // A long fraction: the rest eight at a time while the mantissa
            // has room for eight more, then up to eight one by one; a
            // longer one stops past 19 digits, for the recognizer.
            const char *const end = context->text_end.Measure();
            const bool room_for_eight = whole.digits + 8 <= kMantissaDigits - 8;
            const DigitRun loaded = ReadDigitsEightAtATime(
                run.end, room_for_eight && end - run.end >= 8 ? run.end + 8 : run.end, run.mantissa);
            const DigitRun rest = ReadDigitsOneByOne(loaded.end, loaded.mantissa);
            fraction_digits = 8 + loaded.digits + rest.digits;
            if (whole.digits + fraction_digits > kMantissaDigits || static_cast<unsigned char>(*rest.end) >= 'A') {
                return ScanRecognized(begin, context, value);
            }
            *value = ConvertPlain(begin, radix, rest.end, negative, rest.mantissa, -fraction_digits, context->radix);
            return rest.end;
        }
        p = run.end;
        mantissa = run.mantissa;
        fraction_digits = run.digits;
    }
    // A letter after the digits, an exponent's e or a hexadecimal x among
    // them, is rare enough that any byte from 'A' up goes to the
    // recognizer, in one test.
    const std::int64_t digit_count = whole.digits + fraction_digits;
    if (digit_count == 0 || static_cast<unsigned char>(*p) >= 'A') {
        return ScanRecognized(begin, context, value);
    }
    *value = ConvertPlain(begin, radix, p, negative, mantissa, -fraction_digits, context->radix);
    return p;
}

// One "%lf" conversion of the item at p, white space first: the way in
// for an item that does not start with a digit (white space, a sign, a
// radix first, another form) or for a radix of more than one byte.
const char *ScanItem(const char *p, char radix_byte, ScanContext *context, double *value) {
    const char *const begin = SkipSpace(p, &context->text_end);
    bool negative = false;
    const char *const digits = ReadSign(begin, &negative);
    if (radix_byte != '\0' && (IsDecimalDigit(*digits) || *digits == radix_byte)) {
        return ScanPlain(begin, digits, negative, radix_byte, context, value);
    }
    return ScanRecognized(begin, context, value);
}

} // namespace

int ScanSlashedTriple(const char *text, double *first, double *second, double *third, TripleScanEnd *end) {
    ScanContext context(text, CurrentRadix());
    const char radix_byte = OneByteRadix(context.radix);
    double *const members[] = {first, second, third};
    const char *p = text;
    int converted = 0;
    // Written out three times, the loop carries no count or member index.
#pragma GCC unroll 3
    for (double *member : members) {
        if (converted > 0) {
            if (*p != '/') {
                break;
            }
            ++p;
        }
        const char *const item_end = radix_byte != '\0' && IsDecimalDigit(*p)
                                         ? ScanPlain(p, p, false, radix_byte, &context, member)
                                         : ScanItem(p, radix_byte, &context, member);
        if (item_end == nullptr) {
            if (end != nullptr) {
                *end = {SkipSpace(p, &context.text_end), false};
            }
            return converted;
        }
        p = item_end;
        ++converted;
    }
    if (end != nullptr) {
        *end = {p, converted < 3};
    }
    return converted;
}

Radix CurrentRadix() {
    // nl_langinfo reads the calling thread's locale without writing shared
    // state, unlike localeconv.
    const char *const text = nl_langinfo(RADIXCHAR);
    // Nearly every locale's radix is one byte.
    return Radix{text, (text[0] != '\0' && text[1] == '\0') ? 1 : std::strlen(text)};
}

const char *ScanNumber(const char *text, Radix radix, double *value) {
    ScanContext context(text, radix);
    return ScanItem(text, OneByteRadix(radix), &context, value);
}

bool IsPlainDecimal(const char *text, const char *end, char radix, bool *has_radix) {
    bool negative = false;
    const char *const digits = ReadSign(text, &negative);
    const char *p = ReadRestOfRun(digits, end, 0).end;
    *has_radix = false;
    if (p == digits) {
        return false;
    }
    if (p != end && radix != '\0' && *p == radix) {
        *has_radix = true;
        p = ReadRestOfRun(p + 1, end, 0).end;
    }
    return p == end;
}

ItemDiagnosis DiagnoseItem(const char *text, Radix radix) {
    TextEnd text_end(text);
    Item item;
    const ItemProblem problem = Recognize(SkipSpace(text, &text_end), radix, &text_end, &item);
    return {problem, item.end};
}

} // namespace ombel::platform
