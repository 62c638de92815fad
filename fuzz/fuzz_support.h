// SPDX-License-Identifier: MIT
// What the fuzzers share: the three locales, compiled by the build, and a
// way to stop loudly on a broken invariant.
#ifndef OMBEL_FUZZ_FUZZ_SUPPORT_H
#define OMBEL_FUZZ_FUZZ_SUPPORT_H

#include <cstdio>
#include <cstdlib>

#include <locale.h>

namespace ombel_fuzz {

inline const char *const kLocaleNames[] = {"C", "de_DE.UTF-8", "ps_AF.UTF-8"};
constexpr int kLocaleCount = 3;

// The locales, made once. LOCPATH defaults to the build's locale folder.
inline locale_t *Locales() {
    static locale_t locales[kLocaleCount];
    static bool made = false;
    if (!made) {
        setenv("LOCPATH", OMBEL_FUZZ_LOCPATH, 0);
        for (int i = 0; i < kLocaleCount; ++i) {
            locales[i] = newlocale(LC_ALL_MASK, kLocaleNames[i], static_cast<locale_t>(0));
            if (locales[i] == static_cast<locale_t>(0)) {
                std::fprintf(stderr, "locale %s is not available; set LOCPATH\n", kLocaleNames[i]);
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
