// SPDX-License-Identifier: MIT
// line_reader.cpp - reads until a chunk is full, or until the input pauses
// with at least one whole line in hand.
#include "line_reader.h"

#include <poll.h>
#include <string.h> // memrchr
#include <unistd.h>

#include <cerrno>
#include <cstring>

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

} // namespace ombel::tool
