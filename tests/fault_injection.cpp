// SPDX-License-Identifier: MIT
// The test binary's own strdup, which the module's calls reach instead of the
// C library's: it counts the copies made and can fail on request, so that the
// out-of-memory path is tested without a hook in the product.
#include <atomic>
#include <cstdlib>
#include <cstring>

#include "test_support.h"

namespace {
std::atomic<int> failures_requested{0};
std::atomic<int> calls{0};
} // namespace

namespace ombel_test {
void FailNextStrdups(int count) { failures_requested = count; }
int StrdupCalls() { return calls; }
void ResetStrdupCalls() { calls = 0; }
} // namespace ombel_test

extern "C" char *strdup(const char *text) noexcept {
    ++calls;
    int pending = failures_requested.load();
    while (pending > 0 && !failures_requested.compare_exchange_weak(pending, pending - 1)) {
    }
    if (pending > 0) {
        return nullptr;
    }
    const std::size_t size = std::strlen(text) + 1;
    char *copy = static_cast<char *>(std::malloc(size));
    if (copy != nullptr) {
        std::memcpy(copy, text, size);
    }
    return copy;
}
