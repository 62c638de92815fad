// SPDX-License-Identifier: MIT
// report.cpp - standard input in chunks of whole lines, read until a chunk
// is full or until the input pauses with at least one whole line in hand;
// each line cut as a C caller would hand the string over; and a chunk split
// among threads.
#include "report.h"

#include <poll.h>
#include <string.h> // memrchr
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>
#include <thread>

namespace ombel::tool {

bool ChunkReader::Next(char **begin, char **end) {
    // What followed the last chunk's final newline moves to the front.
    std::memmove(buffer_.data(), buffer_.data() + taken_, filled_ - taken_);
    filled_ -= taken_;
    // A short read means the input had no more at that moment (a pipe, a
    // terminal line); if nothing more is waiting, the lines in hand go out
    // now rather than after the next write of whoever feeds the input. A
    // file fills every read, and so its chunks stay large.
    bool whole_line = std::memchr(buffer_.data(), '\n', filled_) != nullptr;
    while (!at_end_ && filled_ < kChunk) {
        const std::size_t before = filled_;
        const bool full = Read();
        whole_line = whole_line || std::memchr(buffer_.data() + before, '\n', filled_ - before) != nullptr;
        if (!full && whole_line && !InputWaiting()) {
            break;
        }
    }
    const char *last_newline = static_cast<const char *>(memrchr(buffer_.data(), '\n', filled_));
    while (last_newline == nullptr && !at_end_) {
        // A line longer than a chunk: only what each read adds is searched,
        // so that a long line from a pipe costs time in step with its length.
        const std::size_t before = filled_;
        Read();
        last_newline = static_cast<const char *>(memrchr(buffer_.data() + before, '\n', filled_ - before));
    }
    taken_ = at_end_ ? filled_ : static_cast<std::size_t>(last_newline + 1 - buffer_.data());
    *begin = buffer_.data();
    *end = buffer_.data() + taken_;
    return taken_ > 0;
}

bool ChunkReader::Read() {
    if (buffer_.size() - filled_ < kChunk / 4) {
        buffer_.resize(buffer_.size() * 2);
    }
    const std::size_t wanted = buffer_.size() - filled_ - 1;
    for (;;) {
        const ssize_t count = read(fd_, buffer_.data() + filled_, wanted);
        if (count > 0) {
            filled_ += static_cast<std::size_t>(count);
            return static_cast<std::size_t>(count) == wanted;
        }
        if (count < 0 && errno == EINTR) {
            continue;
        }
        error_ = count < 0 ? errno : 0;
        at_end_ = true;
        return false;
    }
}

bool ChunkReader::InputWaiting() const {
    pollfd input{fd_, POLLIN, 0};
    // A failed poll says nothing; reading on is what the reader did before
    // it looked.
    return poll(&input, 1, 0) != 0;
}

char *ReportLine(const Reporter &reporter, char *line, char *end, Batch &batch) {
    char *const newline = static_cast<char *>(std::memchr(line, '\n', static_cast<std::size_t>(end - line)));
    char *const next = newline != nullptr ? newline + 1 : end;
    char *line_end = newline != nullptr ? newline : end;
    if (newline != nullptr && line_end != line && line_end[-1] == '\r') {
        --line_end;
    }
    *line_end = '\0';
    reporter.Report(NulTerminated(line, static_cast<std::size_t>(line_end - line)), batch);
    if (batch.memory_exhausted) {
        return end;
    }
    ++batch.lines;
    return next;
}

namespace {

void ReportLines(const Reporter &reporter, char *begin, char *end, Batch &batch) {
    for (char *line = begin; line < end;) {
        line = ReportLine(reporter, line, end, batch);
    }
}

// Where the line after `target` starts, or end.
char *NextLineStart(char *target, char *end) {
    char *const newline = static_cast<char *>(std::memchr(target, '\n', static_cast<std::size_t>(end - target)));
    return newline != nullptr ? newline + 1 : end;
}

} // namespace

void ParallelReporter::ReportChunk(char *begin, char *end) {
    // A part of less than 64 KiB is not worth a thread.
    const std::size_t parts = std::min(batches_.size(), 1 + static_cast<std::size_t>(end - begin) / (64 << 10));
    std::vector<char *> starts(parts + 1, end);
    starts[0] = begin;
    for (std::size_t i = 1; i < parts; ++i) {
        const std::size_t offset = static_cast<std::size_t>(end - begin) * i / parts;
        starts[i] = std::max(starts[i - 1], NextLineStart(begin + offset, end));
    }
    std::vector<std::thread> helpers;
    helpers.reserve(parts);
    for (std::size_t i = 1; i < parts; ++i) {
        if (starts[i] == starts[i + 1]) {
            continue;
        }
        try {
            helpers.emplace_back([this, &starts, i] { ReportLines(reporter_, starts[i], starts[i + 1], batches_[i]); });
        } catch (const std::system_error &) {
            // No thread to be had (short of memory, say): this one does it.
            ReportLines(reporter_, starts[i], starts[i + 1], batches_[i]);
        }
    }
    ReportLines(reporter_, starts[0], starts[1], batches_[0]);
    for (std::thread &helper : helpers) {
        helper.join();
    }
}

} // namespace ombel::tool
