// SPDX-License-Identifier: MIT
// Fuzzes the number scanner: against the C library's sscanf wherever that
// reads as POSIX does, and its conversion against strtod, bit for bit.
// The first byte picks the locale and the rounding mode; the rest is text.
#include <cfenv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fuzz_support.h"
#include "scan.h"
#include "sscanf_oracle.h"

namespace {

using ombel_fuzz::Require;
using ombel_test::Bits;

constexpr int kRoundingModes[] = {FE_TONEAREST, FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO};

// Every number the scanner reads converts to strtod's value, and ends where
// strtod's does. Starts are tried at the first bytes only, to keep each run
// linear in the input.
void CheckConversions(const std::string &text, ombel::platform::Radix radix) {
    constexpr std::size_t kStarts = 32;
    for (std::size_t start = 0; start < text.size() && start < kStarts; ++start) {
        const char *p = text.c_str() + start;
        double value = 0;
        const char *end = ombel::platform::ScanNumber(p, radix, &value);
        const ombel::platform::ItemStop diagnosis = ombel::platform::DiagnoseItem(p, radix);
        Require((diagnosis.problem == ombel::platform::ItemProblem::kNone) == (end != nullptr),
                "the explanation finds a problem exactly where the scan reads no number");
        if (end == nullptr) {
            continue;
        }
        Require(diagnosis.at == end, "the explanation ends the item where the scan does");
        char *strtod_end = nullptr;
        const double expected = std::strtod(p, &strtod_end);
        Require(end == strtod_end, "a number ends where strtod's does");
        Require(Bits(value) == Bits(expected), "a number converts to strtod's value");
    }
}

void CheckAgainstSscanf(const std::string &text, ombel::platform::Radix radix) {
    if (ombel_test::HasGlibcDeviation(text, std::string(radix.text, radix.length))) {
        return;
    }
    Require(ombel_test::ReadWithScanner(text) == ombel_test::ReadWithSscanf(text),
            "the count and members are sscanf's");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const int locale_index = data[0] % ombel_fuzz::kLocaleCount;
    const int rounding = kRoundingModes[(data[0] / ombel_fuzz::kLocaleCount) % 4];
    const std::string text(reinterpret_cast<const char *>(data) + 1, size - 1);
    const std::string terminated = text.c_str(); // what a C string of it holds

    const locale_t previous = uselocale(ombel_fuzz::Locales()[locale_index]);
    const int previous_rounding = std::fegetround();
    std::fesetround(rounding);
    const ombel::platform::Radix radix = ombel::platform::CurrentRadix();
    CheckAgainstSscanf(terminated, radix);
    CheckConversions(terminated, radix);
    std::fesetround(previous_rounding);
    uselocale(previous);
    return 0;
}
