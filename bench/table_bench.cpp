// The table mode on a large table: `mage-power --csv` against the tools a user would
// pick for the same sum over a CSV file, and against the floor, with the same input and
// the same output, in one run:
//
// - Miller (`mlr --icsv --ocsv put`), which reads the header and names the columns;
// - mawk and gawk, with the columns by their place (`-F,` and `OFS=,`);
// - Python's csv module (csv.reader and csv.writer);
// - DuckDB, through its npm package @duckdb/node-api (duckdb_table.mjs), the columns by
//   name, when that package is installed: it is the one optional tool, left out with a
//   line that says how to add it;
// - the floor: `cat`, which writes the table back as it is and computes nothing.
//
// Each takes the table, written once in the temporary folder, on its standard input,
// and writes into a pipe that this process reads to its end and throws away. A pipe is
// the one fair place for the output: into a file, `cat` would hand the copy to the
// kernel (copy_file_range), which may share the blocks and copy nothing at all, so that
// the floor would no longer be a floor of the same work.
//
// Every tool starts through mage-power-measure (measure.cpp), so that its maximum
// resident memory is its own and not that of this process, which spawns it.
//
// The tools are the system's own (/usr/bin or /bin), not the first in PATH: a version
// manager's wrapper there (pyenv's shims take about a second a start) or another build
// would stand in for the packaged tool. A missing one ends the run before anything is
// timed, naming its Debian package. Every tool runs with LC_ALL=C.UTF-8 as its whole
// environment, so that the user's settings do not move the figures.
//
// Before the timed runs, each tool computes a small table whose output is checked byte
// for byte against the sums done here, in the program's 32-bit arithmetic; in the timed
// runs, each output must have the length the sums give. A mismatch fails the run.
//
// The contenders take turns in every iteration, so that whatever else the machine is
// doing weighs on all alike: mage-power right before each of the others, cat last. Each
// ratio pairs a tool's run with mage-power's run right before it, one pair an iteration;
// the counters give the median of those pairs over the iterations, with the lowest and
// highest (`_min`, `_max`): each tool's wall and processor (user and system) time over
// mage-power's, mage-power's over cat's. Besides, every tool's maximum resident memory in
// MiB, mage-power's own times a row (the median of all its runs) and the size of the
// table in MiB. The Time column is one iteration: a whole turn of all of them.
//
// MAGE_POWER_BENCH_TABLE_ROWS sets the number of rows (10,000,000 by default: a smaller
// one makes a quick smoke run); MAGE_POWER_BENCH_TABLE_ITERATIONS the number of turns (5
// by default); MAGE_POWER_BENCH_PROGRAM puts another build of mage-power in the place of
// this one.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr std::int64_t default_row_count = 10000000;
constexpr std::int64_t default_iteration_count = 5;
constexpr std::int64_t sample_row_count = 1000;

constexpr std::string_view header = "name,net power,forts,allies,barriers,acres,spell level";
constexpr std::string_view result_header = ",base power,army power";

// The same sums in each tool's own words. awk and Python take the columns by their
// place in the header above; Miller and DuckDB by their names.
constexpr const char* miller_expression =
    "${base power} = $acres * 1000 + $forts * 19360 + ${spell level} * 1000"
    " + $barriers * 3960 + $allies * 10000;"
    " ${army power} = ${net power} - ${base power}";
constexpr const char* awk_program =
    "NR == 1 { print $0, \"base power\", \"army power\"; next }"
    " { base = $6 * 1000 + $3 * 19360 + $7 * 1000 + $5 * 3960 + $4 * 10000;"
    " print $0, base, $2 - base }";
constexpr const char* python_program =
    "import csv, sys\n"
    "rows = csv.reader(sys.stdin)\n"
    "out = csv.writer(sys.stdout, lineterminator='\\n')\n"
    "out.writerow(next(rows) + ['base power', 'army power'])\n"
    "for row in rows:\n"
    "    base = (int(row[5]) * 1000 + int(row[2]) * 19360 + int(row[6]) * 1000\n"
    "            + int(row[4]) * 3960 + int(row[3]) * 10000)\n"
    "    out.writerow(row + [base, int(row[1]) - base])\n";

// The npm package that brings DuckDB, and the status with which duckdb_table.mjs says
// that it is not installed.
constexpr std::string_view duckdb_package = "@duckdb/node-api";
constexpr int duckdb_absent_status = 3;

// A positive whole number from the environment variable, the default when it is unset,
// nullopt when it holds anything else.
std::optional<std::int64_t> positive_setting(const char* name, std::int64_t fallback)
{
    const char* text = std::getenv(name);
    if (text == nullptr) {
        return fallback;
    }
    std::int64_t count = 0;
    const std::string_view view{text};
    const auto [end, error] = std::from_chars(view.data(), view.data() + view.size(), count);
    if (error != std::errc{} || end != view.data() + view.size() || count < 1) {
        return std::nullopt;
    }
    return count;
}

std::int64_t table_rows = default_row_count;

const char* program_under_test()
{
    const char* other = std::getenv("MAGE_POWER_BENCH_PROGRAM");
    return other != nullptr ? other : MAGE_POWER_PROGRAM;
}

// One row's entries, in the header's order, and its two results as the program computes
// them: in 32-bit arithmetic that wraps (here the figures stay far from the limits, so
// that the other tools' wider arithmetic gives the same).
struct row_entries {
    std::int32_t net_power, forts, allies, barriers, acres, spell_level;
};

std::pair<std::int32_t, std::int32_t> results(const row_entries& row)
{
    const auto wrap = [](std::uint32_t value) { return static_cast<std::int32_t>(value); };
    const auto u = [](std::int32_t value) { return static_cast<std::uint32_t>(value); };
    const std::int32_t base = wrap(u(row.acres) * 1000U + u(row.forts) * 19360U +
                                   u(row.spell_level) * 1000U + u(row.barriers) * 3960U +
                                   u(row.allies) * 10000U);
    return {base, wrap(u(row.net_power) - u(base))};
}

void append_number(std::string& text, std::int32_t value)
{
    std::array<char, 12> digits{};
    const auto [end, error] = std::to_chars(digits.data(), digits.data() + digits.size(), value);
    static_cast<void>(error);
    text.append(digits.data(), end);
}

// A table of `rows` random mages, written to `path`: names of 3 to 12 letters and six
// entries up to 10,000,000 net power, 300 forts, 20 allies, 500 barriers, 99,999 acres
// and spell level 40, as in the console benchmark. Returns the length of the output it
// must give, and puts that output itself into `expected` when one is given.
std::uint64_t write_table(const std::filesystem::path& path, std::int64_t rows,
                          std::string* expected)
{
    std::mt19937 random{20261211};
    const auto up_to = [&](std::int32_t most) {
        return std::uniform_int_distribution<std::int32_t>{0, most}(random);
    };
    std::uniform_int_distribution<int> name_length{3, 12};
    std::uniform_int_distribution<int> letter{0, 25};

    std::ofstream file{path, std::ios::binary};
    std::string chunk{header};
    chunk += '\n';
    std::uint64_t output_length = header.size() + result_header.size() + 1;
    if (expected != nullptr) {
        *expected = std::string{header} + std::string{result_header} + '\n';
    }
    std::string line;
    std::string added;
    for (std::int64_t i = 0; i < rows; ++i) {
        line.clear();
        line += static_cast<char>('A' + letter(random));
        for (int k = name_length(random) - 1; k > 0; --k) {
            line += static_cast<char>('a' + letter(random));
        }
        const row_entries row{up_to(10000000), up_to(300), up_to(20),
                              up_to(500),      up_to(99999), up_to(40)};
        for (const std::int32_t entry : {row.net_power, row.forts, row.allies, row.barriers,
                                         row.acres, row.spell_level}) {
            line += ',';
            append_number(line, entry);
        }
        const auto [base, army] = results(row);
        added.clear();
        added += ',';
        append_number(added, base);
        added += ',';
        append_number(added, army);
        output_length += line.size() + added.size() + 1;
        chunk += line;
        chunk += '\n';
        if (expected != nullptr) {
            *expected += line;
            *expected += added;
            *expected += '\n';
        }
        if (chunk.size() >= (std::size_t{1} << 20)) {
            file.write(chunk.data(), static_cast<std::streamsize>(chunk.size()));
            chunk.clear();
        }
    }
    file.write(chunk.data(), static_cast<std::streamsize>(chunk.size()));
    file.close();
    return file ? output_length : 0;
}

// A file in the temporary folder, removed when this goes.
struct temporary_file {
    std::filesystem::path path;
    explicit temporary_file(const std::string& name)
        : path{std::filesystem::temp_directory_path() /
               (name + "-" + std::to_string(::getpid()))}
    {
    }
    temporary_file(const temporary_file&) = delete;
    temporary_file& operator=(const temporary_file&) = delete;
    ~temporary_file()
    {
        std::error_code ignored;
        std::filesystem::remove(path, ignored);
    }
};

// What one run of a tool cost.
struct run_cost {
    double wall_seconds = 0;
    double processor_seconds = 0; // user and system
    long max_rss_kib = 0;
};

struct contender {
    std::string label;   // as the counters name it
    std::string name;    // as messages name it
    std::string command; // the program, as a user types it
    std::string package; // the Debian package that installs it
    std::vector<std::string> arguments;
    std::string program{}; // where it was found
};

// In the order of their turns: mage-power runs right before each of the others.
std::vector<contender>& contenders()
{
    static std::vector<contender> all{
        {"mage_power", "mage-power", "mage-power", "", {"--csv"}},
        {"mlr", "mlr", "mlr", "miller", {"--icsv", "--ocsv", "put", miller_expression}},
        {"mawk", "mawk", "mawk", "mawk", {"-F,", "-v", "OFS=,", awk_program}},
        {"gawk", "gawk", "gawk", "gawk", {"-F,", "-v", "OFS=,", awk_program}},
        {"python", "python3", "python3", "python3", {"-c", python_program}},
        {"duckdb", "DuckDB", "node", "nodejs", {MAGE_POWER_DUCKDB_SCRIPT}},
        {"cat", "cat", "cat", "coreutils", {}},
    };
    return all;
}

std::string system_program(const std::string& command)
{
    for (const char* folder : {"/usr/bin/", "/bin/"}) {
        std::string candidate = folder + command;
        if (::access(candidate.c_str(), X_OK) == 0) {
            return candidate;
        }
    }
    return {};
}

// Reads from the descriptor to its end: into `kept` when one is given, else only
// counted in `length`. False when a read fails.
bool read_to_end(int descriptor, std::uint64_t& length, std::string* kept)
{
    length = 0;
    std::array<char, 1 << 16> chunk{};
    for (;;) {
        const ssize_t got = ::read(descriptor, chunk.data(), chunk.size());
        if (got == 0) {
            return true;
        }
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        length += static_cast<std::uint64_t>(got);
        if (kept != nullptr) {
            kept->append(chunk.data(), static_cast<std::size_t>(got));
        }
    }
}

std::vector<char*> argument_pointers(std::vector<std::string>& words)
{
    std::vector<char*> pointers;
    std::transform(words.begin(), words.end(), std::back_inserter(pointers),
                   [](std::string& word) { return word.data(); });
    pointers.push_back(nullptr);
    return pointers;
}

// The whole environment of every program started here.
char** tool_environment()
{
    static std::string locale = "LC_ALL=C.UTF-8";
    static std::array<char*, 2> environment{locale.data(), nullptr};
    return environment.data();
}

// Runs the program with no input, its standard output and error both into `said`.
// Returns its exit status, or -1 when it could not be started or did not exit.
int run_for_output(std::vector<std::string> words, std::string& said)
{
    std::array<int, 2> output{};
    if (::pipe2(output.data(), O_CLOEXEC) != 0) {
        return -1;
    }
    std::vector<char*> argv = argument_pointers(words);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDERR_FILENO);
    pid_t pid = 0;
    const bool spawned =
        ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), tool_environment()) == 0;
    posix_spawn_file_actions_destroy(&actions);
    ::close(output[1]);
    std::uint64_t length = 0;
    const bool read_all = read_to_end(output[0], length, &said);
    ::close(output[0]);
    if (!spawned) {
        return -1;
    }
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid || !read_all || !WIFEXITED(status)) {
        return -1;
    }
    return WEXITSTATUS(status);
}

// DuckDB is the one optional tool: without node or without its npm package it is left
// out, and the benchmark's context says so in one line, with how to add it. A DuckDB
// that is installed but does not load fails the run, as any other tool would.
bool take_or_leave_duckdb()
{
    std::vector<contender>& all = contenders();
    const auto duckdb =
        std::find_if(all.begin(), all.end(), [](const contender& tool) { return tool.label == "duckdb"; });
    const std::string how_to_add = std::string{"`npm ci` in "} + MAGE_POWER_NPM_FOLDER +
                                   " installs it from package-lock.json";
    const auto leave_out = [&](const std::string& why) {
        benchmark::AddCustomContext("duckdb", "left out: " + why);
        all.erase(duckdb);
        return true;
    };
    if (duckdb->program.empty()) {
        return leave_out("node is not in /usr/bin or /bin (Debian: apt-get install nodejs), "
                         "nor then " + std::string{duckdb_package} + ": " + how_to_add);
    }
    std::string said;
    const int status = run_for_output({duckdb->program, MAGE_POWER_DUCKDB_SCRIPT, "--probe"}, said);
    if (status == duckdb_absent_status) {
        return leave_out(std::string{duckdb_package} + " is not installed: " + how_to_add);
    }
    if (status != 0) {
        std::cerr << "mage-power-table-bench: DuckDB (" << duckdb_package << ") does not load:\n"
                  << said;
        return false;
    }
    while (!said.empty() && said.back() == '\n') {
        said.pop_back();
    }
    benchmark::AddCustomContext("duckdb", said + " (" + std::string{duckdb_package} + ", " +
                                              duckdb->program + " " + MAGE_POWER_DUCKDB_SCRIPT + ")");
    return true;
}

// Finds each tool, or says which package is missing.
bool find_tools()
{
    bool all_found = true;
    for (contender& tool : contenders()) {
        if (tool.package.empty()) {
            tool.program = program_under_test();
            continue;
        }
        tool.program = system_program(tool.command);
        if (tool.program.empty() && tool.label != "duckdb") {
            std::cerr << "mage-power-table-bench: " << tool.command
                      << " is not in /usr/bin or /bin (Debian: apt-get install " << tool.package
                      << ")\n";
            all_found = false;
        }
    }
    return all_found && take_or_leave_duckdb();
}

// Runs the tool, through mage-power-measure, with the table on its standard input and
// its standard output into a pipe read here to its end: kept in `kept` when one is
// given, else only counted in `length`. nullopt unless the tool ran and exited with
// status 0.
std::optional<run_cost> run(const contender& tool, const std::filesystem::path& table,
                            std::uint64_t& length, std::string* kept)
{
    const auto start = std::chrono::steady_clock::now();
    std::array<int, 2> output{};
    std::array<int, 2> report{};
    if (::pipe2(output.data(), O_CLOEXEC) != 0) {
        return std::nullopt;
    }
    if (::pipe2(report.data(), O_CLOEXEC) != 0) {
        ::close(output[0]);
        ::close(output[1]);
        return std::nullopt;
    }
    std::vector<std::string> words{MAGE_POWER_MEASURE, tool.program};
    words.insert(words.end(), tool.arguments.begin(), tool.arguments.end());
    std::vector<char*> argv = argument_pointers(words);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, table.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, report[1], 3);
    pid_t pid = 0;
    const bool spawned =
        ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), tool_environment()) == 0;
    posix_spawn_file_actions_destroy(&actions);
    ::close(output[1]);
    ::close(report[1]);

    const bool read_all = read_to_end(output[0], length, kept);
    ::close(output[0]);
    std::string usage_bytes;
    std::uint64_t usage_length = 0;
    const bool reported = read_to_end(report[0], usage_length, &usage_bytes);
    ::close(report[0]);
    if (!spawned) {
        return std::nullopt;
    }
    int status = 0;
    const bool waited = ::waitpid(pid, &status, 0) == pid;
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    if (!waited || !read_all || !reported || usage_bytes.size() != sizeof(rusage) ||
        !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        return std::nullopt;
    }
    rusage usage{};
    std::memcpy(&usage, usage_bytes.data(), sizeof usage);
    const auto seconds = [](const timeval& time) {
        return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) / 1e6;
    };
    return run_cost{elapsed.count(), seconds(usage.ru_utime) + seconds(usage.ru_stime),
                    usage.ru_maxrss};
}

// Where the output first differs from the expected one, as a line number.
std::string first_difference(const std::string& got, const std::string& expected)
{
    const auto [at, ignored] = std::mismatch(got.begin(), got.end(), expected.begin(), expected.end());
    return "line " + std::to_string(std::count(got.begin(), at, '\n') + 1);
}

// Each tool computes the small table; nullopt when all agree with the sums done here,
// else what went wrong.
std::optional<std::string> check_outputs()
{
    const temporary_file sample{"mage-power-table-bench-sample"};
    std::string expected;
    if (write_table(sample.path, sample_row_count, &expected) == 0) {
        return "cannot write " + sample.path.string();
    }
    for (const contender& tool : contenders()) {
        std::string got;
        std::uint64_t length = 0;
        if (!run(tool, sample.path, length, &got)) {
            return tool.name + " failed on the sample table";
        }
        const bool copy_expected = tool.label == "cat";
        std::string copied;
        if (copy_expected) {
            std::ifstream file{sample.path, std::ios::binary};
            copied.assign(std::istreambuf_iterator<char>{file}, std::istreambuf_iterator<char>{});
        }
        const std::string& wanted = copy_expected ? copied : expected;
        if (got != wanted) {
            return tool.name + "'s output of the sample table differs from the expected at " +
                   first_difference(got, wanted);
        }
    }
    return std::nullopt;
}

bool any_run_failed = false;

// The large table, written once, with the lengths of what cat and the others must give.
struct generated_table {
    temporary_file file{"mage-power-table-bench-input"};
    std::uint64_t input_length = 0;
    std::uint64_t output_length = 0; // 0 when the table could not be written

    explicit generated_table(std::int64_t rows)
    {
        output_length = write_table(file.path, rows, nullptr);
        // On disk before the first run, so that the kernel's writing it back in the
        // background does not weigh on the contender that happens to run first.
        const int descriptor = ::open(file.path.c_str(), O_RDONLY | O_CLOEXEC);
        if (descriptor < 0 || ::fsync(descriptor) != 0) {
            output_length = 0;
        }
        if (descriptor >= 0) {
            ::close(descriptor);
        }
        std::error_code error;
        input_length = static_cast<std::uint64_t>(std::filesystem::file_size(file.path, error));
        if (error) {
            output_length = 0;
        }
    }
};

void fail(benchmark::State& state, const std::string& why)
{
    state.SkipWithError(why.c_str());
    any_run_failed = true;
}

// The median of the values, which are not empty.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// The counter NAME, the median of the values, with the lowest and the highest of them as
// NAME_min and NAME_max.
void set_median_and_range(benchmark::State& state, const std::string& name,
                          const std::vector<double>& values)
{
    if (values.empty()) {
        return;
    }
    const auto [least, most] = std::minmax_element(values.begin(), values.end());
    state.counters[name] = median(values);
    state.counters[name + "_min"] = *least;
    state.counters[name + "_max"] = *most;
}

void table_side_by_side(benchmark::State& state)
{
    static const std::optional<std::string> mismatch = check_outputs();
    if (mismatch) {
        fail(state, *mismatch);
        return;
    }
    static const generated_table table{table_rows};
    if (table.output_length == 0) {
        fail(state, "cannot write " + table.file.path.string());
        return;
    }

    const auto run_checked = [&](const contender& tool) -> std::optional<run_cost> {
        std::uint64_t length = 0;
        const std::optional<run_cost> cost = run(tool, table.file.path, length, nullptr);
        if (!cost) {
            fail(state, tool.name + " failed");
            return std::nullopt;
        }
        const std::uint64_t expected =
            tool.label == "cat" ? table.input_length : table.output_length;
        if (length != expected) {
            fail(state, tool.name + " wrote " + std::to_string(length) + " bytes where " +
                            std::to_string(expected) + " were expected");
            return std::nullopt;
        }
        return cost;
    };

    // Each tool's run is held against mage-power's run right before it: the pair met the
    // machine in the same state, which a second or two of mage-power beside the others'
    // tens would not, were its runs pooled. One pair a tool an iteration.
    struct pairs {
        std::vector<double> wall_ratios;      // the tool's over mage-power's; cat: mage-power's over cat's
        std::vector<double> processor_ratios; // the same with processor time
        long max_rss_kib = 0;
    };
    const std::vector<contender>& all = contenders();
    std::vector<pairs> of(all.size());
    std::vector<double> our_wall_seconds;
    std::vector<double> our_processor_seconds;
    for (auto _ : state) {
        for (std::size_t i = 1; i < all.size(); ++i) {
            const std::optional<run_cost> ours = run_checked(all.front());
            if (!ours) {
                return;
            }
            const std::optional<run_cost> theirs = run_checked(all[i]);
            if (!theirs) {
                return;
            }
            our_wall_seconds.push_back(ours->wall_seconds);
            our_processor_seconds.push_back(ours->processor_seconds);
            of.front().max_rss_kib = std::max(of.front().max_rss_kib, ours->max_rss_kib);
            pairs& pair = of[i];
            const bool floor = all[i].label == "cat";
            pair.wall_ratios.push_back(floor ? ours->wall_seconds / theirs->wall_seconds
                                             : theirs->wall_seconds / ours->wall_seconds);
            pair.processor_ratios.push_back(floor
                                                ? ours->processor_seconds / theirs->processor_seconds
                                                : theirs->processor_seconds / ours->processor_seconds);
            pair.max_rss_kib = std::max(pair.max_rss_kib, theirs->max_rss_kib);
        }
    }

    for (std::size_t i = 0; i < all.size(); ++i) {
        const std::string& label = all[i].label;
        if (label == "cat") {
            set_median_and_range(state, "wall_over_cat", of[i].wall_ratios);
            set_median_and_range(state, "cpu_over_cat", of[i].processor_ratios);
        } else if (i != 0) {
            set_median_and_range(state, label + "_wall_x", of[i].wall_ratios);
            set_median_and_range(state, label + "_cpu_x", of[i].processor_ratios);
        }
        state.counters[label + "_rss_mib"] = static_cast<double>(of[i].max_rss_kib) / 1024;
    }
    const auto rows = static_cast<double>(table_rows);
    state.counters["mage_power_wall_ns_row"] = median(our_wall_seconds) * 1e9 / rows;
    state.counters["mage_power_cpu_ns_row"] = median(our_processor_seconds) * 1e9 / rows;
    state.counters["table_mib"] = static_cast<double>(table.input_length) / (1024 * 1024);
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    const std::optional<std::int64_t> rows =
        positive_setting("MAGE_POWER_BENCH_TABLE_ROWS", default_row_count);
    const std::optional<std::int64_t> iterations =
        positive_setting("MAGE_POWER_BENCH_TABLE_ITERATIONS", default_iteration_count);
    if (!rows || !iterations) {
        std::cerr << "mage-power-table-bench: "
                  << (rows ? "MAGE_POWER_BENCH_TABLE_ITERATIONS" : "MAGE_POWER_BENCH_TABLE_ROWS")
                  << " is not a positive whole number\n";
        return 1;
    }
    table_rows = *rows;
    if (!find_tools()) {
        return 1;
    }
    benchmark::RegisterBenchmark("table_side_by_side", table_side_by_side)
        ->Unit(benchmark::kSecond)
        ->UseRealTime()
        ->Iterations(*iterations);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return any_run_failed ? 1 : 0;
}
