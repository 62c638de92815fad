// SPDX-License-Identifier: MIT
// locale_setup.cpp - the locales set from the environment and --locale, and
// for a locale that cannot be had, where its source is and how to compile it.
#include "locale_setup.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "output.h"

namespace ombel::tool {
namespace {

// The environment's numeric locale, as setlocale looks it up.
const char *EnvironmentNumericLocale() {
    for (const char *name : {"LC_ALL", "LC_NUMERIC", "LANG"}) {
        const char *const value = std::getenv(name);
        if (value != nullptr && value[0] != '\0') {
            return value;
        }
    }
    return "C";
}

// Where Debian's locales package keeps the sources that localedef compiles.
constexpr const char kLocaleSources[] = "/usr/share/i18n/locales";

// A locale name such as sr_RS.UTF-8@latin in its parts: the language and
// territory (sr_RS), the character set after '.' (UTF-8; empty when there
// is none before the '@'), and the modifier from '@' (@latin).
struct LocaleName {
    std::string base;
    std::string charset;
    std::string modifier;
    bool has_charset = false;

    explicit LocaleName(const std::string &name) {
        const std::size_t dot = name.find('.');
        const std::size_t at = name.find('@');
        base = name.substr(0, std::min(dot, at));
        has_charset = dot != std::string::npos && dot < at;
        charset = has_charset ? name.substr(dot + 1, at - dot - 1) : "";
        modifier = at == std::string::npos ? "" : name.substr(at);
    }

    // The source the locale is compiled from: de_DE, sr_RS@latin.
    std::string Source() const { return base + modifier; }
};

// Whether the sources are there and none of them is `source`: then no such
// locale can be had. Without the sources nothing is known.
bool HasNoSource(const std::string &source) {
    const bool plain_name = !source.empty() && source.find('/') == std::string::npos && source[0] != '.';
    return access(kLocaleSources, F_OK) == 0 &&
           (!plain_name || access((std::string(kLocaleSources) + "/" + source).c_str(), F_OK) != 0);
}

// The name localedef and /etc/locale.gen know a character set by: `locale
// -a` lists UTF-8 locales as utf8, which neither takes.
std::string CharmapName(const std::string &charset) {
    std::string folded;
    for (const char c : charset) {
        if (std::isalnum(static_cast<unsigned char>(c)) != 0) {
            folded += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
    }
    return folded == "utf8" ? "UTF-8" : charset;
}

// How to get a locale that is not installed, for a name such as
// de_DE.UTF-8, de_DE.utf8 or sr_RS.UTF-8@latin.
std::string HowToInstall(const std::string &name) {
    const LocaleName parts(name);
    const std::string charset = parts.has_charset ? CharmapName(parts.charset) : "UTF-8";
    const std::string line_name = parts.has_charset ? parts.base + "." + charset + parts.modifier : name;
    return "  as root: add the line '" + line_name + " " + charset +
           "' to /etc/locale.gen and run locale-gen;\n"
           "  without root: mkdir -p DIR && localedef -i " +
           parts.Source() + " -f " + charset + " DIR/" + name + ", then run with LOCPATH=DIR\n";
}

} // namespace

// Only the numeric locale changes what the tool reads, so only a numeric
// locale that cannot be had is worth a word: an unknown LC_CTYPE, say, or
// an unknown environment's locale that --locale replaces, is not.
bool SetLocales(const char *locale) {
    std::setlocale(LC_ALL, ""); // fails as a whole for one unknown category
    if (locale != nullptr) {
        if (std::setlocale(LC_NUMERIC, locale) == nullptr) {
            const std::string name = EscapedText(locale);
            if (HasNoSource(LocaleName(locale).Source())) {
                std::fprintf(stderr,
                             "ombel-parse: no locale '%s' exists: it is not installed, and %s holds no source for "
                             "it. 'locale -a' lists the installed locales, 'ls %s' their sources.\n",
                             name.c_str(), kLocaleSources, kLocaleSources);
            } else {
                std::fprintf(stderr,
                             "ombel-parse: locale '%s' is not installed; 'locale -a' lists the installed ones. "
                             "To get it:\n%s",
                             name.c_str(), HowToInstall(name).c_str());
            }
            return false;
        }
    } else if (std::setlocale(LC_NUMERIC, "") == nullptr) {
        std::fprintf(stderr,
                     "ombel-parse: warning: the environment's numeric locale '%s' is not available; "
                     "numbers are read under the C locale\n",
                     EscapedText(EnvironmentNumericLocale()).c_str());
    }
    return true;
}

} // namespace ombel::tool
