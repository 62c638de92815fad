// SPDX-License-Identifier: MIT
// input_reader.cpp - standard input in chunks of whole lines, read until a
// chunk is full or until the input pauses with at least one whole line in
// hand.
#include "input_reader.h"

#include <poll.h>
#include <string.h> // memrchr
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>

namespace ombel::tool {

LineBounds FindLine(char *line, char *end) {
    char *const newline = static_cast<char *>(std::memchr(line, '\n', static_cast<std::size_t>(end - line)));
    if (newline == nullptr) {
        return {end, end};
    }
    const bool carriage_return = newline != line && newline[-1] == '\r';
    return {carriage_return ? newline - 1 : newline, newline + 1};
}

ChunkReader::ChunkReader(int fd, std::size_t max_line) : fd_(fd), max_line_(max_line) { Resize(kMostChunk); }

void ChunkReader::Resize(std::size_t size) {
    char *const data = static_cast<char *>(std::realloc(buffer_.get(), size));
    if (data == nullptr) {
        throw std::bad_alloc();
    }
    [[maybe_unused]] char *const reallocated = buffer_.release(); // realloc has freed or kept it
    buffer_.reset(data);
    size_ = size;
}

bool ChunkReader::Next(Chunk *chunk) {
    // What followed the last chunk moves to the front.
    std::memmove(buffer_.get(), buffer_.get() + taken_, filled_ - taken_);
    filled_ -= taken_;
    taken_ = 0;
    if (size_ > kMostChunk && filled_ < kMostChunk) {
        // After a long line, the buffer shrinks back, if realloc lets it.
        if (char *const smaller = static_cast<char *>(std::realloc(buffer_.get(), kMostChunk))) {
            [[maybe_unused]] char *const reallocated = buffer_.release();
            buffer_.reset(smaller);
            size_ = kMostChunk;
        }
    }
    // A short read means the input had no more at that moment (a pipe, a
    // terminal line); if nothing more is waiting, the lines in hand go out
    // now rather than after the next write of whoever feeds the input. A
    // file fills every read, and so its chunks stay large.
    bool whole_line = std::memchr(buffer_.get(), '\n', filled_) != nullptr;
    while (!at_end_ && filled_ < kChunk) {
        const std::size_t before = filled_;
        const bool full = Read(size_ - filled_ - 1);
        whole_line = whole_line || std::memchr(buffer_.get() + before, '\n', filled_ - before) != nullptr;
        if (!full && whole_line && !InputWaiting()) {
            break;
        }
    }
    const char *const last_newline = static_cast<const char *>(memrchr(buffer_.get(), '\n', filled_));
    if (last_newline != nullptr || at_end_) {
        taken_ = at_end_ ? filled_ : static_cast<std::size_t>(last_newline + 1 - buffer_.get());
    } else if (!ReadLongLine()) {
        SkipTooLongLine(chunk);
        return true;
    }
    // Lines past the limit among them go out with the rest, whoever reports
    // them telling them by their length: cutting the chunk at each would
    // cost a chunk of its own, and a write, a line.
    *chunk = Chunk{buffer_.get(), buffer_.get() + taken_};
    return taken_ > 0;
}

bool ChunkReader::ReadLongLine() {
    // Only what each read adds is searched, so that a long line from a pipe
    // costs time in step with its length. The line is too long once it
    // holds more than the limit and a carriage return.
    const char *newline = nullptr;
    while (newline == nullptr && !at_end_) {
        if (filled_ - 1 > max_line_) {
            return false;
        }
        const std::size_t before = filled_;
        Read(kChunk);
        newline = static_cast<const char *>(std::memchr(buffer_.get() + before, '\n', filled_ - before));
    }
    taken_ = newline != nullptr ? static_cast<std::size_t>(newline + 1 - buffer_.get()) : filled_;
    return true;
}

void ChunkReader::SkipTooLongLine(Chunk *chunk) {
    // All that is held is the line's, and no newline.
    std::uint64_t length = filled_;
    char last = buffer_.get()[filled_ - 1];
    const char *newline = nullptr;
    while (newline == nullptr && !at_end_) {
        filled_ = kKeptOfTooLong;
        Read(kChunk);
        const char *const added = buffer_.get() + kKeptOfTooLong;
        newline = static_cast<const char *>(std::memchr(added, '\n', filled_ - kKeptOfTooLong));
        const std::size_t of_line =
            newline != nullptr ? static_cast<std::size_t>(newline - added) : filled_ - kKeptOfTooLong;
        length += of_line;
        if (of_line > 0) {
            last = added[of_line - 1];
        }
    }
    if (newline != nullptr) {
        if (last == '\r') {
            --length;
        }
        // What follows the newline stays for the next chunk.
        const std::size_t rest = filled_ - static_cast<std::size_t>(newline + 1 - buffer_.get());
        std::memmove(buffer_.get() + kKeptOfTooLong, newline + 1, rest);
        filled_ = kKeptOfTooLong + rest;
    } else {
        filled_ = kKeptOfTooLong;
    }
    taken_ = kKeptOfTooLong;
    *chunk = Chunk{buffer_.get(), buffer_.get() + kKeptOfTooLong, true, length};
}

bool ChunkReader::Read(std::size_t most) {
    if (size_ - filled_ - 1 < most) {
        Resize(std::max(2 * size_, filled_ + most + 1));
    }
    for (;;) {
        const ssize_t count = read(fd_, buffer_.get() + filled_, most);
        if (count > 0) {
            filled_ += static_cast<std::size_t>(count);
            return static_cast<std::size_t>(count) == most;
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
