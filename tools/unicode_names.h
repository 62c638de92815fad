// SPDX-License-Identifier: MIT
// unicode_names.h - what Unicode itself says of a character: whether a
// reader can see it where it stands, its name, and the ASCII character it
// looks like. Every writer of the tool shows a hidden character as escapes
// or by name, so that a string that holds one does not look like another,
// and a message names a character by what it is rather than by its bytes.
//
// Hidden are the format characters (general category Cf) but the prepended
// concatenation marks, which print; the default-ignorable code points,
// which a renderer shows as nothing (zero-width characters, variation
// selectors, fillers, tags, the code points reserved as such); and the line
// and paragraph separators U+2028 and U+2029. Characters that print, spaces
// of any width among them, are not hidden.
#ifndef OMBEL_TOOLS_UNICODE_NAMES_H
#define OMBEL_TOOLS_UNICODE_NAMES_H

#include <string>

namespace ombel::tool {

bool IsHidden(unsigned code);

// A character above ASCII for a message: its code point, its name (or,
// where it has none, what it is), and what it does where it stands when it
// is hidden, as "U+2212 MINUS SIGN", "U+200B ZERO WIDTH SPACE, invisible",
// "U+202E RIGHT-TO-LEFT OVERRIDE, invisible, reorders text" or "U+2065, a
// reserved code point, invisible".
std::string CharacterName(unsigned code);

// The one printable ASCII character, space included, that `code` is drawn
// like or folds to: U+2212 MINUS SIGN looks like '-', U+0421 CYRILLIC
// CAPITAL LETTER ES like 'C', U+FF15 FULLWIDTH DIGIT FIVE like '5'; '\0'
// for ASCII itself, hidden characters and all that look like none.
char LooksLike(unsigned code);

} // namespace ombel::tool

#endif
