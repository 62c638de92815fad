// SPDX-License-Identifier: MIT
// XYZ_trace.cpp - the parser's walk with its account kept, for ombel-parse.
// A unit of its own, apart from the descriptor and the validity test, so
// that a tool linked to the shared library can take this unit's object
// without a second copy of the library's exported names.
#include "XYZ_trace.h"

#include "XYZ_parse.h"

namespace ombel::xyz {

int ParseWithTrace(const char *spec, OmbelColor *color, Trace *trace) {
    *trace = Trace{};
    return ParseSpec(spec, color, trace);
}

} // namespace ombel::xyz
