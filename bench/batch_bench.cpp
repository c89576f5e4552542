// Whole processes: 100,000 calculations through the program, through the
// straightforward baseline, and through the floor (the least a program can do with one
// write per read), with the same input, in two set-ups:
//
// - to_a_file: input read from a file, output written to a file. Nothing waits on
//   anything else, so the processor time is the program's own work.
// - to_a_pipe: input written into a pipe by one thread, output read from another pipe.
//   Every prompt is flushed before its read, so each calculation makes seven writes
//   whichever program runs; how the kernel schedules writer and reader then moves both
//   programs' figures from run to run.
//
// The contenders take turns in every iteration, so that whatever else the machine is
// doing weighs on all alike. Counters: each program's processor time (user and system)
// per calculation, the program's processor and wall time as a share of the baseline's,
// and its processor time as a multiple of the floor's. MAGE_POWER_BENCH_PROGRAM in the environment puts another build of the
// program in the place of this one, to compare two builds of it with each other.

#include <benchmark/benchmark.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int calculation_count = 100000;

const std::string& batch()
{
    static const std::string input = [] {
        std::mt19937 random{20261211};
        const auto up_to = [&](int most) {
            return std::to_string(std::uniform_int_distribution{0, most}(random));
        };
        std::string lines;
        for (int i = 0; i < calculation_count; ++i) {
            lines += "1\n" + up_to(10000000) + "\n" + up_to(300) + "\n" + up_to(20) + "\n" +
                     up_to(500) + "\n" + up_to(99999) + "\n" + up_to(40) + "\n";
        }
        return lines + "2\n";
    }();
    return input;
}

const char* program_under_test()
{
    const char* other = std::getenv("MAGE_POWER_BENCH_PROGRAM");
    return other != nullptr ? other : MAGE_POWER_PROGRAM;
}

// The batch in a file of its own, written once, and the file the output goes to; both
// are removed when the benchmarks end.
struct batch_files {
    std::filesystem::path input;
    std::filesystem::path output;
    batch_files(std::filesystem::path in, std::filesystem::path out)
        : input{std::move(in)}, output{std::move(out)}
    {
        std::ofstream{input, std::ios::binary} << batch();
    }
    batch_files(const batch_files&) = delete;
    batch_files& operator=(const batch_files&) = delete;
    ~batch_files()
    {
        std::error_code ignored;
        std::filesystem::remove(input, ignored);
        std::filesystem::remove(output, ignored);
    }
};

const batch_files& files()
{
    static const auto folder = std::filesystem::temp_directory_path();
    static const std::string tag = std::to_string(::getpid());
    static const batch_files paths{folder / ("mage-power-bench-input-" + tag),
                                   folder / ("mage-power-bench-output-" + tag)};
    return paths;
}

struct run_cost {
    std::chrono::duration<double> elapsed{};
    double processor_seconds = 0;
};

// Waits for the program; false unless it exited with status 0.
bool finished(pid_t pid, run_cost& cost)
{
    int status = 0;
    rusage usage{};
    if (::wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0) {
        return false;
    }
    const auto seconds = [](const timeval& time) {
        return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) / 1e6;
    };
    cost.processor_seconds += seconds(usage.ru_utime) + seconds(usage.ru_stime);
    return true;
}

bool spawn(const char* program, posix_spawn_file_actions_t& actions, pid_t& pid)
{
    std::array<char*, 2> argv{const_cast<char*>(program), nullptr};
    return ::posix_spawn(&pid, program, &actions, nullptr, argv.data(), nullptr) == 0;
}

bool file_through(const char* program, run_cost& cost)
{
    const auto start = std::chrono::steady_clock::now();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, files().input.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, files().output.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = 0;
    const bool spawned = spawn(program, actions, pid);
    posix_spawn_file_actions_destroy(&actions);
    const bool ok = spawned && finished(pid, cost);
    cost.elapsed += std::chrono::steady_clock::now() - start;
    return ok;
}

// One thread writes the input while this one reads the output, both with plain
// blocking calls.
bool pipe_through(const char* program, run_cost& cost)
{
    const auto start = std::chrono::steady_clock::now();
    std::array<int, 2> input{};
    std::array<int, 2> output{};
    if (::pipe(input.data()) != 0 || ::pipe(output.data()) != 0) {
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, input[1]);
    posix_spawn_file_actions_addclose(&actions, output[0]);
    pid_t pid = 0;
    const bool spawned = spawn(program, actions, pid);
    posix_spawn_file_actions_destroy(&actions);
    ::close(input[0]);
    ::close(output[1]);

    std::thread writer{[fd = input[1]] {
        std::string_view rest = batch();
        while (!rest.empty()) {
            const ssize_t put = ::write(fd, rest.data(), rest.size());
            if (put <= 0) {
                break;
            }
            rest.remove_prefix(static_cast<std::size_t>(put));
        }
        ::close(fd);
    }};
    std::array<char, 1 << 16> chunk{};
    for (ssize_t got = 0; (got = ::read(output[0], chunk.data(), chunk.size())) != 0;) {
        if (got < 0 && errno != EINTR) {
            break;
        }
    }
    writer.join();
    ::close(output[0]);
    const bool ok = spawned && finished(pid, cost);
    cost.elapsed += std::chrono::steady_clock::now() - start;
    return ok;
}

template <bool (*run)(const char*, run_cost&)>
void side_by_side(benchmark::State& state)
{
    static_cast<void>(std::signal(SIGPIPE, SIG_IGN));
    run_cost ours;
    run_cost baseline;
    run_cost floor;
    for (auto _ : state) {
        if (!run(program_under_test(), ours) || !run(MAGE_POWER_BASELINE, baseline) ||
            !run(MAGE_POWER_FLOOR, floor)) {
            state.SkipWithError("a run failed");
            break;
        }
    }
    const double calculations = static_cast<double>(state.iterations()) * calculation_count;
    state.counters["mage_power_cpu_us"] = ours.processor_seconds * 1e6 / calculations;
    state.counters["baseline_cpu_us"] = baseline.processor_seconds * 1e6 / calculations;
    state.counters["cpu_ratio"] = ours.processor_seconds / baseline.processor_seconds;
    state.counters["wall_ratio"] = ours.elapsed / baseline.elapsed;
    state.counters["floor_cpu_us"] = floor.processor_seconds * 1e6 / calculations;
    state.counters["cpu_over_floor"] = ours.processor_seconds / floor.processor_seconds;
}

void calculations_to_a_file(benchmark::State& state)
{
    side_by_side<file_through>(state);
}
BENCHMARK(calculations_to_a_file)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(5);

void calculations_to_a_pipe(benchmark::State& state)
{
    side_by_side<pipe_through>(state);
}
BENCHMARK(calculations_to_a_pipe)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(5);

} // namespace
