/*
 * Runs a program on a new pseudo-terminal, feeds it keystrokes and collects what it prints. A
 * terminal_run carries the state between calls: keys go in at the master, output read there is
 * appended to screen, and the waiting functions test that text or the child's status. Settings are
 * read through the slave, so they are available only until finish closes it. A pid of -1 means
 * there is no child left to reap. visible_text needs no terminal and works on recorded bytes
 * alone.
 */
#include "terminal.hpp"

#include <array>
#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstring>
#include <stdexcept>

#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

terminal_run start_on_terminal(const std::vector<std::string>& command)
{
    terminal_run run;
    if (::openpty(&run.master, &run.slave, nullptr, nullptr, nullptr) != 0) {
        throw std::runtime_error{std::string{"openpty: "} + std::strerror(errno)};
    }
    // These pointers borrow the strings in command, which outlive the fork; the child execs from
    // its own copy of the memory.
    std::vector<char*> argv;
    argv.reserve(command.size() + 1);
    for (const std::string& word : command) {
        argv.push_back(const_cast<char*>(word.c_str()));
    }
    argv.push_back(nullptr);
    run.pid = ::fork();
    if (run.pid == 0) {
        // Ignored signals stay ignored across exec, so they are reset here. SIGKILL and SIGSTOP
        // refuse the change, hence the discarded result.
        for (int signal_number = 1; signal_number < NSIG; ++signal_number) {
            static_cast<void>(std::signal(signal_number, SIG_DFL));
        }
        // The blocked mask survives exec too. Further down, setsid must precede TIOCSCTTY, since
        // only a session leader can acquire a controlling terminal; a failed exec shows up as exit
        // status 127.
        sigset_t none;
        sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        ::setsid();
        ::ioctl(run.slave, TIOCSCTTY, 0);
        ::dup2(run.slave, STDIN_FILENO);
        ::dup2(run.slave, STDOUT_FILENO);
        ::dup2(run.slave, STDERR_FILENO);
        ::close(run.master);
        ::close(run.slave);
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    if (run.pid < 0) {
        throw std::runtime_error{std::string{"fork: "} + std::strerror(errno)};
    }
    return run;
}

bool read_screen(terminal_run& run, std::chrono::milliseconds limit)
{
    pollfd watched{run.master, POLLIN, 0};
    // A timeout and a poll error both count as "not ended", so callers need a deadline of their
    // own.
    if (::poll(&watched, 1, static_cast<int>(limit.count())) <= 0) {
        return true;
    }
    std::array<char, 4096> chunk{};
    const ssize_t got = ::read(run.master, chunk.data(), chunk.size());
    if (got <= 0) {
        return false;
    }
    run.screen.append(chunk.data(), static_cast<std::size_t>(got));
    return true;
}

bool shows_at_end(terminal_run& run, std::string_view text, std::chrono::milliseconds limit)
{
    // The screen is tested before any read, so text that has already arrived matches at once.
    return shows(run, [text](const std::string& screen) { return screen.ends_with(text); },
                 limit);
}

void type(const terminal_run& run, std::string_view keys)
{
    if (::write(run.master, keys.data(), keys.size()) != static_cast<ssize_t>(keys.size())) {
        throw std::runtime_error{std::string{"typing: "} + std::strerror(errno)};
    }
}

std::optional<int> wait_for_exit(terminal_run& run, std::chrono::milliseconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
        int status = 0;
        // Output written just before the exit may still be unread when the status is returned.
        if (::waitpid(run.pid, &status, WNOHANG) == run.pid) {
            run.pid = -1;
            return status;
        }
        // Draining the output keeps the child from blocking on a full terminal buffer, and paces
        // the polling.
        read_screen(run, std::chrono::milliseconds{20});
    }
    return std::nullopt;
}

void finish(terminal_run& run)
{
    if (run.pid > 0) {
        ::kill(run.pid, SIGKILL);
        ::waitpid(run.pid, nullptr, 0);
        run.pid = -1;
    }
    for (int* fd : {&run.master, &run.slave}) {
        if (*fd >= 0) {
            ::close(*fd);
            *fd = -1;
        }
    }
}

termios settings_of(const terminal_run& run)
{
    termios settings{};
    if (::tcgetattr(run.slave, &settings) != 0) {
        throw std::runtime_error{std::string{"tcgetattr: "} + std::strerror(errno)};
    }
    return settings;
}

bool same_settings(const termios& a, const termios& b)
{
    // Comparing by field avoids padding bytes, which a memcmp of the whole struct would include.
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
           a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

std::string visible_text(std::string_view screen)
{
    std::vector<std::string> lines(1);
    std::size_t row = 0;
    std::size_t column = 0;
    for (std::size_t at = 0; at < screen.size(); ++at) {
        const char c = screen[at];
        if (c == '\n') {
            // A line feed keeps the column: "ab\ncd" puts "cd" under column 2, while "\r\n" starts
            // at 0.
            if (++row == lines.size()) {
                lines.emplace_back();
            }
        } else if (c == '\r') {
            column = 0;
        } else if (c == '\x1b' && at + 1 < screen.size() && screen[at + 1] == '[') {
            // A control sequence: parameters, then one final character from @ to ~.
            std::size_t end = at + 2;
            while (end < screen.size() && (screen[end] < '@' || screen[end] > '~')) {
                ++end;
            }
            if (end == screen.size()) {
                break;
            }
            const std::string_view parameters = screen.substr(at + 2, end - at - 2);
            // Stays 1 when there are no parameters, so ESC[C moves one column and ESC[3C three.
            std::size_t count = 1;
            const bool plain_number =
                std::from_chars(parameters.data(), parameters.data() + parameters.size(), count)
                    .ptr == parameters.data() + parameters.size();
            if (screen[end] == 'C' && (parameters.empty() || plain_number)) {
                column += count;
            } else if (screen[end] == 'K' && (parameters.empty() || parameters == "0")) {
                // "abcdef\r", ESC[2C, ESC[K leaves "ab": the cursor is at column 2 and the rest is
                // cut.
                if (lines[row].size() > column) {
                    lines[row].resize(column);
                }
            }
            at = end;
        } else if (c == '\x1b' && at + 1 < screen.size() && screen[at + 1] == ']') {
            // An operating system command, such as a window title, up to BEL or ESC \.
            at = screen.find_first_of("\a\x1b", at + 2);
            if (at == std::string_view::npos) {
                break;
            }
            // Steps onto the backslash of ESC \, which the loop's own increment then passes.
            if (screen[at] == '\x1b') {
                ++at;
            }
        } else if (static_cast<unsigned char>(c) >= ' ') {
            std::string& line = lines[row];
            // Pads the gap left by a cursor move; within the line, the byte overwrites, so
            // "abc\rX" becomes "Xbc".
            if (line.size() <= column) {
                line.resize(column + 1, ' ');
            }
            line[column++] = c;
        }
    }
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::size_t last = lines[i].find_last_not_of(' ');
        text += last == std::string::npos ? "" : lines[i].substr(0, last + 1);
        if (i + 1 < lines.size()) {
            text += '\n';
        }
    }
    return text;
}
