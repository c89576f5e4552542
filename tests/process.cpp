/*
 * Runs a command as a child process, feeds it input and collects what it writes, how it ended and
 * its peak memory. run_process sets up the pipes and the child's descriptors, spawns it, then
 * serves input, output and errors from one poll loop until both output streams have closed or the
 * time is up, and finally reaps the child. The other functions are helpers for tests: pipes,
 * temporary paths, command lines and a look at the system call a task is blocked in.
 */
#include "process.hpp"

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string_view>
#include <system_error>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

void fail(const char* what)
{
    // Reads errno, so it must be called before anything else can change it.
    throw std::runtime_error{std::string{what} + ": " + std::strerror(errno)};
}

pipe_ends make_pipe()
{
    std::array<int, 2> fds{};
    // Close-on-exec keeps these descriptors out of the child; only the copies that dup2 makes for
    // the standard streams survive the exec.
    if (::pipe2(fds.data(), O_CLOEXEC) != 0) {
        fail("pipe2");
    }
    return {fds[0], fds[1]};
}

// Only forms the path and creates no file. The process id keeps test processes that run at the
// same time apart, but two objects with the same name in one process share a path.
temporary_file::temporary_file(const std::string& name)
    : path{std::filesystem::temp_directory_path() / (name + "-" + std::to_string(::getpid()))}
{
}

temporary_file::~temporary_file()
{
    std::error_code ignored; // nothing to remove, or nothing a test could do about it
    std::filesystem::remove(path, ignored);
}

std::optional<long> blocking_call(const std::string& task)
{
    std::ifstream file{"/proc/" + task + "/syscall"};
    // The call's number, then its arguments; "running" while it runs.
    long number = -1;
    // The word "running" does not parse as a number, and neither does a file that could not be
    // opened, so both end in nullopt.
    if (file >> number) {
        return number;
    }
    return std::nullopt;
}

namespace {

// Like a pipe, but each read takes what one write wrote, and only that.
pipe_ends make_packet_pipe()
{
    std::array<int, 2> fds{};
    // SOCK_SEQPACKET keeps the boundaries between writes, which a pipe would merge. The two
    // shutdown calls then make the pair one-way, like a pipe.
    if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, fds.data()) != 0) {
        fail("socketpair");
    }
    ::shutdown(fds[0], SHUT_WR);
    ::shutdown(fds[1], SHUT_RD);
    return {fds[0], fds[1]};
}

// Marks the descriptor closed with -1, so closing it twice is harmless and poll skips it.
void close_fd(int& fd)
{
    if (fd >= 0) {
        ::close(fd);
        fd = -1;
    }
}

} // namespace

// Throws if the child cannot be started or polling or waiting fails. A nonzero exit, a signal or a
// timeout is reported in the result instead.
process_result run_process(const std::vector<std::string>& command, const std::string& input,
                           const run_options& options)
{
    // The test process must survive a child that stops reading its input.
    static_cast<void>(std::signal(SIGPIPE, SIG_IGN));

    pipe_ends to_child = make_pipe();
    pipe_ends from_child = options.output == output_to::packets ? make_packet_pipe() : make_pipe();
    pipe_ends errors_from_child = make_pipe();

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (options.input_closed) {
        posix_spawn_file_actions_addclose(&actions, STDIN_FILENO);
    } else if (!options.input_file.empty()) {
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, options.input_file.c_str(), O_RDONLY, 0);
    } else {
        posix_spawn_file_actions_adddup2(&actions, to_child.read, STDIN_FILENO);
    }
    // For the last two choices nothing is attached to from_child, and its read end is closed after
    // the spawn so that the loop does not wait for it.
    switch (options.output) {
    case output_to::pipe:
    case output_to::packets:
        posix_spawn_file_actions_adddup2(&actions, from_child.write, STDOUT_FILENO);
        break;
    case output_to::dev_full:
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/full", O_WRONLY, 0);
        break;
    case output_to::closed:
        posix_spawn_file_actions_addclose(&actions, STDOUT_FILENO);
        break;
    }
    posix_spawn_file_actions_adddup2(&actions, errors_from_child.write, STDERR_FILENO);

    // The child starts as a shell would start it: every signal with its default action and
    // none blocked, whatever this test process has set for itself.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t signals;
    sigfillset(&signals);
    // An ignored signal stays ignored across exec, so without this the child would inherit the
    // SIGPIPE setting made above.
    posix_spawnattr_setsigdefault(&attributes, &signals);
    sigemptyset(&signals);
    posix_spawnattr_setsigmask(&attributes, &signals);
    posix_spawnattr_setflags(&attributes, static_cast<short>(POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK));

    const std::vector<char*> argv = argv_of(command);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    // The parent must drop its copies of the child's ends. While it held a write end open, the
    // reads below would never see the end of the output.
    close_fd(to_child.read);
    close_fd(from_child.write);
    close_fd(errors_from_child.write);
    if (options.output != output_to::pipe && options.output != output_to::packets) {
        close_fd(from_child.read);
    }
    if (spawned != 0) {
        // posix_spawnp returns its error code and need not set errno, which fail reads.
        errno = spawned;
        fail("posix_spawnp");
    }
    ::fcntl(to_child.write, F_SETFL, O_NONBLOCK);

    process_result result;
    // The input still to send. The write end is non-blocking so that a large input cannot stall
    // the parent while the child itself waits for its output to be read.
    std::string_view unwritten = input;
    // With nothing to send, the pipe is closed at once and the child sees the end of its input.
    if (unwritten.empty() || options.input_closed) {
        close_fd(to_child.write);
    }
    const auto deadline = std::chrono::steady_clock::now() + options.time_limit;
    while (from_child.read >= 0 || errors_from_child.read >= 0) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            result.timed_out = true;
            ::kill(pid, SIGKILL);
            break;
        }
        // poll ignores entries with a negative descriptor and clears their revents, so streams
        // already closed need no special case.
        std::array<pollfd, 3> watched{{{from_child.read, POLLIN, 0},
                                       {errors_from_child.read, POLLIN, 0},
                                       {to_child.write, POLLOUT, 0}}};
        if (::poll(watched.data(), watched.size(), static_cast<int>(left.count())) < 0) {
            if (errno == EINTR) {
                continue;
            }
            fail("poll");
        }
        std::array<char, 65536> chunk{};
        const std::array<std::pair<int*, std::string*>, 2> readers{
            {{&from_child.read, &result.output}, {&errors_from_child.read, &result.errors}}};
        for (std::size_t i = 0; i < readers.size(); ++i) {
            // Any event counts, not just POLLIN: a hang-up is also answered with a read, which
            // returns 0 and closes the stream.
            if (watched[i].revents != 0) {
                const ssize_t got = ::read(*readers[i].first, chunk.data(), chunk.size());
                if (got > 0) {
                    readers[i].second->append(chunk.data(), static_cast<std::size_t>(got));
                    if (i == 0 && options.output == output_to::packets) {
                        // One read takes one packet, so each entry is one write of the child.
                        result.writes.emplace_back(chunk.data(), static_cast<std::size_t>(got));
                    }
                } else if (got == 0 || errno != EINTR) {
                    close_fd(*readers[i].first);
                }
            }
        }
        // Checked after a whole chunk is appended, so the output may pass the limit: with a limit
        // of 10 and a first chunk of 200 bytes, all 200 are kept. Closing the read end makes the
        // child's later writes fail.
        if (result.output.size() >= options.output_limit) {
            close_fd(from_child.read);
        }
        if (watched[2].revents != 0) {
            // May take only part of the input; the rest waits for the next round. When the pipe is
            // full the write fails with EAGAIN and is tried again later.
            const ssize_t put = ::write(to_child.write, unwritten.data(), unwritten.size());
            if (put > 0) {
                unwritten.remove_prefix(static_cast<std::size_t>(put));
            }
            // Done, or the child closed its input: either way it gets no more.
            if (unwritten.empty() || (put < 0 && errno == EPIPE)) {
                close_fd(to_child.write);
            }
        }
    }
    close_fd(to_child.write);
    close_fd(from_child.read);
    close_fd(errors_from_child.read);
    // Counts the bytes the pipe accepted, which the child need not have read.
    result.input_taken = input.size() - unwritten.size();

    int status = 0;
    rusage usage{};
    // Also reaps a child killed at the deadline; wait4 is used because it reports resource usage
    // too.
    while (::wait4(pid, &status, 0, &usage) < 0) {
        if (errno != EINTR) {
            fail("wait4");
        }
    }
    // Linux gives ru_maxrss in KiB.
    result.peak_memory_kib = usage.ru_maxrss;
    if (WIFEXITED(status)) {
        result.exit_status = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        result.signal = WTERMSIG(status);
    }
    return result;
}

// The pointers refer to the strings in command, which must outlive the result and stay unchanged.
// The closing null pointer marks the end of the list for exec.
std::vector<char*> argv_of(const std::vector<std::string>& command)
{
    std::vector<char*> argv;
    argv.reserve(command.size() + 1);
    std::transform(command.begin(), command.end(), std::back_inserter(argv),
                   [](const std::string& word) { return const_cast<char*>(word.c_str()); });
    argv.push_back(nullptr);
    return argv;
}

std::vector<std::string> wine_command(const std::string& program,
                                      const std::vector<std::string>& arguments)
{
    // The WINEDEBUG setting silences Wine's own debug messages, which would otherwise mix with the
    // program's error output.
    std::vector<std::string> command{"env", "WINEDEBUG=-all", "wine", program};
    command.insert(command.end(), arguments.begin(), arguments.end());
    return command;
}
