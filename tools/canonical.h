// SPDX-License-Identifier: MIT
// canonical.h - the canonical form of a color string: the prefix, then X, Y
// and Z as numbers that read back under every locale.
#ifndef OMBEL_TOOLS_CANONICAL_H
#define OMBEL_TOOLS_CANONICAL_H

#include <cstddef>

#include "output.h"

namespace ombel::tool {

// The most AppendCanonical writes after the prefix: the colon and the three
// numbers, and a NUL after them that it does not keep.
constexpr std::size_t kCanonicalRoom = 3 * (kNumberRoom + 1) + 1;

// The string as it should be stored: the prefix, then ':' and X, Y and Z
// separated by '/', each as PutNumber writes it, which reads back as the
// same double, with '.' as the decimal sign; a third number that a locale with
// ',' would read short after two it reads whole goes without a decimal
// sign (0.5 as 5e-1).
void AppendCanonical(Output &out, const double values[3]);

} // namespace ombel::tool

#endif
