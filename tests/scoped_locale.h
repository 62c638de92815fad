// SPDX-License-Identifier: MIT
// Puts the calling thread under a locale for the lifetime of an object; for
// the tests and the benchmarks.
#ifndef OMBEL_TESTS_SCOPED_LOCALE_H
#define OMBEL_TESTS_SCOPED_LOCALE_H

#include <locale.h>

namespace ombel_test {

class ScopedLocale {
public:
    explicit ScopedLocale(const char *name) : locale_(newlocale(LC_ALL_MASK, name, static_cast<locale_t>(0))) {
        if (locale_ != static_cast<locale_t>(0)) {
            previous_ = uselocale(locale_);
        }
    }
    ~ScopedLocale() {
        if (locale_ != static_cast<locale_t>(0)) {
            uselocale(previous_);
            freelocale(locale_);
        }
    }
    ScopedLocale(const ScopedLocale &) = delete;
    ScopedLocale &operator=(const ScopedLocale &) = delete;

    // False when the locale is not available: LOCPATH must name the build's
    // locale folder.
    bool ok() const { return locale_ != static_cast<locale_t>(0); }

private:
    locale_t locale_;
    locale_t previous_ = static_cast<locale_t>(0);
};

} // namespace ombel_test

#endif
