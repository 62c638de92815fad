// SPDX-License-Identifier: MIT
// options.h - ombel-parse's command line: its options read into one record,
// the usage text and version for --help and --version, and the exit
// statuses.
#ifndef OMBEL_TOOLS_OPTIONS_H
#define OMBEL_TOOLS_OPTIONS_H

#include <cstddef>
#include <cstdint>
#include <vector>

#include "input_reader.h"
#include "parallel_report.h"
#include "string_report.h"

namespace ombel::tool {

// Exit status: 0 when every string is valid, 1 when any is not, 2 on a
// usage or I/O error or when memory runs out.
constexpr int kExitAllValid = 0;
constexpr int kExitSomeInvalid = 1;
constexpr int kExitTrouble = 2;

enum class ColorWhen : std::uint8_t { kAuto, kAlways, kNever };

// What the command line asks for.
struct Options {
    // What each string's report holds: ReadOptions sets json, canonical,
    // quiet, strict and show; the rest follows from the terminal, the environment
    // and where the plot goes.
    ReportOptions report;
    ColorWhen color = ColorWhen::kAuto;
    const char *locale = nullptr;
    const char *plot_path = nullptr;
    unsigned threads = DefaultThreadCount();
    std::size_t max_line_length = kDefaultMaxLineLength;
    std::vector<const char *> colors;
};

// Fills *options from argv; returns -1 to go on, or the exit status.
int ReadOptions(int argc, char **argv, Options *options);

} // namespace ombel::tool

#endif
