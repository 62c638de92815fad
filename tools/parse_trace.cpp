// SPDX-License-Identifier: MIT
// parse_trace.cpp - the traced parse.
#include "parse_trace.h"

namespace ombel::tool {

ParseTrace TraceParse(const char *spec) {
    ParseTrace parsed;
    parsed.result = xyz::ParseWithTrace(spec, &parsed.color, &parsed.walk);
    return parsed;
}

} // namespace ombel::tool
