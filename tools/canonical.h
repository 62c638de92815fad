// SPDX-License-Identifier: MIT
// canonical.h - the canonical form of a color string: the prefix, then X, Y
// and Z as the shortest numbers that read back under every locale.
#ifndef OMBEL_TOOLS_CANONICAL_H
#define OMBEL_TOOLS_CANONICAL_H

#include <cstddef>
#include <string>

#include "output.h"

namespace ombel::tool {

// The most AppendCanonical writes after the prefix: the colon and the three
// numbers, and a NUL after them that it does not keep.
constexpr std::size_t kCanonicalRoom = 3 * (kNumberRoom + 1) + 1;

// The prefix, then ':' and the numbers as CanonicalString writes them.
void AppendCanonical(Output &out, const double values[3]);

// The string as it should be stored: the prefix, then X, Y and Z each as
// the shortest text that reads back as the same double, with '.' as the
// decimal sign.
std::string CanonicalString(double X, double Y, double Z);

} // namespace ombel::tool

#endif
