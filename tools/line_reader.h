// SPDX-License-Identifier: MIT
// line_reader.h - standard input (or any file descriptor) in chunks of whole
// lines: large ones while input streams in, and whatever has arrived as soon
// as more would mean waiting, so that output follows a slow writer.
#ifndef OMBEL_TOOLS_LINE_READER_H
#define OMBEL_TOOLS_LINE_READER_H

#include <cstddef>
#include <vector>

namespace ombel::tool {

class ChunkReader {
public:
    explicit ChunkReader(int fd) : fd_(fd) {}

    // The next chunk: lines each ended by '\n', but for a last line at the
    // end of the input, with a byte free after the chunk for its NUL. False
    // at the end of the input or on a read error.
    bool Next(char **begin, char **end);

    bool failed() const { return error_ != 0; }
    int error() const { return error_; } // the errno of a failed read

    // The size a chunk grows to while input keeps arriving.
    static constexpr std::size_t kChunk = 4 << 20;

private:
    // Reads more after what is there, growing the buffer for a line longer
    // than a chunk, and keeping a byte free after it; true when the read
    // filled what it asked for.
    bool Read();
    // Whether a read would return at once: data, the end of the input, or
    // an error is waiting.
    bool InputWaiting() const;

    int fd_;
    std::vector<char> buffer_ = std::vector<char>(2 * kChunk);
    std::size_t filled_ = 0;
    std::size_t taken_ = 0;
    bool at_end_ = false;
    int error_ = 0;
};

} // namespace ombel::tool

#endif
