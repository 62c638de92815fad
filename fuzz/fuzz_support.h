// SPDX-License-Identifier: MIT
// What the fuzzers share: the tests' locales, made once, and a way to stop
// loudly on a broken invariant.
#ifndef OMBEL_FUZZ_FUZZ_SUPPORT_H
#define OMBEL_FUZZ_FUZZ_SUPPORT_H

#include <cstdio>
#include <cstdlib>
#include <iterator>

#include <locale.h>

#include "shared_support.h"

namespace ombel_fuzz {

constexpr int kLocaleCount = static_cast<int>(std::size(ombel_test::kLocales));

// The locales, made once. LOCPATH defaults to the build's locale folder.
inline locale_t *Locales() {
    static locale_t locales[kLocaleCount];
    static bool made = false;
    if (!made) {
        setenv("LOCPATH", OMBEL_FUZZ_LOCPATH, 0);
        for (int i = 0; i < kLocaleCount; ++i) {
            locales[i] = newlocale(LC_ALL_MASK, ombel_test::kLocales[i], static_cast<locale_t>(0));
            if (locales[i] == static_cast<locale_t>(0)) {
                std::fprintf(stderr, "locale %s is not available; set LOCPATH\n", ombel_test::kLocales[i]);
                std::abort();
            }
        }
        made = true;
    }
    return locales;
}

inline void Require(bool holds, const char *invariant) {
    if (!holds) {
        std::fprintf(stderr, "invariant broken: %s\n", invariant);
        std::abort();
    }
}

} // namespace ombel_fuzz

#endif
