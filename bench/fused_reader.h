// SPDX-License-Identifier: MIT
// fused_reader.h - the fused reader, what the suite's parse cases are held
// to: a minimal fused parse of the common form only.
#ifndef OMBEL_BENCH_FUSED_READER_H
#define OMBEL_BENCH_FUSED_READER_H

#include "ombel.h"

namespace ombel_bench {

// Reads "PREFIX:X/Y/Z" where each number is an optional sign, digits, the
// locale's radix and digits, with at most 22 fraction digits and at most 15
// digits in all, and returns what the module's parse returns for such a
// string. No white space, exponent, other form, retry or check of the
// digits' count: not a parser, only the same work as the module does on the
// typical string and nothing more.
int ParseCommonFormOnly(const char *spec, OmbelColor *color);

// The fused reader of the retry: ParseCommonFormOnly, and when it fails, the
// retry the module makes (a strdup of the string, the exchange of '.' and
// ',', ParseCommonFormOnly on the copy, free).
int ParseCommonFormWithRetry(const char *spec, OmbelColor *color);

} // namespace ombel_bench

#endif
