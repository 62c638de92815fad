// SPDX-License-Identifier: MIT
// canonical.cpp - the canonical form: the numbers written as the encoders
// write them, and checked with the scanner where the decimal sign is ','.
#include "canonical.h"

#include "ombel.h"
#include "scan.h"

namespace ombel::tool {
namespace {

// Whether the scanner, where the decimal sign is ',', reads the whole of
// the number written from `number` to `end`, before a '/' or a NUL.
bool ReadsWholeWithComma(const char *number, const char *end) {
    static constexpr platform::Radix kComma = {",", 1};
    double value = 0;
    return platform::ScanNumber(number, kComma, &value) == end;
}

// Each number as PutNumber writes it, with '.', as it reads back under a
// locale whose decimal sign is '.' and under one whose sign is ','. There,
// when the scanner stops short in the first or the second number, the
// scan fails and the parse reads the copy with '.' and ',' exchanged,
// where every number is read whole. When both read whole, the scan goes on
// to the third and the parse keeps what it read of it: such a third number,
// read short, is written without a decimal sign instead.
char *PutCanonical(char *p, const double values[3]) {
    bool first_two_whole = true;
    for (int i = 0; i < 3; ++i) {
        *p++ = i == 0 ? ':' : '/';
        char *const number = p;
        p = PutNumber(p, values[i]);
        *p = '\0'; // the scanner stops here at the latest: past it lie earlier rows' bytes
        if (i < 2) {
            first_two_whole = first_two_whole && ReadsWholeWithComma(number, p);
        } else if (first_two_whole && !ReadsWholeWithComma(number, p)) {
            p = PutWithoutDecimalSign(number, values[i]);
        }
    }
    return p;
}

} // namespace

void AppendCanonical(Output &out, const double values[3]) {
    out.Append(OmbelCIEXYZColorSpace.prefix);
    out.Commit(PutCanonical(out.Reserve(kCanonicalRoom), values));
}

} // namespace ombel::tool
