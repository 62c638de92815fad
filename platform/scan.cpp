// SPDX-License-Identifier: MIT
// scan.cpp - finds numbers as POSIX formatted input does; convert.h gives
// them their values.
//
// An input item is the longest run of bytes that begins a strtod subject
// sequence; an item that does not complete one ("1e", "0x", "nan(ab") is a
// matching failure. The file reads in the order an item's parts come: the
// character classes, the scan's context, the readers of digits, the parts
// of an item (sign, digits and radix, exponent, hexadecimal, infinity,
// NaN), RecognizeItem that puts them together, then the plain decimal
// path: nearly every number in a color string is an optional sign and
// digits with at most one radix among them, and TryScanPlainDecimal reads
// such a number with the same readers; it refuses any other item, which
// ScanItemInAnyForm reads again from its first byte. Both fill an Item for
// ConvertItem.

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
    const char *start_or_end_; // the text's first byte until it is measured, then its terminator
    bool measured_ = false;
};

// What every reader of one scan shares: the text's end, the locale's radix
// and the radix's first byte ('\0' for a locale without one).
struct ScanContext {
    ScanContext(const char *text, Radix radix) : text_end(text), radix(radix), radix_byte(radix.text[0]) {}
    TextEnd text_end;
    const Radix radix;
    const char radix_byte;
};

// The digit readers. Each reads at item->end, moves it past the digits it
// reads and returns how many it read; each goes on from the mantissa of the
// digits before them, wrapping on overflow: the caller discards a mantissa
// that cannot hold the digits.

// Up to eight digits, one by one. Not forced inline: every compiler here
// inlines it into the plain path, and forced, clang 19 spends 10 more
// instructions on the typical string and gcc 14 -O2 120 more on ps_AF's.
inline std::int64_t ReadDigitsOneByOne(Item *item) {
    const char *p = item->end;
    std::uint64_t mantissa = item->mantissa;
    std::int64_t count = 0;
    for (; count < 8; ++count, ++p) {
        const unsigned digit = static_cast<unsigned char>(*p) - unsigned{'0'};
        if (digit > 9) {
            break;
        }
        mantissa = mantissa * 10 + digit;
    }
    item->end = p;
    item->mantissa = mantissa;
    return count;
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

// How many digits one load reads.
constexpr std::int64_t kDigitsPerLoad = 8;

// 10^(kMantissaDigits - 1): a mantissa at or above it holds kMantissaDigits
// digits, and one more digit would be too many.
constexpr std::uint64_t kFullMantissa = [] {
    std::uint64_t power = 1;
    for (std::int64_t i = 1; i < kMantissaDigits; ++i) {
        power *= 10;
    }
    return power;
}();

// Eight digits in one load, where eight bytes are known to lie before the
// terminator: 8 when all eight are digits, else 0, with nothing read.
// Forced inline: left to itself, clang 19 calls it and the plain path's
// Item leaves its registers (typical string, Release: 306 instructions so,
// 316 without).
[[gnu::always_inline]] inline std::int64_t ReadEightDigits(const ScanContext &context, Item *item) {
    if (!context.text_end.HasEightAt(item->end)) {
        return 0;
    }
    const std::uint64_t chunk = LoadEightBytes(item->end);
    if (NotDigitBytes(chunk) != 0) {
        return 0;
    }
    // With kMantissaDigits significant digits in, any more make too many,
    // and the mantissa goes unused: the rest of a long run is only counted.
    if (item->mantissa < kFullMantissa) {
        item->mantissa = item->mantissa * 100000000u + LanesValue(chunk - kEightZeroDigits);
    }
    item->end += 8;
    return 8;
}

// A whole run of digits: the first eight one by one, as nearly every run
// is shorter; a longer run measures the text and goes on eight at a time
// while eight bytes lie before the terminator, the last few one by one.
std::int64_t ReadDigitRun(ScanContext *context, Item *item) {
    std::int64_t count = ReadDigitsOneByOne(item);
    if (count < 8) {
        return count;
    }
    context->text_end.Measure();
    for (std::int64_t loaded = kDigitsPerLoad; loaded == kDigitsPerLoad; count += loaded) {
        loaded = ReadEightDigits(*context, item);
    }
    return count + ReadDigitsOneByOne(item);
}

// The parts of an item, in the order they come. Each reader starts at
// item->end, where its part does, and moves it on; one that ends the item
// leaves it at the byte after the item, or at the first byte that does not
// continue it, and tells why it stops there.

// An optional '+' or '-'.
inline void ReadSign(Item *item) {
    const char c = *item->end;
    item->negative = c == '-';
    item->end += (c == '-' || c == '+') ? 1 : 0;
}

// Written exponents are held within +-kExponentLimit: beyond it, every
// mantissa the scanner gathers is out of a double's range either way.
constexpr std::int64_t kExponentLimit = 1000000000;

// An exponent letter, an optional sign and at least one decimal digit; the
// value is added to item->exponent. `without_digits` is the problem of an
// exponent that has none.
ItemProblem ReadExponent(ItemProblem without_digits, Item *item) {
    const char *p = item->end + 1;
    const bool negative = *p == '-';
    p += (*p == '-' || *p == '+') ? 1 : 0;
    item->end = p;
    if (!IsDecimalDigit(*p)) {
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

// Whether the `digit_count` digits from `digits` to item.end hold more
// than kMantissaDigits significant ones: leading zeros, and a radix among
// them, do not count.
bool HasTooManyDigits(const ScanContext &context, const char *digits, std::int64_t digit_count, const Item &item) {
    std::int64_t leading_zeros = 0;
    for (const char *q = digits; q != item.end; ++q) {
        if (q == item.radix) {
            q += context.radix.length - 1;
        } else if (*q == '0') {
            ++leading_zeros;
        } else {
            break;
        }
    }
    return digit_count - leading_zeros > kMantissaDigits;
}

// Decimal digits with at most one radix among them, at least one digit,
// then an optional exponent.
ItemProblem ReadDecimal(ScanContext *context, Item *item) {
    const char *const digits = item->end;
    std::int64_t digit_count = ReadDigitRun(context, item);
    const std::size_t radix_bytes = MatchedRadixBytes(item->end, context->radix);
    if (radix_bytes > 0) {
        if (radix_bytes < context->radix.length) {
            item->end += radix_bytes;
            return ItemProblem::kPartialRadix;
        }
        item->radix = item->end;
        item->end += context->radix.length;
        const std::int64_t fraction_digits = ReadDigitRun(context, item);
        item->exponent = -fraction_digits;
        digit_count += fraction_digits;
    }
    if (digit_count == 0) {
        return ItemProblem::kNoDigits;
    }
    if (digit_count > kMantissaDigits) {
        item->too_many_digits = HasTooManyDigits(*context, digits, digit_count, *item);
    }
    if (IsLetter(*item->end, 'e')) {
        return ReadExponent(ItemProblem::kExponentWithoutDigits, item);
    }
    return ItemProblem::kNone;
}

// A run of hexadecimal digits into item->mantissa; each digit of the
// fraction scales the value down by 2^4. Past 53 bits the mantissa is left
// as it is, and marked as not holding the digits. Whether there was a
// digit.
bool ReadHexadecimalDigits(bool fraction, Item *item) {
    // Past this, one more digit could take the mantissa beyond 53 bits.
    constexpr std::uint64_t kRoomForOneMoreDigit = std::uint64_t{1} << 49;
    const char *p = item->end;
    for (int digit = HexDigitValue(*p); digit >= 0; digit = HexDigitValue(*++p)) {
        if (item->mantissa >= kRoomForOneMoreDigit) {
            item->too_many_digits = true;
        } else {
            item->mantissa = item->mantissa * 16 + static_cast<unsigned>(digit);
            item->exponent -= fraction ? 4 : 0;
        }
    }
    const bool any_digit = p != item->end;
    item->end = p;
    return any_digit;
}

// "0x", then hexadecimal digits with at most one radix among them, at
// least one digit, then an optional binary exponent.
ItemProblem ReadHexadecimal(const ScanContext &context, Item *item) {
    item->form = ItemForm::kHexadecimal;
    item->end += 2;
    bool any_digit = ReadHexadecimalDigits(false, item);
    const std::size_t radix_bytes = MatchedRadixBytes(item->end, context.radix);
    if (radix_bytes > 0) {
        if (radix_bytes < context.radix.length) {
            item->end += radix_bytes;
            return ItemProblem::kPartialRadix;
        }
        item->end += context.radix.length;
        any_digit = ReadHexadecimalDigits(true, item) || any_digit;
    }
    if (!any_digit) {
        return ItemProblem::kHexadecimalWithoutDigits;
    }
    if (IsLetter(*item->end, 'p')) {
        return ReadExponent(ItemProblem::kBinaryExponentWithoutDigits, item);
    }
    return ItemProblem::kNone;
}

// "inf" or "infinity"; "infin" begins "infinity" and so is incomplete.
ItemProblem ReadInfinity(Item *item) {
    item->form = ItemForm::kInfinity;
    const std::size_t matched = MatchWord(item->end, "inf");
    item->end += matched;
    if (matched < 3) {
        return ItemProblem::kIncompleteInfinity;
    }
    const std::size_t rest = MatchWord(item->end, "inity");
    item->end += rest;
    return rest == 0 || rest == 5 ? ItemProblem::kNone : ItemProblem::kIncompleteInfinity;
}

// "nan" or "nan(n-char-sequence)".
ItemProblem ReadNan(Item *item) {
    item->form = ItemForm::kNan;
    const std::size_t matched = MatchWord(item->end, "nan");
    item->end += matched;
    if (matched < 3 || *item->end != '(') {
        return matched < 3 ? ItemProblem::kIncompleteNan : ItemProblem::kNone;
    }
    const char *p = item->end + 1;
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

// The item at `begin`, past its white space, in any form, into a fresh
// *item; tells why it stops at item->end.
ItemProblem RecognizeItem(ScanContext *context, const char *begin, Item *item) {
    item->begin = begin;
    item->end = begin;
    if (*begin == '\0') {
        return ItemProblem::kEndOfText;
    }
    ReadSign(item);
    const char *const body = item->end;
    if (body[0] == '0' && IsLetter(body[1], 'x')) {
        return ReadHexadecimal(*context, item);
    }
    if (IsDecimalDigit(*body) || (context->radix.length > 0 && *body == context->radix_byte)) {
        return ReadDecimal(context, item);
    }
    if (IsLetter(*body, 'i')) {
        return ReadInfinity(item);
    }
    if (IsLetter(*body, 'n')) {
        return ReadNan(item);
    }
    return body == begin ? ItemProblem::kNoNumber : ItemProblem::kNoDigits;
}

// White space before an item. Nearly every item has none, and starts with
// a graphic byte; plain spaces are nearly all the white space there is: a
// few go one by one, a long run eight at a time where eight bytes lie
// before the terminator, and only other bytes need IsSpace.
const char *SkipWhiteSpace(ScanContext *context, const char *p) {
    if (*p > ' ' && *p <= '~') {
        return p;
    }
    constexpr std::uint64_t kEightSpaces = 0x2020202020202020u;
    const char *const first = p;
    while (*p == ' ' && p - first < 8) {
        ++p;
    }
    if (p - first == 8) {
        context->text_end.Measure();
        while (context->text_end.HasEightAt(p) && LoadEightBytes(p) == kEightSpaces) {
            p += 8;
        }
    }
    while (IsSpace(*p)) {
        ++p;
    }
    return p;
}

// One "%lf" conversion of the item at `begin`, past its white space, in any
// form, from its first byte: every item that TryScanPlainDecimal refuses.
// Out of line, as the rare way: the plain path's code then keeps to itself.
[[gnu::noinline]] ItemStop ScanItemInAnyForm(ScanContext *context, const char *begin, double *value) {
    Item item;
    const ItemProblem problem = RecognizeItem(context, begin, &item);
    if (problem == ItemProblem::kNone) {
        *value = ConvertItem(item, context->radix);
    }
    return {item.end, problem};
}

// A plain decimal item whose digits are read, up to item->end, into
// *value; false, with *value untouched, when the byte after the digits
// would continue the item (an exponent, a hexadecimal x). Forced inline,
// and called at each of TryScanPlainDecimal's two ends instead of one end
// they share: a short fraction and a long one then each have their own
// conversion, which knows how many digits it holds (clang 14, typical
// string: 311 instructions so, 354 with one shared conversion).
[[gnu::always_inline]] inline bool TryConvertPlainDecimal(const ScanContext &context, std::int64_t fraction_digits,
                                                          Item *item, double *value) {
    item->exponent = -fraction_digits;
    if (static_cast<unsigned char>(*item->end) >= 'A') {
        return false;
    }
    *value = ConvertItem(*item, context.radix);
    return true;
}

// The rest of a plain decimal item, from item->end past its sign, where a
// digit or a radix and a digit stand, into *item and, converted, into
// *value. The plain form: at most seven whole digits, at most one one-byte
// radix, at most kMantissaDigits digits in all, and after them a byte below
// 'A', which no exponent letter and no hexadecimal x is. False, with *value
// untouched, for any other item. Forced inline: its caller's Item then
// stays in registers, and each of the two callers gets its own copy (gcc 12
// Release, typical string: 289 instructions so, 473 without).
[[gnu::always_inline]] inline bool TryScanPlainDecimal(ScanContext *context, Item *item, double *value) {
    const std::int64_t whole_digits = ReadDigitsOneByOne(item);
    if (whole_digits == kDigitsPerLoad) {
        return false;
    }
    std::int64_t fraction_digits = 0;
    if (*item->end == context->radix_byte) {
        // Also the terminator, for a locale without a radix.
        if (context->radix.length != 1) {
            return false;
        }
        item->radix = item->end;
        ++item->end;
        // Once a long fraction has measured the text, a fraction starts
        // with a load where it can.
        fraction_digits = ReadEightDigits(*context, item);
        if (fraction_digits == 0) {
            fraction_digits = ReadDigitsOneByOne(item);
        }
        if (fraction_digits == kDigitsPerLoad) {
            // A long fraction: one more load while the mantissa has room
            // for it, then the rest one by one.
            context->text_end.Measure();
            if (whole_digits + fraction_digits + kDigitsPerLoad <= kMantissaDigits) {
                fraction_digits += ReadEightDigits(*context, item);
            }
            fraction_digits += ReadDigitsOneByOne(item);
            if (whole_digits + fraction_digits > kMantissaDigits) {
                return false;
            }
            return TryConvertPlainDecimal(*context, fraction_digits, item, value);
        }
    }
    return TryConvertPlainDecimal(*context, fraction_digits, item, value);
}

// One "%lf" conversion of the item at p: white space, a sign, then the
// plain path or any form. Out of line: nearly every item starts with a
// digit, and ScanItem takes those itself.
[[gnu::noinline]] ItemStop ScanItemPastSpaceAndSign(ScanContext *context, const char *p, double *value) {
    Item item;
    item.begin = SkipWhiteSpace(context, p);
    item.end = item.begin;
    ReadSign(&item);
    const char *const digits = item.end;
    const bool radix_first = context->radix.length == 1 && digits[0] == context->radix_byte;
    const bool plain_start = IsDecimalDigit(digits[0]) || (radix_first && IsDecimalDigit(digits[1]));
    if (plain_start && TryScanPlainDecimal(context, &item, value)) {
        return {item.end, ItemProblem::kNone};
    }
    return ScanItemInAnyForm(context, item.begin, value);
}

// One "%lf" conversion of the item at p, white space first. An item that
// starts with a digit has no white space or sign to look for, and goes
// straight to the plain path. Not forced inline: forced, clang 19 spends
// 10 more instructions on the typical string, and no gcc fewer.
inline ItemStop ScanItem(ScanContext *context, const char *p, double *value) {
    if (!IsDecimalDigit(*p)) {
        return ScanItemPastSpaceAndSign(context, p, value);
    }
    Item item;
    item.begin = p;
    item.end = p;
    if (TryScanPlainDecimal(context, &item, value)) {
        return {item.end, ItemProblem::kNone};
    }
    return ScanItemInAnyForm(context, p, value);
}

// The length of a radix that is not one byte: nearly always two (ps_AF's
// U+066B), told without strlen (a two-byte radix's parse, gcc 12 Release:
// 795 instructions so, 803 with strlen). Out of line, so that the test for
// one byte stays as short as it was.
[[gnu::noinline]] std::size_t MultiByteRadixLength(const char *text) {
    if (text[0] != '\0' && text[2] == '\0') {
        return 2;
    }
    return std::strlen(text);
}

} // namespace

int ScanSlashedTriple(const char *text, double *first, double *second, double *third, TripleScanEnd *end) {
    ScanContext context(text, CurrentRadix());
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
        const ItemStop item = ScanItem(&context, p, member);
        if (item.problem != ItemProblem::kNone) {
            if (end != nullptr) {
                // Where the item begins, past its white space.
                *end = {SkipWhiteSpace(&context, p), item};
            }
            return converted;
        }
        p = item.at;
        ++converted;
    }
    if (end != nullptr) {
        *end = {p, {p, ItemProblem::kNone}};
    }
    return converted;
}

Radix CurrentRadix() {
    // nl_langinfo reads the calling thread's locale without writing shared
    // state, unlike localeconv.
    const char *const text = nl_langinfo(RADIXCHAR);
    // Nearly every locale's radix is one byte.
    if (text[0] != '\0' && text[1] == '\0') {
        return Radix{text, 1};
    }
    return Radix{text, MultiByteRadixLength(text)};
}

const char *ScanNumber(const char *text, Radix radix, double *value) {
    ScanContext context(text, radix);
    const ItemStop item = ScanItemPastSpaceAndSign(&context, text, value);
    return item.problem == ItemProblem::kNone ? item.at : nullptr;
}

ItemStop DiagnoseItem(const char *text, Radix radix) {
    ScanContext context(text, radix);
    double value;
    return ScanItemPastSpaceAndSign(&context, text, &value);
}

} // namespace ombel::platform
