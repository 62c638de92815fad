// SPDX-License-Identifier: MIT
// hidden_characters.h - the characters a reader cannot see where they stand,
// which every writer of the tool shows as escapes or by name instead: a
// string that holds one must not look like another.
//
// They are the format characters (Unicode's general category Cf) but the
// prepended concatenation marks (U+0600 to U+0605 and their kin, which
// print), the default-ignorable code points (which a renderer shows as
// nothing: zero-width characters, variation selectors, fillers, tags, and
// the code points reserved as such), and the line and paragraph separators
// U+2028 and U+2029. Characters that print, spaces of any width among them,
// are not hidden.
#ifndef OMBEL_TOOLS_HIDDEN_CHARACTERS_H
#define OMBEL_TOOLS_HIDDEN_CHARACTERS_H

#include <string>

namespace ombel::tool {

bool IsHidden(unsigned code);

// A hidden character for a message: its code point, its name or what it
// is, and what it does where it stands, as "U+200B ZERO WIDTH SPACE,
// invisible" or "U+202E RIGHT-TO-LEFT OVERRIDE, invisible, reorders text";
// "" when `code` is not hidden.
std::string HiddenCharacterName(unsigned code);

} // namespace ombel::tool

#endif
