// The table mode on a large table: `mage-power --csv` against the tools a user would
// pick for the same sum over a CSV file, and against the floor, with the same input and
// the same output, in one run:
//
// - Miller (`mlr --icsv --ocsv put`), which reads the header and names the columns;
// - mawk and gawk, with the columns by their place (`-F,` and `OFS=,`);
// - Python's csv module (csv.reader and csv.writer);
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
// doing weighs on all alike: mage-power before each of the others, cat last. Counters:
// each tool's wall and processor (user and system) time over mage-power's, mage-power's
// over cat's, every tool's maximum resident memory in MiB, mage-power's own times a row,
// and the size of the table in MiB. The Time column is a whole turn of all six.
//
// MAGE_POWER_BENCH_TABLE_ROWS sets the number of rows (10,000,000 by default: a smaller
// one makes a quick smoke run); MAGE_POWER_BENCH_PROGRAM puts another build of mage-power
// in the place of this one.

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
constexpr std::int64_t sample_row_count = 1000;

constexpr std::string_view header = "name,net power,forts,allies,barriers,acres,spell level";
constexpr std::string_view result_header = ",base power,army power";

// The same sums in each tool's own words. awk and Python take the columns by their
// place in the header above; Miller by their names.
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

std::int64_t row_count()
{
    const char* text = std::getenv("MAGE_POWER_BENCH_TABLE_ROWS");
    if (text == nullptr) {
        return default_row_count;
    }
    std::int64_t count = 0;
    const std::string_view view{text};
    const auto [end, error] = std::from_chars(view.data(), view.data() + view.size(), count);
    if (error != std::errc{} || end != view.data() + view.size() || count < 1) {
        return 0;
    }
    return count;
}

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

struct run_cost {
    std::chrono::duration<double> elapsed{};
    double processor_seconds = 0;
    long max_rss_kib = 0;
    int runs = 0;

    double wall_seconds_a_run() const { return elapsed.count() / runs; }
    double processor_seconds_a_run() const { return processor_seconds / runs; }
};

struct contender {
    std::string label;   // as the counters name it
    std::string command; // as a user types it
    std::string package; // the Debian package that installs it
    std::vector<std::string> arguments;
    std::string program{}; // where it was found
    run_cost cost{};
};

std::vector<contender>& contenders()
{
    static std::vector<contender> all{
        {"mage_power", "mage-power", "", {"--csv"}},
        {"mlr", "mlr", "miller", {"--icsv", "--ocsv", "put", miller_expression}},
        {"mawk", "mawk", "mawk", {"-F,", "-v", "OFS=,", awk_program}},
        {"gawk", "gawk", "gawk", {"-F,", "-v", "OFS=,", awk_program}},
        {"python", "python3", "python3", {"-c", python_program}},
        {"cat", "cat", "coreutils", {}},
    };
    return all;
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
        for (const char* folder : {"/usr/bin/", "/bin/"}) {
            const std::string candidate = folder + tool.command;
            if (::access(candidate.c_str(), X_OK) == 0) {
                tool.program = candidate;
                break;
            }
        }
        if (tool.program.empty()) {
            std::cerr << "mage-power-table-bench: " << tool.command
                      << " is not in /usr/bin or /bin (Debian: apt-get install " << tool.package
                      << ")\n";
            all_found = false;
        }
    }
    return all_found;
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

// Runs the tool, through mage-power-measure, with the table on its standard input and
// its standard output into a pipe read here to its end: kept in `kept` when one is
// given, else only counted in `length`. False unless the tool ran and exited with
// status 0.
bool run(contender& tool, const std::filesystem::path& table, std::uint64_t& length,
         std::string* kept)
{
    const auto start = std::chrono::steady_clock::now();
    std::array<int, 2> output{};
    std::array<int, 2> report{};
    if (::pipe2(output.data(), O_CLOEXEC) != 0) {
        return false;
    }
    if (::pipe2(report.data(), O_CLOEXEC) != 0) {
        ::close(output[0]);
        ::close(output[1]);
        return false;
    }
    static std::string measure = MAGE_POWER_MEASURE;
    std::vector<char*> argv{measure.data(), tool.program.data()};
    std::transform(tool.arguments.begin(), tool.arguments.end(), std::back_inserter(argv),
                   [](std::string& argument) { return argument.data(); });
    argv.push_back(nullptr);
    static std::string locale = "LC_ALL=C.UTF-8";
    std::array<char*, 2> environment{locale.data(), nullptr};

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, table.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, report[1], 3);
    pid_t pid = 0;
    const bool spawned = ::posix_spawn(&pid, measure.c_str(), &actions, nullptr, argv.data(),
                                       environment.data()) == 0;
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
        return false;
    }
    int status = 0;
    const bool waited = ::waitpid(pid, &status, 0) == pid;
    tool.cost.elapsed += std::chrono::steady_clock::now() - start;
    if (!waited || !read_all || !reported || usage_bytes.size() != sizeof(rusage) ||
        !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        return false;
    }
    rusage usage{};
    std::memcpy(&usage, usage_bytes.data(), sizeof usage);
    const auto seconds = [](const timeval& time) {
        return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) / 1e6;
    };
    tool.cost.processor_seconds += seconds(usage.ru_utime) + seconds(usage.ru_stime);
    tool.cost.max_rss_kib = std::max(tool.cost.max_rss_kib, usage.ru_maxrss);
    ++tool.cost.runs;
    return true;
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
    for (contender& tool : contenders()) {
        std::string got;
        std::uint64_t length = 0;
        if (!run(tool, sample.path, length, &got)) {
            return tool.command + " failed on the sample table";
        }
        const bool copy_expected = tool.label == "cat";
        std::string copied;
        if (copy_expected) {
            std::ifstream file{sample.path, std::ios::binary};
            copied.assign(std::istreambuf_iterator<char>{file}, std::istreambuf_iterator<char>{});
        }
        const std::string& wanted = copy_expected ? copied : expected;
        if (got != wanted) {
            return tool.command + "'s output of the sample table differs from the expected at " +
                   first_difference(got, wanted);
        }
        tool.cost = {};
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

void table_side_by_side(benchmark::State& state)
{
    const std::int64_t rows = row_count();
    if (rows == 0) {
        fail(state, "MAGE_POWER_BENCH_TABLE_ROWS is not a positive whole number");
        return;
    }
    static const std::optional<std::string> mismatch = check_outputs();
    if (mismatch) {
        fail(state, *mismatch);
        return;
    }
    static const generated_table table{rows};
    if (table.output_length == 0) {
        fail(state, "cannot write " + table.file.path.string());
        return;
    }

    for (contender& tool : contenders()) {
        tool.cost = {};
    }
    const auto run_checked = [&](contender& tool) {
        std::uint64_t length = 0;
        if (!run(tool, table.file.path, length, nullptr)) {
            fail(state, tool.command + " failed");
            return false;
        }
        const std::uint64_t expected =
            tool.label == "cat" ? table.input_length : table.output_length;
        if (length != expected) {
            fail(state, tool.command + " wrote " + std::to_string(length) + " bytes where " +
                            std::to_string(expected) + " were expected");
            return false;
        }
        return true;
    };
    // mage-power runs right before each of the others, and its figures are the mean of
    // those runs: one run of a second or two beside the others' tens would hang on
    // whatever else the machine happened to do in that second.
    contender& ours = contenders().front();
    const auto turn_fails = [&](contender& other) { return !run_checked(ours) || !run_checked(other); };
    for (auto _ : state) {
        if (std::any_of(contenders().begin() + 1, contenders().end(), turn_fails)) {
            return;
        }
    }

    const run_cost& us = ours.cost;
    for (const contender& tool : contenders()) {
        if (&tool != &ours && tool.label != "cat") {
            state.counters[tool.label + "_wall_x"] =
                tool.cost.wall_seconds_a_run() / us.wall_seconds_a_run();
            state.counters[tool.label + "_cpu_x"] =
                tool.cost.processor_seconds_a_run() / us.processor_seconds_a_run();
        }
        state.counters[tool.label + "_rss_mib"] = static_cast<double>(tool.cost.max_rss_kib) / 1024;
    }
    const run_cost& floor = contenders().back().cost;
    state.counters["wall_over_cat"] = us.wall_seconds_a_run() / floor.wall_seconds_a_run();
    state.counters["cpu_over_cat"] = us.processor_seconds_a_run() / floor.processor_seconds_a_run();
    const auto row_count_as_double = static_cast<double>(rows);
    state.counters["mage_power_wall_ns_row"] = us.wall_seconds_a_run() * 1e9 / row_count_as_double;
    state.counters["mage_power_cpu_ns_row"] =
        us.processor_seconds_a_run() * 1e9 / row_count_as_double;
    state.counters["table_mib"] = static_cast<double>(table.input_length) / (1024 * 1024);
}
BENCHMARK(table_side_by_side)->Unit(benchmark::kSecond)->UseRealTime()->MinTime(1);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    if (!find_tools()) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return any_run_failed ? 1 : 0;
}
