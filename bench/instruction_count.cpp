// SPDX-License-Identifier: MIT
// instruction_count - parses one case's string a given number of times, for
// bench/instruction_counts.py, which runs it under callgrind twice with
// different counts and takes the instructions per parse from the
// difference: whatever the process does besides the parses (loading,
// locales, the first allocation) is the same in both runs and drops out.
//
//     instruction_count --cases          the case names, one a line
//     instruction_count --build          the build's key in the budgets
//     instruction_count CASE REPEATS     REPEATS parses of CASE
//
// The de_DE and ps_AF cases need LOCPATH to name the build's locale folder.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "XYZ_trace.h"
#include "ombel.h"
#include "scoped_locale.h"

namespace {

enum class Parse { kDescriptor, kTraced };

struct Case {
    const char *name;
    const char *locale;
    std::string spec;
    Parse parse;
};

std::string Spec(const std::string &values) { return std::string(_OmbelCIEXYZ_prefix) + ":" + values; }

// A first number of "0." and 54 digits, built as the suite's
// long_digits/64 builds it: a number too long for the plain path, which the
// scanner must go back over from its first byte.
std::string LongDigits() {
    std::string digits = "0.";
    for (std::size_t i = 0; digits.size() + 8 < 64; ++i) {
        digits += static_cast<char>('0' + (i * 7 + 3) % 10);
    }
    return Spec(digits + "/0.5/0.75");
}

std::vector<Case> Cases() {
    const std::string prefix = _OmbelCIEXYZ_prefix;
    const std::string ps_radix = "\xd9\xab"; // U+066B ARABIC DECIMAL SEPARATOR
    return {
        {"typical", "C", Spec("0.25/0.5/0.75"), Parse::kDescriptor},
        {"17_digits", "C", Spec("0.41245643908969226/0.21267285140562253/0.019333979005505805"), Parse::kDescriptor},
        {"comma_de_DE", "de_DE.UTF-8", Spec("0,25/0,5/0,75"), Parse::kDescriptor},
        {"comma_retry", "C", Spec("0,25/0,5/0,75"), Parse::kDescriptor},
        // ps_AF's radix, U+066B, is two bytes: the plain path leaves such an
        // item to the recognizer.
        {"radix_ps_AF", "ps_AF.UTF-8", Spec("0" + ps_radix + "25/0" + ps_radix + "5/0" + ps_radix + "75"),
         Parse::kDescriptor},
        {"hexadecimal", "C", Spec("0x1p-2/0x1p-1/0x1.8p-1"), Parse::kDescriptor},
        {"long_digits/64", "C", LongDigits(), Parse::kDescriptor},
        {"incomplete_number", "C", Spec("1e/0.5/0"), Parse::kDescriptor},
        {"nan", "C", Spec("nan/0.5/nan"), Parse::kDescriptor},
        // A zero's value does not depend on its exponent: a conversion that
        // scales it by every power of ten the exponent holds costs billions
        // of instructions and still gives 0.
        {"zero_huge_exponent", "C", Spec("0e99999999999/0.5/0"), Parse::kDescriptor},
        {"no_colon", "C", prefix + "0.25/0.5/0.75", Parse::kDescriptor},
        {"wrong_prefix", "C", prefix + "X:0.25/0.5/0.75", Parse::kDescriptor},
        {"traced_typical", "C", Spec("0.25/0.5/0.75"), Parse::kTraced},
    };
}

// The string lies at the same place in every run, whatever the length of
// the environment and the arguments: the scanner's reads are the same.
alignas(64) char spec_buffer[256];

// Stores the results, so that the parses are not taken away.
volatile int result_sink;
volatile double value_sink;

int Run(const Case &c, long repeats) {
    ombel_test::ScopedLocale locale(c.locale);
    if (!locale.ok()) {
        std::fprintf(stderr, "instruction_count: locale %s not available: set LOCPATH to the build's locale folder\n",
                     c.locale);
        return 1;
    }
    if (c.spec.size() >= sizeof spec_buffer) {
        std::fprintf(stderr, "instruction_count: the string of %s is too long\n", c.name);
        return 1;
    }
    std::memcpy(spec_buffer, c.spec.c_str(), c.spec.size() + 1);
    // Through a volatile pointer: the call is made each time, as a user's
    // call through the descriptor is.
    int (*volatile parse)(const char *, OmbelColor *) = OmbelCIEXYZColorSpace.parse;
    OmbelColor color{};
    ombel::xyz::Trace trace;
    for (long i = 0; i < repeats; ++i) {
        result_sink = c.parse == Parse::kTraced ? ombel::xyz::ParseWithTrace(spec_buffer, &color, &trace)
                                                : parse(spec_buffer, &color);
        value_sink = color.components.XYZ.X;
    }
    return 0;
}

} // namespace

int main(int argc, char **argv) {
    const std::vector<Case> cases = Cases();
    if (argc == 2 && std::strcmp(argv[1], "--cases") == 0) {
        for (const Case &c : cases) {
            std::printf("%s\n", c.name);
        }
        return 0;
    }
    if (argc == 2 && std::strcmp(argv[1], "--build") == 0) {
        std::printf("%s\n", OMBEL_COUNT_BUILD);
        return 0;
    }
    if (argc == 3) {
        char *end = nullptr;
        const long repeats = std::strtol(argv[2], &end, 10);
        for (const Case &c : cases) {
            if (std::strcmp(argv[1], c.name) == 0 && *end == '\0' && repeats >= 0) {
                return Run(c, repeats);
            }
        }
    }
    std::fprintf(stderr, "usage: instruction_count --cases | --build | CASE REPEATS\n");
    return 2;
}
