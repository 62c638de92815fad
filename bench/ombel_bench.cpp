// SPDX-License-Identifier: MIT
// ombel_bench - the parser's cost against the straightforward ways to read
// the same numbers.
//
// Every case "parse/NAME" runs the module through the descriptor. Where a
// case has baselines on the same value part, they run just before it:
//   sscanf/NAME      sscanf "%lf/%lf/%lf" (and, where the case needs it, the
//                    strdup, exchange and second sscanf of the retry)
//   strtod/NAME      three strtod calls
//   from_chars/NAME  three bare std::from_chars calls
//   fast_float/NAME  three bare fast_float::from_chars calls with the end of
//                    the value part known: the best conversion a user could
//                    pick (built with the fast_float header; on the
//                    '.'-spelled numbers for the decimal-comma cases)
//   fused_reader/NAME
//                    a minimal fused parse of the common form only
//                    (fused_reader.h), which any complete parse at best
//                    approaches: on the typical strings, and with the
//                    module's retry around it on the comma retry
// and the reporter adds to the parse case the counters speedup_vs_sscanf,
// speedup_vs_strtod, speedup_vs_from_chars, speedup_vs_fast_float and
// speedup_vs_fused_reader (baseline time over parse time: above 1 means the
// module is faster). allocs_per_parse and live_allocs count heap
// allocations, in a pass outside the timed loop.
//
// The de_DE.UTF-8 cases need LOCPATH to name the build's locale folder.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "XYZ_rules.h"
#include "fused_reader.h"
#include "ombel.h"
#include "scoped_locale.h"

#if OMBEL_BENCH_WITH_FAST_FLOAT
#include <fast_float/fast_float.h>
#endif

// Counting allocator: the C library's malloc family, counted while a
// counting pass runs.
extern "C" {
void *__libc_malloc(std::size_t size);
void *__libc_calloc(std::size_t count, std::size_t size);
void *__libc_realloc(void *pointer, std::size_t size);
void __libc_free(void *pointer);
}

namespace {
std::atomic<bool> counting{false};
std::atomic<long> allocations{0};
std::atomic<long> releases{0};

void CountAllocation() {
    if (counting.load(std::memory_order_relaxed)) {
        allocations.fetch_add(1, std::memory_order_relaxed);
    }
}
} // namespace

extern "C" void *malloc(std::size_t size) {
    CountAllocation();
    return __libc_malloc(size);
}
extern "C" void *calloc(std::size_t count, std::size_t size) {
    CountAllocation();
    return __libc_calloc(count, size);
}
extern "C" void *realloc(void *pointer, std::size_t size) {
    if (pointer == nullptr) {
        CountAllocation();
    }
    return __libc_realloc(pointer, size);
}
extern "C" void free(void *pointer) {
    if (pointer != nullptr && counting.load(std::memory_order_relaxed)) {
        releases.fetch_add(1, std::memory_order_relaxed);
    }
    __libc_free(pointer);
}

namespace {

using ombel_test::ScopedLocale;

struct Case {
    std::string name;
    const char *locale;
    std::string spec;     // the whole color string
    bool with_from_chars; // the value part is what from_chars reads: '.' numbers
    std::string dotted;   // for fast_float: the same numbers written with '.'; empty for none
};

std::string Spec(const std::string &values) { return std::string(_OmbelCIEXYZ_prefix) + ":" + values; }

const char *ValuePart(const std::string &spec) { return std::strchr(spec.c_str(), ':') + 1; }

bool Enter(benchmark::State &state, const ScopedLocale &locale) {
    if (!locale.ok()) {
        state.SkipWithError("locale not available: set LOCPATH to the build's locale folder");
        return false;
    }
    return true;
}

// The timed loop of a parse case: `parse(spec, &color)` again and again.
template <typename Parse>
void TimeParses(benchmark::State &state, const Case &c, Parse parse) {
    OmbelColor color{};
    const char *spec = c.spec.c_str();
    for (auto _ : state) {
        benchmark::DoNotOptimize(parse(spec, &color));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * c.spec.size()));
}

void BenchParse(benchmark::State &state, const Case &c) {
    ScopedLocale locale(c.locale);
    if (!Enter(state, locale)) {
        return;
    }
    TimeParses(state, c, [](const char *spec, OmbelColor *color) { return OmbelCIEXYZColorSpace.parse(spec, color); });

    OmbelColor color{};
    const char *spec = c.spec.c_str();
    constexpr int kCountedParses = 64;
    allocations = 0;
    releases = 0;
    counting = true;
    for (int i = 0; i < kCountedParses; ++i) {
        benchmark::DoNotOptimize(OmbelCIEXYZColorSpace.parse(spec, &color));
    }
    counting = false;
    state.counters["allocs_per_parse"] = static_cast<double>(allocations.load()) / kCountedParses;
    state.counters["live_allocs"] = static_cast<double>(allocations.load() - releases.load());
}

// The fused reader: the same string through the minimal fused parse, and for the
// retry the same retry around it.
void BenchFusedReader(benchmark::State &state, const Case &c) {
    ScopedLocale locale(c.locale);
    if (!Enter(state, locale)) {
        return;
    }
    if (c.name == "comma_retry") {
        TimeParses(state, c, ombel_bench::ParseCommonFormWithRetry);
    } else {
        TimeParses(state, c, ombel_bench::ParseCommonFormOnly);
    }
}

// The straightforward reading of the value part: sscanf, and when it falls
// short, sscanf again on an exchanged copy.
void BenchSscanf(benchmark::State &state, const Case &c) {
    ScopedLocale locale(c.locale);
    if (!Enter(state, locale)) {
        return;
    }
    const char *values = ValuePart(c.spec);
    double x = 0, y = 0, z = 0;
    for (auto _ : state) {
        if (std::sscanf(values, "%lf/%lf/%lf", &x, &y, &z) != 3) {
            char *copy = strdup(values);
            ombel::xyz::ExchangeRadixes(copy, std::strlen(copy));
            benchmark::DoNotOptimize(std::sscanf(copy, "%lf/%lf/%lf", &x, &y, &z));
            std::free(copy);
        }
        benchmark::DoNotOptimize(x);
        benchmark::DoNotOptimize(y);
        benchmark::DoNotOptimize(z);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * c.spec.size()));
}

void BenchStrtod(benchmark::State &state, const Case &c) {
    ScopedLocale locale(c.locale);
    if (!Enter(state, locale)) {
        return;
    }
    const char *values = ValuePart(c.spec);
    for (auto _ : state) {
        char *end = nullptr;
        // Not const: DoNotOptimize takes a modifiable value, so the compiler
        // cannot assume it unchanged.
        double x = std::strtod(values, &end);
        double y = std::strtod(*end == '/' ? end + 1 : end, &end);
        double z = std::strtod(*end == '/' ? end + 1 : end, &end);
        benchmark::DoNotOptimize(x);
        benchmark::DoNotOptimize(y);
        benchmark::DoNotOptimize(z);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * c.spec.size()));
}

// Three bare conversions of a value part whose end is known; `convert` is a
// library's from_chars.
template <typename Convert>
void BenchBareConversions(benchmark::State &state, const std::string &spec, Convert convert) {
    const char *values = ValuePart(spec);
    const char *last = spec.c_str() + spec.size();
    for (auto _ : state) {
        double x = 0, y = 0, z = 0;
        auto r = convert(values, last, x);
        r = convert(r.ptr + 1, last, y);
        r = convert(r.ptr + 1, last, z);
        benchmark::DoNotOptimize(x);
        benchmark::DoNotOptimize(y);
        benchmark::DoNotOptimize(z);
        benchmark::DoNotOptimize(r.ptr);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * spec.size()));
}

void BenchFromChars(benchmark::State &state, const Case &c) {
    BenchBareConversions(state, c.spec, [](const char *first, const char *last, double &value) {
        return std::from_chars(first, last, value);
    });
}

#if OMBEL_BENCH_WITH_FAST_FLOAT
void BenchFastFloat(benchmark::State &state, const Case &c) {
    BenchBareConversions(state, c.dotted, [](const char *first, const char *last, double &value) {
        return fast_float::from_chars(first, last, value);
    });
}
#endif

void BenchValidity(benchmark::State &state) {
    OmbelColor color{};
    color.format = OMBEL_FORMAT_CIEXYZ;
    color.components.XYZ.Y = 0.5;
    for (auto _ : state) {
        benchmark::DoNotOptimize(&color);
        benchmark::DoNotOptimize(_OmbelCIEXYZ_ValidSpec(&color));
    }
}

std::vector<Case> Cases() {
    const std::string typical = Spec("0.25/0.5/0.75");
    const std::string stored = Spec("0.41245643908969226/0.21267285140562253/0.019333979005505805");
    std::vector<Case> cases = {
        {"typical", "C", typical, true, typical},
        {"17_digits", "C", stored, true, stored},
        {"comma_retry", "C", Spec("0,25/0,5/0,75"), false, typical},
        {"comma_de_DE", "de_DE.UTF-8", Spec("0,25/0,5/0,75"), false, typical},
        {"17_digits_de_DE", "de_DE.UTF-8", Spec("0,41245643908969226/0,21267285140562253/0,019333979005505805"), false,
         stored},
        {"incomplete_number", "C", Spec("1e/0.5/0"), false, ""},
        {"hexadecimal", "C", Spec("0x1p-2/0x1p-1/0x1.8p-1"), false, ""},
        {"nan", "C", Spec("nan/0.5/nan"), false, ""},
    };
    // The value part grows from 16 bytes to 1 MiB.
    for (std::size_t size = 16; size <= (std::size_t{1} << 20); size *= 4) {
        std::string digits = "0.";
        for (std::size_t i = 0; digits.size() + 8 < size; ++i) {
            digits += static_cast<char>('0' + (i * 7 + 3) % 10);
        }
        const std::string long_digits = Spec(digits + "/0.5/0.75");
        cases.push_back({"long_digits/" + std::to_string(size), "C", long_digits, true, long_digits});
        const std::string space(size - 13, ' ');
        cases.push_back({"long_space/" + std::to_string(size), "C", Spec(space + "0.25/0.5/0.75"), false, ""});
    }
    return cases;
}

// Cases that only the module runs: they fail before any number is read.
std::vector<Case> ParseOnlyCases() {
    return {
        {"no_colon", "C", std::string(_OmbelCIEXYZ_prefix) + "0.25/0.5/0.75", false, ""},
        {"wrong_prefix", "C", std::string(_OmbelCIEXYZ_prefix) + "X:0.25/0.5/0.75", false, ""},
    };
}

void RegisterAll() {
    for (const Case &c : Cases()) {
        benchmark::RegisterBenchmark(("sscanf/" + c.name).c_str(), BenchSscanf, c);
        benchmark::RegisterBenchmark(("strtod/" + c.name).c_str(), BenchStrtod, c);
        if (c.with_from_chars) {
            benchmark::RegisterBenchmark(("from_chars/" + c.name).c_str(), BenchFromChars, c);
        }
#if OMBEL_BENCH_WITH_FAST_FLOAT
        if (!c.dotted.empty()) {
            benchmark::RegisterBenchmark(("fast_float/" + c.name).c_str(), BenchFastFloat, c);
        }
#endif
        if (c.name == "typical" || c.name == "comma_de_DE" || c.name == "comma_retry") {
            benchmark::RegisterBenchmark(("fused_reader/" + c.name).c_str(), BenchFusedReader, c);
        }
        benchmark::RegisterBenchmark(("parse/" + c.name).c_str(), BenchParse, c);
    }
    for (const Case &c : ParseOnlyCases()) {
        benchmark::RegisterBenchmark(("parse/" + c.name).c_str(), BenchParse, c);
    }
    benchmark::RegisterBenchmark("validity/ValidSpec", BenchValidity);
}

// Adds to each parse case its ratios to the baselines on the same value
// part, aggregate by aggregate. The runs are held until the end and then
// reported in the order the cases were registered, so the ratios also come
// out right when --benchmark_enable_random_interleaving runs the
// repetitions of all cases mixed, which spreads the machine's slow spells
// over baseline and parse alike.
//
// Since the table waits for the end, a line on standard error tells as each
// case finishes that the suite is running, and how far it has come.
template <class Base>
class RatioReporter : public Base {
public:
    using Base::Base;

    // The cases the run will measure; 0 when not known.
    void ExpectCases(std::size_t total) { total_ = total; }

    // With repetitions the library reports a case twice, its runs and then
    // their aggregates; the case's line waits for the second, which holds
    // the median, unless the next case comes first.
    void ReportRuns(const std::vector<benchmark::BenchmarkReporter::Run> &runs) override {
        if (runs.empty()) {
            return;
        }
        if (waiting_ != kNone && !SameCase(held_[waiting_].front(), runs.front())) {
            TellFinished(held_[waiting_]);
        }
        waiting_ = kNone;
        held_.push_back(runs);
        if (runs.front().repetitions > 1 && runs.front().run_type != benchmark::BenchmarkReporter::Run::RT_Aggregate) {
            waiting_ = held_.size() - 1;
        } else {
            TellFinished(runs);
        }
    }

    void Finalize() override {
        if (waiting_ != kNone) {
            TellFinished(held_[waiting_]);
            waiting_ = kNone;
        }
        std::stable_sort(held_.begin(), held_.end(),
                         [](const auto &a, const auto &b) { return a.front().family_index < b.front().family_index; });
        std::map<std::string, double> baseline_times; // "fast_float/typical" and the like, with the aggregate
        for (const auto &runs : held_) {
            for (const auto &run : runs) {
                if (Rated(run) && Implementation(run) != "parse") {
                    baseline_times[run.benchmark_name() + "|" + run.aggregate_name] = run.GetAdjustedRealTime();
                }
            }
        }
        for (auto &runs : held_) {
            for (auto &run : runs) {
                const double time = run.GetAdjustedRealTime();
                if (!Rated(run) || Implementation(run) != "parse") {
                    continue;
                }
                const std::string key = run.benchmark_name().substr(sizeof "parse" - 1);
                for (const char *baseline : {"sscanf", "strtod", "from_chars", "fast_float", "fused_reader"}) {
                    const auto found = baseline_times.find(baseline + key + "|" + run.aggregate_name);
                    if (found != baseline_times.end()) {
                        run.counters[std::string("speedup_vs_") + baseline] = found->second / time;
                    }
                }
            }
            Base::ReportRuns(runs);
        }
        Base::Finalize();
    }

private:
    // Runs that take a ratio: those with a time, not the spread aggregates.
    // A run skipped with an error has no time; asking for the time rather
    // than for the flag serves every release of the library, whose flag was
    // renamed.
    static bool Rated(const benchmark::BenchmarkReporter::Run &run) {
        return run.GetAdjustedRealTime() > 0 && run.aggregate_name != "stddev" && run.aggregate_name != "cv" &&
               run.benchmark_name().find('/') != std::string::npos;
    }

    static bool SameCase(const benchmark::BenchmarkReporter::Run &a, const benchmark::BenchmarkReporter::Run &b) {
        return a.family_index == b.family_index && a.per_family_instance_index == b.per_family_instance_index;
    }

    static std::string Implementation(const benchmark::BenchmarkReporter::Run &run) {
        const std::string name = run.benchmark_name();
        return name.substr(0, name.find('/'));
    }

    // The case's median where there are repetitions, else its one run.
    void TellFinished(const std::vector<benchmark::BenchmarkReporter::Run> &runs) {
        ++finished_;
        std::string progress = std::to_string(finished_);
        if (total_ != 0) {
            progress += " of " + std::to_string(total_);
        }
        const benchmark::BenchmarkReporter::Run *shown = &runs.front();
        for (const auto &run : runs) {
            if (run.aggregate_name == "median") {
                shown = &run;
            }
        }
        if (shown->GetAdjustedRealTime() > 0) {
            std::fprintf(stderr, "ombel_bench: %s: %s: %.1f %s\n", progress.c_str(), shown->run_name.str().c_str(),
                         shown->GetAdjustedRealTime(), benchmark::GetTimeUnitString(shown->time_unit));
        } else {
            std::fprintf(stderr, "ombel_bench: %s: %s: no time\n", progress.c_str(), shown->run_name.str().c_str());
        }
    }

    std::vector<std::vector<benchmark::BenchmarkReporter::Run>> held_;
    static constexpr std::size_t kNone = ~std::size_t{0};
    std::size_t waiting_ = kNone; // the index in held_ of runs whose aggregates may follow
    std::size_t total_ = 0;
    std::size_t finished_ = 0;
};

bool WantsJson(int argc, char **argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--benchmark_format=json") == 0) {
            return true;
        }
    }
    return false;
}

// How many cases a run with these arguments measures, as the library lists
// them: this program started again with --benchmark_list_tests added. 0 when
// that start fails.
std::size_t CaseCount(int argc, char **argv) {
    std::vector<char *> arguments(argv, argv + argc);
    char list_tests[] = "--benchmark_list_tests=true";
    arguments.push_back(list_tests);
    arguments.push_back(nullptr);
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) {
        return 0;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ends[1], STDOUT_FILENO);
    // Its complaints, such as a filter that matches nothing, are the run's own.
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    const bool started = posix_spawn(&child, "/proc/self/exe", &actions, nullptr, arguments.data(), environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    close(ends[1]);
    std::size_t names = 0;
    char chunk[4096];
    ssize_t got = 0;
    while (started && (got = read(ends[0], chunk, sizeof chunk)) != 0) {
        if (got > 0) {
            names += static_cast<std::size_t>(std::count(chunk, chunk + got, '\n'));
        } else if (errno != EINTR) {
            break;
        }
    }
    close(ends[0]);
    int status = 0;
    if (!started || waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        return 0;
    }
    return names;
}

// The value of --benchmark_NAME=VALUE, the last one given, else of the
// environment's BENCHMARK_NAME, else `fallback`: as the library reads its
// flags.
std::string FlagValue(int argc, char **argv, const std::string &name, const char *fallback) {
    std::string environment_name = "BENCHMARK_" + name;
    std::transform(environment_name.begin(), environment_name.end(), environment_name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    const char *environment = std::getenv(environment_name.c_str());
    std::string value = environment != nullptr ? environment : fallback;
    const std::string option = "--benchmark_" + name + "=";
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], option.c_str(), option.size()) == 0) {
            value = argv[i] + option.size();
        }
    }
    return value;
}

// As the library takes a boolean flag: false for "0", "f", "n", "false",
// "no" and "off" in any case, true for anything else but the empty string.
bool IsTruthy(std::string value) {
    std::transform(value.begin(), value.end(), value.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return !value.empty() && value != "0" && value != "f" && value != "n" && value != "false" && value != "no" &&
           value != "off";
}

// The console's options as the library's own console reporter takes them,
// which a reporter handed in does not get: color as --benchmark_color says
// (auto: only on a terminal that is not "dumb"); counters in columns unless
// --benchmark_counters_tabular=false, since the ratios read best so.
benchmark::ConsoleReporter::OutputOptions ConsoleOptions(int argc, char **argv) {
    const std::string color = FlagValue(argc, argv, "color", "auto");
    bool colored = false;
    if (color == "auto") {
        const char *term = std::getenv("TERM");
        colored = isatty(STDOUT_FILENO) == 1 && term != nullptr && *term != '\0' && std::strcmp(term, "dumb") != 0;
    } else {
        colored = IsTruthy(color);
    }
    int options = benchmark::ConsoleReporter::OO_None;
    if (colored) {
        options |= benchmark::ConsoleReporter::OO_Color;
    }
    if (IsTruthy(FlagValue(argc, argv, "counters_tabular", "true"))) {
        options |= benchmark::ConsoleReporter::OO_Tabular;
    }
    return static_cast<benchmark::ConsoleReporter::OutputOptions>(options);
}

} // namespace

int main(int argc, char **argv) {
    const bool json = WantsJson(argc, argv);
    const benchmark::ConsoleReporter::OutputOptions console = ConsoleOptions(argc, argv);
    // Counted before the library takes its flags out of argv; a listing
    // measures nothing and needs no count.
    const std::size_t cases = IsTruthy(FlagValue(argc, argv, "list_tests", "false")) ? 0 : CaseCount(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    RegisterAll();
    if (json) {
        RatioReporter<benchmark::JSONReporter> reporter;
        reporter.ExpectCases(cases);
        benchmark::RunSpecifiedBenchmarks(&reporter);
    } else {
        RatioReporter<benchmark::ConsoleReporter> reporter(console);
        reporter.ExpectCases(cases);
        benchmark::RunSpecifiedBenchmarks(&reporter);
    }
    benchmark::Shutdown();
    return 0;
}
