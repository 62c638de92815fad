// SPDX-License-Identifier: MIT
// unicode_names.cpp - the classes, names and look-alikes of characters, as
// ICU's copy of Unicode's character database has them.
#include "unicode_names.h"

#include <cstdio>

#include <unicode/uchar.h>
#include <unicode/unorm2.h>
#include <unicode/uspoof.h>
#include <unicode/utf16.h>

namespace ombel::tool {
namespace {

bool Failed(UErrorCode status) { return U_FAILURE(status) != 0; }

// The least code point that is hidden: U+00AD SOFT HYPHEN. Nearly every
// character the tool meets is below it, and needs no look-up.
constexpr unsigned kFirstHidden = 0xAD;

bool ReordersText(unsigned code) {
    const auto c = static_cast<UChar32>(code);
    return u_hasBinaryProperty(c, UCHAR_BIDI_CONTROL) != 0;
}

bool BreaksLine(unsigned code) {
    const int type = u_charType(static_cast<UChar32>(code));
    return type == U_LINE_SEPARATOR || type == U_PARAGRAPH_SEPARATOR;
}

// What a character without a name is.
const char *Nameless(unsigned code) {
    switch (u_charType(static_cast<UChar32>(code))) {
        case U_CONTROL_CHAR:
            return "a control character";
        case U_PRIVATE_USE_CHAR:
            return "a private-use character";
        case U_UNASSIGNED:
            return "a reserved code point";
        default:
            return "a character without a name";
    }
}

// The checker of confusable characters, opened on first use: opening it
// reads Unicode's confusables, which only a message about a character
// above ASCII needs. It is only read after, from any thread.
class SpoofChecker {
public:
    SpoofChecker() {
        UErrorCode status = U_ZERO_ERROR;
        checker_ = uspoof_open(&status);
        if (Failed(status)) {
            uspoof_close(checker_);
            checker_ = nullptr;
        }
    }
    ~SpoofChecker() { uspoof_close(checker_); }
    SpoofChecker(const SpoofChecker &) = delete;
    SpoofChecker &operator=(const SpoofChecker &) = delete;

    // The skeleton of one character, as UTF-16 in `skeleton`; its length,
    // or 0 where it cannot be had.
    int Skeleton(const UChar *text, int length, UChar *skeleton, int room) const {
        if (checker_ == nullptr) {
            return 0;
        }
        UErrorCode status = U_ZERO_ERROR;
        const int written = uspoof_getSkeleton(checker_, 0, text, length, skeleton, room, &status);
        return Failed(status) ? 0 : written;
    }

private:
    USpoofChecker *checker_ = nullptr;
};

const SpoofChecker &Checker() {
    static const SpoofChecker checker;
    return checker;
}

// The printable ASCII character that UTF-16 text of `length` units is, or
// '\0'.
char AsOneAscii(const UChar *text, int length) {
    return length == 1 && text[0] >= 0x20 && text[0] < 0x7F ? static_cast<char>(text[0]) : '\0';
}

} // namespace

bool IsHidden(unsigned code) {
    if (code < kFirstHidden || code > 0x10FFFF) {
        return false;
    }
    const auto c = static_cast<UChar32>(code);
    if (u_hasBinaryProperty(c, UCHAR_DEFAULT_IGNORABLE_CODE_POINT) != 0 || BreaksLine(code)) {
        return true;
    }
    return u_charType(c) == U_FORMAT_CHAR && u_hasBinaryProperty(c, UCHAR_PREPENDED_CONCATENATION_MARK) == 0;
}

std::string CharacterName(unsigned code) {
    char point[16];
    std::snprintf(point, sizeof point, "U+%04X", code);
    std::string words = point;
    char name[128];
    UErrorCode status = U_ZERO_ERROR;
    const int length =
        u_charName(static_cast<UChar32>(code), U_UNICODE_CHAR_NAME, name, static_cast<int>(sizeof name), &status);
    if (!Failed(status) && length > 0 && length < static_cast<int>(sizeof name)) {
        words += " " + std::string(name, static_cast<std::size_t>(length));
    } else {
        words += std::string(", ") + Nameless(code);
    }
    if (!IsHidden(code)) {
        return words;
    }
    if (BreaksLine(code)) {
        return words + ", breaks the line";
    }
    return words + (ReordersText(code) ? ", invisible, reorders text" : ", invisible");
}

char LooksLike(unsigned code) {
    if (code < 0x80 || code > 0x10FFFF || IsHidden(code)) {
        return '\0';
    }
    UChar text[2];
    int length = 0;
    U16_APPEND_UNSAFE(text, length, static_cast<UChar32>(code));
    // Fullwidth and mathematical digits fold to ASCII digits under NFKC,
    // where the confusables keep some of them apart.
    UChar folded[8];
    UErrorCode status = U_ZERO_ERROR;
    const UNormalizer2 *const nfkc = unorm2_getNFKCInstance(&status);
    if (!Failed(status)) {
        const int written = unorm2_normalize(nfkc, text, length, folded, 8, &status);
        if (!Failed(status) && AsOneAscii(folded, written) != '\0') {
            return AsOneAscii(folded, written);
        }
    }
    UChar skeleton[8];
    return AsOneAscii(skeleton, Checker().Skeleton(text, length, skeleton, 8));
}

} // namespace ombel::tool
