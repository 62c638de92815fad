// SPDX-License-Identifier: MIT
// parse_trace.cpp - the traced parse, and the members it wrote.
#include "parse_trace.h"

namespace ombel::tool {

ParseTrace TraceParse(const char *spec) {
    ParseTrace parsed;
    parsed.result = xyz::ParseWithTrace(spec, &parsed.color, &parsed.walk);
    for (int i = 0; i < 3; ++i) {
        parsed.written[i] = parsed.walk.WrittenBy(i) != xyz::Scan::kNone;
    }
    return parsed;
}

} // namespace ombel::tool
