// SPDX-License-Identifier: MIT
// parallel_report.h - ombel-parse's input reported line by line: each line
// cut from its chunk as a C caller would hand the string over, and a
// chunk's lines reported on several threads, in input order.
#ifndef OMBEL_TOOLS_PARALLEL_REPORT_H
#define OMBEL_TOOLS_PARALLEL_REPORT_H

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "string_report.h"

namespace ombel::tool {

// Reports the line that starts at `line`, before `end`: without its newline
// or a carriage return before the newline, and up to a NUL byte in it, as a
// C caller would hand the string over. The line is NUL-terminated in place,
// on its newline or, for a last line without one, on the byte at `end`.
// A line longer than `max_line` is not parsed but reported as too long,
// named by the batch's next line number. Returns where the next line
// starts, or `end` once memory ran out.
char *ReportLine(const StringReporter &reporter, std::size_t max_line, char *line, char *end, Batch &batch);

// The threads a ParallelReporter given 0 reports on: one for each CPU this
// process may run on (which taskset and a container's CPU set limit), up to
// eight.
unsigned DefaultThreadCount();

// Parsing and formatting cost far more than reading and writing, so each
// chunk is split at line boundaries among threads, and their batches are
// handed on in order.
class ParallelReporter {
public:
    // On `threads` threads, or with 0 on DefaultThreadCount(); lines longer
    // than `max_line` are reported as too long.
    ParallelReporter(const StringReporter &reporter, unsigned threads, std::size_t max_line)
        : reporter_(reporter), max_line_(max_line), batches_(threads != 0 ? threads : DefaultThreadCount()) {}

    // Reports the lines from `begin` to `end`, the first of them line
    // `first_line` of the input.
    void ReportChunk(char *begin, char *end, std::uint64_t first_line);

    // The first part's batch, which nothing waits before, goes out to `out`
    // and `notes` whenever it would grow: a long line's output is not held
    // in full.
    void SendFirstPartTo(std::FILE *out, std::FILE *notes) {
        batches_[0].out.SendTo(out);
        batches_[0].notes.SendTo(notes);
    }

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
    void ReportLineByLine(char *begin, char *end, std::uint64_t first_line, Take take) {
        Batch &batch = batches_[0];
        for (char *line = begin; line < end; ++first_line) {
            batch.first_line = first_line;
            line = ReportLine(reporter_, max_line_, line, end, batch);
            if (!take(batch)) {
                return;
            }
        }
    }

private:
    const StringReporter &reporter_;
    std::size_t max_line_;
    std::vector<Batch> batches_;
};

} // namespace ombel::tool

#endif
