// SPDX-License-Identifier: MIT
// parse_trace.h - one parse of a color string by the module's traced parse:
// the descriptor's verdict and record, and the module's account of the walk
// that the diagnosis explains.
#ifndef OMBEL_TOOLS_PARSE_TRACE_H
#define OMBEL_TOOLS_PARSE_TRACE_H

#include "XYZ_trace.h"
#include "ombel.h"

namespace ombel::tool {

// What one parse did: the verdict, the record, and the module's account of
// its walk, which also says which members it wrote.
struct ParseTrace {
    int result = OMBEL_FAILURE;
    OmbelColor color{};
    xyz::Trace walk;
    // Whether the parse wrote member `index` (0 for X, 1 for Y, 2 for Z).
    bool wrote(int index) const { return walk.WrittenBy(index) != xyz::Scan::kNone; }
    // All three numbers read, and so format and aux written.
    bool all_read() const { return walk.numbers != xyz::Scan::kNone; }
};

// Parses `spec` once with the module's traced parse, which gives the
// descriptor's result and record.
ParseTrace TraceParse(const char *spec);

} // namespace ombel::tool

#endif
