// SPDX-License-Identifier: MIT
// locale_setup.h - ombel-parse's locales: the environment's, or the numeric
// locale --locale names, and advice on getting one that is not installed.
//
// Only ombel-parse.cpp uses it, yet it is a header: main reads as the run,
// and the advice for a missing locale is a file's worth on its own.
#ifndef OMBEL_TOOLS_LOCALE_SETUP_H
#define OMBEL_TOOLS_LOCALE_SETUP_H

namespace ombel::tool {

// Sets every category from the environment, then LC_NUMERIC to `locale`
// unless it is null. False, after saying on standard error how to get it,
// when `locale` is not installed; a numeric locale of the environment that
// is not there costs a warning and the C locale.
bool SetLocales(const char *locale);

} // namespace ombel::tool

#endif
