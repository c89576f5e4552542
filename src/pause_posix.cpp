#include "dialogue.hpp"
#include "pause.hpp"

#include <array>
#include <cerrno>
#include <csignal>
#include <string_view>

#include <termios.h>
#include <unistd.h>

// No POSIX shell has a PAUSE command, so the program provides it itself: on a
// terminal it prompts and waits for any single key, with no Enter needed; with
// input from a pipe or a file nobody can press a key, and it returns at once.

namespace {

// The signals that end the process, then the two of job control.
constexpr std::array handled_signals{SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGTSTP, SIGCONT};

// Signal handlers cannot be given arguments: the settings to restore when a signal
// ends or suspends the wait, and to take up again when it goes on, have to live here.
termios saved_settings;
termios waiting_settings;


void write_all(int fd, std::string_view text) noexcept
{
    while (!text.empty()) {
        const ssize_t written = ::write(fd, text.data(), text.size());
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return;
        }
        text.remove_prefix(static_cast<std::size_t>(written));
    }
}

struct sigaction handling_by(void (*handler)(int), int flags) noexcept
{
    struct sigaction action {};
    action.sa_handler = handler;
    action.sa_flags = flags;
    sigemptyset(&action.sa_mask);
    return action;
}

// Reset on entry, so that the signal raised again in the handler takes its default
// action once the handler returns.
struct sigaction one_shot(void (*handler)(int)) noexcept
{
    return handling_by(handler, static_cast<int>(SA_RESETHAND));
}

// tcsetattr waits for the output to drain, and a signal can cut the wait short.
int set_terminal(int when, const termios& settings) noexcept
{
    int result = 0;
    do {
        result = ::tcsetattr(STDIN_FILENO, when, &settings);
    } while (result != 0 && errno == EINTR);
    return result;
}

// Puts the terminal back, then lets the signal do what it would have done anyway:
// end the process, or stop it (Ctrl-Z) with the shell's terminal as the shell left it.
// Only async-signal-safe calls here, and errno as the interrupted code left it.
void restore_and_reraise(int signal_number) noexcept
{
    const int saved_errno = errno;
    static_cast<void>(set_terminal(TCSAFLUSH, saved_settings));
    static_cast<void>(std::raise(signal_number));
    errno = saved_errno;
}

// Back from a stop by Ctrl-Z, whose one-shot handler is spent: the single-key mode
// again, the prompt again, since the shell has written to the screen meanwhile, and
// ready for the next Ctrl-Z. A SIGCONT without a stop before it changes nothing.
void resume_waiting(int /*signal_number*/) noexcept
{
    const int saved_errno = errno;
    struct sigaction stopping {};
    if (::sigaction(SIGTSTP, nullptr, &stopping) == 0 && stopping.sa_handler == SIG_DFL) {
        static_cast<void>(set_terminal(TCSADRAIN, waiting_settings));
        stopping = one_shot(restore_and_reraise);
        static_cast<void>(::sigaction(SIGTSTP, &stopping, nullptr));
        write_all(STDOUT_FILENO, pause_prompt(true));
    }
    errno = saved_errno;
}

} // namespace

void pause_console(bool at_line_start)
{
    if (::isatty(STDIN_FILENO) == 0 || ::tcgetattr(STDIN_FILENO, &saved_settings) != 0) {
        return;
    }

    // Only line editing and echo go: a single key ends the read and is not shown.
    // Everything else, Ctrl-C and Ctrl-Z included, keeps working as it did.
    waiting_settings = saved_settings;
    waiting_settings.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    waiting_settings.c_cc[VMIN] = 1;
    waiting_settings.c_cc[VTIME] = 0;

    std::array<struct sigaction, handled_signals.size()> previous{};
    sigset_t held{};
    sigemptyset(&held);
    for (std::size_t i = 0; i < handled_signals.size(); ++i) {
        const int signal_number = handled_signals[i];
        ::sigaction(signal_number, nullptr, &previous[i]);
        sigaddset(&held, signal_number);
        // A signal the program was started to ignore stays ignored.
        if (previous[i].sa_handler == SIG_IGN) {
            continue;
        }
        const struct sigaction handling = signal_number == SIGCONT
                                              ? handling_by(resume_waiting, 0)
                                              : one_shot(restore_and_reraise);
        ::sigaction(signal_number, &handling, nullptr);
    }

    // Flushing drops keys typed before the prompt shows, so the wait is for a new one;
    // the prompt comes after the switch, so a key pressed once it shows is never lost.
    const bool waiting = set_terminal(TCSAFLUSH, waiting_settings) == 0;
    if (waiting) {
        write_all(STDOUT_FILENO, pause_prompt(at_line_start));
        char key = 0;
        while (::read(STDIN_FILENO, &key, 1) < 0 && errno == EINTR) {
        }
    }

    // A signal that comes while the terminal is put back waits until the handlers are
    // the program's earlier ones again, so that none of ours can undo the restore.
    sigset_t unheld{};
    ::sigprocmask(SIG_BLOCK, &held, &unheld);
    // Flushing again drops the rest of a key that sends several bytes, such as an
    // arrow key, so that it does not reach whatever reads the terminal next.
    static_cast<void>(set_terminal(TCSAFLUSH, saved_settings));
    for (std::size_t i = 0; i < handled_signals.size(); ++i) {
        ::sigaction(handled_signals[i], &previous[i], nullptr);
    }
    ::sigprocmask(SIG_SETMASK, &unheld, nullptr);
    if (waiting) {
        write_all(STDOUT_FILENO, "\n");
    }
}
