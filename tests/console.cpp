/*
 * Runs a program as a child on a pseudo-terminal or on two pipes, and plays the person in front of
 * it. The start functions fill a console_run that the others share: type writes to its keyboard,
 * read_screen appends the output to its screen, and wait_for_exit or finish reaps the child and
 * clears its pid. visible_text works on gathered bytes alone and replays them into the lines a
 * person would see.
 */
#include "console.hpp"
#include "process.hpp"

#include <array>
#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Forks; the child runs `set_up`, then `command` with default signal actions and none
// blocked, as a shell starts a program.
template <typename SetUp>
pid_t start(const std::vector<std::string>& command, SetUp set_up)
{
    const std::vector<char*> argv = argv_of(command);
    const pid_t pid = ::fork();
    if (pid == 0) {
        // Ignored signals stay ignored across execvp, so each is reset here. The call fails for
        // SIGKILL and SIGSTOP, which cannot be changed, hence the dropped result.
        for (int signal_number = 1; signal_number < NSIG; ++signal_number) {
            static_cast<void>(std::signal(signal_number, SIG_DFL));
        }
        // The signal mask is also inherited through execvp.
        sigset_t none;
        sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        // execvp returns only on failure; _exit then ends the child without running the exit
        // handlers or flushing the stream buffers copied from the parent.
        set_up();
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    if (pid < 0) {
        fail("fork");
    }
    return pid;
}

} // namespace

console_run start_on_terminal(const std::vector<std::string>& command)
{
    console_run run;
    if (::openpty(&run.screen_fd, &run.terminal_fd, nullptr, nullptr, nullptr) != 0) {
        fail("openpty");
    }
    // One descriptor serves both ways on a terminal; finish compares the two so as not to close it
    // twice.
    run.keyboard_fd = run.screen_fd;
    // setsid comes first because only a session leader can take a controlling terminal. The parent
    // keeps its own terminal_fd open, which settings_of reads from.
    run.pid = start(command, [&run] {
        ::setsid();
        ::ioctl(run.terminal_fd, TIOCSCTTY, 0);
        ::dup2(run.terminal_fd, STDIN_FILENO);
        ::dup2(run.terminal_fd, STDOUT_FILENO);
        ::dup2(run.terminal_fd, STDERR_FILENO);
        ::close(run.screen_fd);
        ::close(run.terminal_fd);
    });
    return run;
}

console_run start_on_pipes(const std::vector<std::string>& command)
{
    std::array<int, 2> input{};
    std::array<int, 2> output{};
    // Close-on-exec drops the original pipe ends in the child, while the dup2 copies stay.
    // Otherwise the child would hold the writing end of its own input and never see it end.
    if (::pipe2(input.data(), O_CLOEXEC) != 0 || ::pipe2(output.data(), O_CLOEXEC) != 0) {
        fail("pipe2");
    }
    console_run run;
    run.pid = start(command, [&] {
        ::dup2(input[0], STDIN_FILENO);
        ::dup2(output[1], STDOUT_FILENO);
    });
    ::close(input[0]);
    ::close(output[1]);
    // The child's ends are closed above, so that read_screen meets the end of the output once the
    // child's side is closed.
    run.keyboard_fd = input[1];
    run.screen_fd = output[0];
    return run;
}

bool read_screen(console_run& run, std::chrono::milliseconds limit)
{
    pollfd watched{run.screen_fd, POLLIN, 0};
    // A timeout or a failed poll returns true, as nothing shows that the output has ended; false
    // comes only from the read below.
    if (::poll(&watched, 1, static_cast<int>(limit.count())) <= 0) {
        return true;
    }
    std::array<char, 4096> chunk{};
    const ssize_t got = ::read(run.screen_fd, chunk.data(), chunk.size());
    if (got <= 0) {
        return false;
    }
    run.screen.append(chunk.data(), static_cast<std::size_t>(got));
    return true;
}

bool shows_at_end(console_run& run, std::string_view text, std::chrono::milliseconds limit)
{
    return shows(run, [text](const std::string& screen) { return screen.ends_with(text); },
                 limit);
}

void type(const console_run& run, std::string_view keys)
{
    // A short write counts as a failure too, since the program would get only part of the keys.
    if (::write(run.keyboard_fd, keys.data(), keys.size()) != static_cast<ssize_t>(keys.size())) {
        fail("typing");
    }
}

std::optional<int> wait_for_exit(console_run& run, std::chrono::milliseconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
        int status = 0;
        if (::waitpid(run.pid, &status, WNOHANG) == run.pid) {
            // Once reaped, the pid may be given to another process, so finish must not signal it.
            // The status returned is the raw one from waitpid, to be read with WIFEXITED and
            // WEXITSTATUS.
            run.pid = -1;
            return status;
        }
        // Reading while waiting keeps a child from blocking on a full pipe or terminal and so
        // never exiting. It also paces the loop while the child is silent.
        read_screen(run, std::chrono::milliseconds{20});
    }
    return std::nullopt;
}

void finish(console_run& run)
{
    if (run.pid > 0) {
        ::kill(run.pid, SIGKILL);
        ::waitpid(run.pid, nullptr, 0);
        run.pid = -1;
    }
    if (run.keyboard_fd != run.screen_fd && run.keyboard_fd >= 0) {
        ::close(run.keyboard_fd);
    }
    run.keyboard_fd = -1;
    for (int* fd : {&run.screen_fd, &run.terminal_fd}) {
        if (*fd >= 0) {
            ::close(*fd);
            *fd = -1;
        }
    }
}

termios settings_of(const console_run& run)
{
    termios settings{};
    if (::tcgetattr(run.terminal_fd, &settings) != 0) {
        fail("tcgetattr");
    }
    return settings;
}

bool same_settings(const termios& a, const termios& b)
{
    // Compared field by field, because memcmp over the whole structure would include any padding.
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
        // A line feed keeps the column, and only a carriage return resets it: "ab\ncd" puts cd
        // under column 2, "ab\r\ncd" at the left edge.
        if (c == '\n') {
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
            // A sequence cut off by the end of the input shows nothing.
            if (end == screen.size()) {
                break;
            }
            const std::string_view parameters = screen.substr(at + 2, end - at - 2);
            // Without a parameter the cursor moves one column; ESC [ 3 C moves three. In "1;2"
            // parsing stops at the semicolon, so that sequence is skipped.
            std::size_t count = 1;
            const bool plain_number =
                std::from_chars(parameters.data(), parameters.data() + parameters.size(), count)
                    .ptr == parameters.data() + parameters.size();
            if (screen[end] == 'C' && (parameters.empty() || plain_number)) {
                column += count;
            } else if (screen[end] == 'K' && (parameters.empty() || parameters == "0")) {
                // Erases from the cursor on: with "abcdef", a return and two columns right, "ab"
                // stays.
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
            if (screen[at] == '\x1b') {
                ++at;
            }
        } else if (static_cast<unsigned char>(c) >= ' ') {
            // Each byte takes one column, so a multibyte UTF-8 character takes several. The gap
            // left by a cursor move is filled with spaces only when something is written after it.
            std::string& line = lines[row];
            if (line.size() <= column) {
                line.resize(column + 1, ' ');
            }
            line[column++] = c;
        }
    }
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // Trailing spaces are cut, so a line of spaces alone comes out empty.
        const std::size_t last = lines[i].find_last_not_of(' ');
        text += last == std::string::npos ? "" : lines[i].substr(0, last + 1);
        if (i + 1 < lines.size()) {
            text += '\n';
        }
    }
    return text;
}
