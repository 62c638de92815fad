// SPDX-License-Identifier: MIT
// hidden_characters.cpp - the hidden characters, as Unicode's character
// database lists them, with their names.
#include "hidden_characters.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <iterator>

namespace ombel::tool {
namespace {

// What a hidden character does where it stands.
enum class Effect : std::uint8_t {
    kInvisible,  // nothing shows
    kReorders,   // nothing shows, and the text around it changes direction
    kBreaksLine, // the line ends there
};

// Code points from `first` to `last`, and how a message names one: by its
// own name; by the name of a numbered range and its number
// ("VARIATION SELECTOR-1"); or, for a range without names worth a table,
// by what its members are ("a tag character").
struct HiddenRange {
    unsigned first;
    unsigned last;
    const char *name;       // a character's name, or the shared part of a numbered one
    const char *what;       // what the members of a range without names are
    unsigned numbered_from; // the number of `first`, for a numbered range
    Effect effect;
};

constexpr HiddenRange Named(unsigned code, const char *name, Effect effect = Effect::kInvisible) {
    return {code, code, name, nullptr, 0, effect};
}

constexpr HiddenRange Numbered(unsigned first, unsigned last, const char *name, unsigned number_of_first) {
    return {first, last, name, nullptr, number_of_first, Effect::kInvisible};
}

constexpr HiddenRange Described(unsigned first, unsigned last, const char *what) {
    return {first, last, nullptr, what, 0, Effect::kInvisible};
}

// Default-ignorable code points that are not assigned yet: a renderer
// already shows them as nothing.
constexpr const char kReserved[] = "a reserved code point";

// In order of code point, without overlaps.
constexpr HiddenRange kHidden[] = {
    Named(0x00AD, "SOFT HYPHEN"),
    Named(0x034F, "COMBINING GRAPHEME JOINER"),
    Named(0x061C, "ARABIC LETTER MARK", Effect::kReorders),
    Named(0x115F, "HANGUL CHOSEONG FILLER"),
    Named(0x1160, "HANGUL JUNGSEONG FILLER"),
    Named(0x17B4, "KHMER VOWEL INHERENT AQ"),
    Named(0x17B5, "KHMER VOWEL INHERENT AA"),
    Named(0x180B, "MONGOLIAN FREE VARIATION SELECTOR ONE"),
    Named(0x180C, "MONGOLIAN FREE VARIATION SELECTOR TWO"),
    Named(0x180D, "MONGOLIAN FREE VARIATION SELECTOR THREE"),
    Named(0x180E, "MONGOLIAN VOWEL SEPARATOR"),
    Named(0x180F, "MONGOLIAN FREE VARIATION SELECTOR FOUR"),
    Named(0x200B, "ZERO WIDTH SPACE"),
    Named(0x200C, "ZERO WIDTH NON-JOINER"),
    Named(0x200D, "ZERO WIDTH JOINER"),
    Named(0x200E, "LEFT-TO-RIGHT MARK", Effect::kReorders),
    Named(0x200F, "RIGHT-TO-LEFT MARK", Effect::kReorders),
    Named(0x2028, "LINE SEPARATOR", Effect::kBreaksLine),
    Named(0x2029, "PARAGRAPH SEPARATOR", Effect::kBreaksLine),
    Named(0x202A, "LEFT-TO-RIGHT EMBEDDING", Effect::kReorders),
    Named(0x202B, "RIGHT-TO-LEFT EMBEDDING", Effect::kReorders),
    Named(0x202C, "POP DIRECTIONAL FORMATTING", Effect::kReorders),
    Named(0x202D, "LEFT-TO-RIGHT OVERRIDE", Effect::kReorders),
    Named(0x202E, "RIGHT-TO-LEFT OVERRIDE", Effect::kReorders),
    Named(0x2060, "WORD JOINER"),
    Named(0x2061, "FUNCTION APPLICATION"),
    Named(0x2062, "INVISIBLE TIMES"),
    Named(0x2063, "INVISIBLE SEPARATOR"),
    Named(0x2064, "INVISIBLE PLUS"),
    Described(0x2065, 0x2065, kReserved),
    Named(0x2066, "LEFT-TO-RIGHT ISOLATE", Effect::kReorders),
    Named(0x2067, "RIGHT-TO-LEFT ISOLATE", Effect::kReorders),
    Named(0x2068, "FIRST STRONG ISOLATE", Effect::kReorders),
    Named(0x2069, "POP DIRECTIONAL ISOLATE", Effect::kReorders),
    Named(0x206A, "INHIBIT SYMMETRIC SWAPPING"),
    Named(0x206B, "ACTIVATE SYMMETRIC SWAPPING"),
    Named(0x206C, "INHIBIT ARABIC FORM SHAPING"),
    Named(0x206D, "ACTIVATE ARABIC FORM SHAPING"),
    Named(0x206E, "NATIONAL DIGIT SHAPES"),
    Named(0x206F, "NOMINAL DIGIT SHAPES"),
    Named(0x3164, "HANGUL FILLER"),
    Numbered(0xFE00, 0xFE0F, "VARIATION SELECTOR-", 1),
    Named(0xFEFF, "ZERO WIDTH NO-BREAK SPACE"),
    Named(0xFFA0, "HALFWIDTH HANGUL FILLER"),
    Described(0xFFF0, 0xFFF8, kReserved),
    Named(0xFFF9, "INTERLINEAR ANNOTATION ANCHOR"),
    Named(0xFFFA, "INTERLINEAR ANNOTATION SEPARATOR"),
    Named(0xFFFB, "INTERLINEAR ANNOTATION TERMINATOR"),
    Described(0x13430, 0x1343F, "an Egyptian hieroglyph format control"),
    Named(0x1BCA0, "SHORTHAND FORMAT LETTER OVERLAP"),
    Named(0x1BCA1, "SHORTHAND FORMAT CONTINUING OVERLAP"),
    Named(0x1BCA2, "SHORTHAND FORMAT DOWN STEP"),
    Named(0x1BCA3, "SHORTHAND FORMAT UP STEP"),
    Named(0x1D173, "MUSICAL SYMBOL BEGIN BEAM"),
    Named(0x1D174, "MUSICAL SYMBOL END BEAM"),
    Named(0x1D175, "MUSICAL SYMBOL BEGIN TIE"),
    Named(0x1D176, "MUSICAL SYMBOL END TIE"),
    Named(0x1D177, "MUSICAL SYMBOL BEGIN SLUR"),
    Named(0x1D178, "MUSICAL SYMBOL END SLUR"),
    Named(0x1D179, "MUSICAL SYMBOL BEGIN PHRASE"),
    Named(0x1D17A, "MUSICAL SYMBOL END PHRASE"),
    Described(0xE0000, 0xE0000, kReserved),
    Named(0xE0001, "LANGUAGE TAG"),
    Described(0xE0002, 0xE001F, kReserved),
    Described(0xE0020, 0xE007F, "a tag character"),
    Described(0xE0080, 0xE00FF, kReserved),
    Numbered(0xE0100, 0xE01EF, "VARIATION SELECTOR-", 17),
    Described(0xE01F0, 0xE0FFF, kReserved),
};

// The least code point that is hidden: U+00AD SOFT HYPHEN. Nearly every
// character is below it, and needs no search.
constexpr unsigned kFirstHidden = 0xAD;

const HiddenRange *Find(unsigned code) {
    if (code < kFirstHidden) {
        return nullptr;
    }
    const auto *const after = std::upper_bound(std::begin(kHidden), std::end(kHidden), code,
                                               [](unsigned c, const HiddenRange &range) { return c < range.first; });
    if (after == std::begin(kHidden) || code > std::prev(after)->last) {
        return nullptr;
    }
    return std::prev(after);
}

const char *EffectWords(Effect effect) {
    switch (effect) {
        case Effect::kInvisible:
            return "invisible";
        case Effect::kReorders:
            return "invisible, reorders text";
        case Effect::kBreaksLine:
            return "breaks the line";
    }
    return "";
}

} // namespace

bool IsHidden(unsigned code) { return Find(code) != nullptr; }

std::string HiddenCharacterName(unsigned code) {
    const HiddenRange *const range = Find(code);
    if (range == nullptr) {
        return "";
    }
    char point[16];
    std::snprintf(point, sizeof point, "U+%04X", code);
    std::string name = point;
    if (range->what != nullptr) {
        name += std::string(", ") + range->what;
    } else if (range->numbered_from != 0) {
        name += std::string(" ") + range->name + std::to_string(code - range->first + range->numbered_from);
    } else {
        name += std::string(" ") + range->name;
    }
    return name + ", " + EffectWords(range->effect);
}

} // namespace ombel::tool
