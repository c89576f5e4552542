#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <thread>
#include <vector>

// How a run of a child process ended and what it wrote.
struct process_result {
    std::string output;      // standard output, every byte
    std::string errors;      // standard error
    int exit_status = -1;    // -1 unless it exited normally
    int signal = 0;          // the signal that ended it, if one did
    bool timed_out = false;  // killed because it ran past the time limit
    std::size_t input_taken = 0; // bytes of the input that went into the pipe
    std::vector<std::string> writes; // with output_to::packets: each write on its own
    long peak_memory_kib = 0; // the largest the child's resident memory grew
};

// Where the child's standard output goes.
enum class output_to {
    pipe,     // a pipe read by the test
    packets,  // a socket that keeps each write apart, read by the test
    dev_full, // /dev/full: every write fails
    closed,   // no standard output at all
};

struct run_options {
    // Without standard input at all, instead of a pipe carrying the input.
    bool input_closed = false;
    // Standard input read from this file instead of a pipe carrying the input. A child
    // started by this process counts this process's largest memory as its own peak
    // (posix_spawn shares the memory until exec): a test of the child's memory writes
    // its input here before it grows.
    std::string input_file{};
    output_to output = output_to::pipe;
    // The test stops reading standard output and closes its end after this many bytes.
    std::size_t output_limit = std::numeric_limits<std::size_t>::max();
    std::chrono::milliseconds time_limit = std::chrono::seconds{20};
};

// Throws, naming what failed and the reason errno gives.
[[noreturn]] void fail(const char* what);

struct pipe_ends {
    int read = -1;
    int write = -1;
};

// A pipe whose ends are closed on exec, so that no child holds the other's end; throws
// when it cannot be made.
pipe_ends make_pipe();

// A file name of this process's own in the temporary folder; the file, if one was made
// under it, is removed when this goes, however the test ends.
struct temporary_file {
    std::filesystem::path path;

    explicit temporary_file(const std::string& name);
    temporary_file(const temporary_file&) = delete;
    temporary_file& operator=(const temporary_file&) = delete;
    ~temporary_file();
};

// Waits until `holds()` is true, for at most `limit`; whether it came true. A generous
// limit only costs time when something is wrong.
template <typename Condition>
bool within(std::chrono::milliseconds limit, Condition holds)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!holds()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds{1});
    }
    return true;
}

// The number of the system call that a process or thread is blocked in, from
// /proc/<task>/syscall, `task` being a process id or "self/task/<thread id>"; nothing
// while it runs, or once it has gone.
std::optional<long> blocking_call(const std::string& task);

// Runs `command` with `input` on a pipe as its standard input, which is closed once the
// input is written, and collects its standard output and error.
process_result run_process(const std::vector<std::string>& command, const std::string& input,
                           const run_options& options = {});

// The argument vector that exec and posix_spawn take for `command`: pointers into its
// words, then a null pointer. It lives as long as `command` does.
std::vector<char*> argv_of(const std::vector<std::string>& command);

// Runs the Windows program `program` under wine, with wine's own diagnostics off so that
// only the program's output shows.
std::vector<std::string> wine_command(const std::string& program,
                                      const std::vector<std::string>& arguments = {});
