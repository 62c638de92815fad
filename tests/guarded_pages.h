// SPDX-License-Identifier: MIT
// Text that ends at the last byte of a readable page with an unreadable
// page after it, so that any read past its terminator faults.
#ifndef OMBEL_TESTS_GUARDED_PAGES_H
#define OMBEL_TESTS_GUARDED_PAGES_H

#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <string>

namespace ombel_test {

// Two pages: the first readable, the second not. Text placed at the end of
// the first page is followed by the unreadable one.
class GuardedPages {
public:
    GuardedPages() : page_(static_cast<std::size_t>(sysconf(_SC_PAGESIZE))) {
        void *memory = mmap(nullptr, 2 * page_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (memory == MAP_FAILED) {
            return;
        }
        // Without the unreadable page a read past the text would not fault:
        // no pages, rather than pages that guard nothing.
        if (mprotect(static_cast<char *>(memory) + page_, page_, PROT_NONE) != 0) {
            munmap(memory, 2 * page_);
            return;
        }
        base_ = static_cast<char *>(memory);
    }
    ~GuardedPages() {
        if (base_ != nullptr) {
            munmap(base_, 2 * page_);
        }
    }
    GuardedPages(const GuardedPages &) = delete;
    GuardedPages &operator=(const GuardedPages &) = delete;

    bool ok() const { return base_ != nullptr; }

    // Copies `text` with its terminator to the end of the readable page and
    // makes that page read-only; null when the text and its terminator do
    // not fit in a page, or the page cannot be written.
    const char *PlaceAtEnd(const std::string &text) {
        if (text.size() + 1 > page_ || mprotect(base_, page_, PROT_READ | PROT_WRITE) != 0) {
            return nullptr;
        }
        char *start = base_ + page_ - (text.size() + 1);
        std::memcpy(start, text.c_str(), text.size() + 1);
        return mprotect(base_, page_, PROT_READ) == 0 ? start : nullptr;
    }

private:
    std::size_t page_;
    char *base_ = nullptr;
};

} // namespace ombel_test

#endif
