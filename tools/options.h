// SPDX-License-Identifier: MIT
// options.h - ombel-parse's command line: its options read into one record,
// the usage text and version for --help and --version, and the exit
// statuses.
//
// Only ombel-parse.cpp uses it, yet it is a header: main reads as the run,
// with the 300 lines of option reading in options.cpp.
#ifndef OMBEL_TOOLS_OPTIONS_H
#define OMBEL_TOOLS_OPTIONS_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace ombel::tool {

// Exit status: 0 when every string is valid, 1 when any is not, 2 on a
// usage or I/O error or when memory runs out.
constexpr int kExitAllValid = 0;
constexpr int kExitSomeInvalid = 1;
constexpr int kExitTrouble = 2;

enum class ColorWhen : std::uint8_t { kAuto, kAlways, kNever };

// What the command line asks for, as it says it: where a default depends
// on the machine or the reader, 0 leaves it to them.
struct Options {
    bool json = false;
    bool show = false;
    bool canonical = false;
    bool quiet = false;
    bool strict = false;
    ColorWhen color_when = ColorWhen::kAuto;
    const char *locale = nullptr;
    const char *plot_path = nullptr;
    unsigned threads = 0;              // 0: the parallel reporter's default
    std::size_t max_line_length = 0;   // 0: the reader's default
    std::vector<const char *> strings; // the COLOR arguments, "-" for standard input
    // --help's or --version's text, which is then all there is to print.
    std::string print_only;
};

// Fills *options from argv; returns -1 to go on, or the exit status of a
// usage error, which it has told of.
int ReadOptions(int argc, char **argv, Options *options);

} // namespace ombel::tool

#endif
