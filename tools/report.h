// SPDX-License-Identifier: MIT
// report.h - ombel-parse's input reported line by line: standard input (or
// any file descriptor) in chunks of whole lines, large ones while input
// streams in and whatever has arrived as soon as more would mean waiting,
// so that output follows a slow writer; each line cut from its chunk; and
// a chunk's lines reported on several threads, in input order.
#ifndef OMBEL_TOOLS_REPORT_H
#define OMBEL_TOOLS_REPORT_H

#include <cstddef>
#include <vector>

#include "string_report.h"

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

// Reports the line that starts at `line`, before `end`: without its newline
// or a carriage return before the newline, and up to a NUL byte in it, as a
// C caller would hand the string over. The line is NUL-terminated in place,
// on its newline or, for a last line without one, on the byte at `end`.
// Returns where the next line starts, or `end` once memory ran out.
char *ReportLine(const Reporter &reporter, char *line, char *end, Batch &batch);

// Parsing and formatting cost far more than reading and writing, so each
// chunk is split at line boundaries among threads, and their batches are
// handed on in order.
class ParallelReporter {
public:
    ParallelReporter(const Reporter &reporter, unsigned threads) : reporter_(reporter), batches_(threads) {}

    void ReportChunk(char *begin, char *end);

    // Hands each batch to `take`, in input order.
    template <typename Take>
    void Drain(Take take) {
        for (Batch &batch : batches_) {
            take(batch);
        }
    }

    // Reports the chunk on this thread, one line a batch, and hands each
    // batch to `take` as soon as it is made, while `take` returns true: for
    // output that must follow the input line by line.
    template <typename Take>
    void ReportLineByLine(char *begin, char *end, Take take) {
        for (char *line = begin; line < end;) {
            line = ReportLine(reporter_, line, end, batches_[0]);
            if (!take(batches_[0])) {
                return;
            }
        }
    }

private:
    const Reporter &reporter_;
    std::vector<Batch> batches_;
};

} // namespace ombel::tool

#endif
