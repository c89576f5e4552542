#include "dialogue.hpp"
#include "pause.hpp"

#include <array>
#include <cerrno>
#include <csignal>
#include <string_view>

#include <sys/select.h>
#include <termios.h>
#include <unistd.h>

// No POSIX shell has a PAUSE command, so the program provides it itself: on a
// terminal it prompts and waits for any single key, with no Enter needed; with
// input from a pipe or a file nobody can press a key, and it returns at once.
//
// While it waits the terminal is in single-key mode, and the signals that could leave
// it so are handled. Outside the wait for the key they are held, so that a handler only
// ever meets the terminal in single-key mode with the prompt on the screen, and the
// pause only ever ends with its handlers gone and the terminal as it found it.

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

sigset_t set_of_handled_signals() noexcept
{
    sigset_t set{};
    sigemptyset(&set);
    for (const int signal_number : handled_signals) {
        sigaddset(&set, signal_number);
    }
    return set;
}

// Each handler holds the others while it runs, so that none of them meets the terminal
// half switched.
struct sigaction handling_by(void (*handler)(int)) noexcept
{
    struct sigaction action {};
    action.sa_handler = handler;
    action.sa_mask = set_of_handled_signals();
    return action;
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

// Lets the signal being handled do now, inside its handler, what it would have done
// without one: end the process, or stop it until SIGCONT. A stop that the kernel
// discards, as it does in an orphaned process group, does nothing and returns.
void take_default_action(int signal_number) noexcept
{
    const struct sigaction by_default = handling_by(SIG_DFL);
    static_cast<void>(::sigaction(signal_number, &by_default, nullptr));
    sigset_t only_this{};
    sigemptyset(&only_this);
    sigaddset(&only_this, signal_number);
    // Pending while its handler runs, and taken at once when let through.
    static_cast<void>(std::raise(signal_number));
    static_cast<void>(::sigprocmask(SIG_UNBLOCK, &only_this, nullptr));
    static_cast<void>(::sigprocmask(SIG_BLOCK, &only_this, nullptr));
}

// Hang-up, Ctrl-C, Ctrl-\ and termination: the terminal back as it was, then the end
// by that very signal. Only async-signal-safe calls in the handlers.
void restore_and_end(int signal_number) noexcept
{
    static_cast<void>(set_terminal(TCSAFLUSH, saved_settings));
    take_default_action(signal_number);
}

// Ctrl-Z: the shell gets its terminal as it left it while the program is stopped, and
// after `fg` the wait goes on, with its prompt again below what the shell wrote
// meanwhile. When the program leads its own session, as in a window of its own, no
// shell is there to come back to and the kernel discards the stop: then the pause waits
// for its key as before, and nothing shows.
void stop_with_the_terminal_restored(int signal_number) noexcept
{
    const int saved_errno = errno;
    // Drained, not flushed: a key typed right after Ctrl-Z ends the wait if no stop comes.
    static_cast<void>(set_terminal(TCSADRAIN, saved_settings));
    take_default_action(signal_number);
    const struct sigaction stopping = handling_by(stop_with_the_terminal_restored);
    static_cast<void>(::sigaction(signal_number, &stopping, nullptr));
    // The SIGCONT that ended a stop is held while this handler runs: pending, it tells
    // that the process really was stopped.
    sigset_t pending{};
    sigemptyset(&pending);
    const bool was_stopped = ::sigpending(&pending) == 0 && sigismember(&pending, SIGCONT) == 1;
    static_cast<void>(set_terminal(TCSADRAIN, waiting_settings));
    if (was_stopped) {
        write_all(STDOUT_FILENO, pause_prompt(true));
    }
    errno = saved_errno;
}

// Caught rather than left to its default, so that the SIGCONT that ends a stop stays
// pending in the handler above (a signal ignored by default may be dropped at once).
// Once that handler has returned it is let through here, and there is nothing to do.
void take_continue(int /*signal_number*/) noexcept {}

// Waits for one key, with the handled signals let through only while it waits: after
// the key is read nothing can take up single-key mode or write the prompt again.
void wait_for_a_key(const sigset_t& let_through) noexcept
{
    for (;;) {
        fd_set ready{};
        FD_ZERO(&ready);
        FD_SET(STDIN_FILENO, &ready);
        if (::pselect(STDIN_FILENO + 1, &ready, nullptr, nullptr, nullptr, &let_through) < 0) {
            if (errno == EINTR) {
                continue;
            }
            return;
        }
        // Never blocks, with VMIN and VTIME 0: a key taken meanwhile by another reader of
        // the terminal, or a hang-up, gives nothing and ends the wait as well.
        char key = 0;
        if (::read(STDIN_FILENO, &key, 1) < 0 && errno == EINTR) {
            continue;
        }
        return;
    }
}

} // namespace

void pause_console(bool at_line_start)
{
    if (::isatty(STDIN_FILENO) == 0 || ::tcgetattr(STDIN_FILENO, &saved_settings) != 0) {
        return;
    }

    // Only line editing and echo go: a single key is ready to read and is not shown.
    // Everything else, Ctrl-C and Ctrl-Z included, keeps working as it did.
    waiting_settings = saved_settings;
    waiting_settings.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    waiting_settings.c_cc[VMIN] = 0;
    waiting_settings.c_cc[VTIME] = 0;

    const sigset_t held = set_of_handled_signals();
    sigset_t unheld{};
    ::sigprocmask(SIG_BLOCK, &held, &unheld);
    std::array<struct sigaction, handled_signals.size()> previous{};
    for (std::size_t i = 0; i < handled_signals.size(); ++i) {
        const int signal_number = handled_signals[i];
        ::sigaction(signal_number, nullptr, &previous[i]);
        // A signal the program was started to ignore stays ignored.
        if (previous[i].sa_handler == SIG_IGN) {
            continue;
        }
        const struct sigaction handling =
            signal_number == SIGCONT   ? handling_by(take_continue)
            : signal_number == SIGTSTP ? handling_by(stop_with_the_terminal_restored)
                                       : handling_by(restore_and_end);
        ::sigaction(signal_number, &handling, nullptr);
    }

    // Flushing drops keys typed before the prompt shows, so the wait is for a new one;
    // the prompt comes after the switch, so a key pressed once it shows is never lost.
    const bool waiting = set_terminal(TCSAFLUSH, waiting_settings) == 0;
    if (waiting) {
        write_all(STDOUT_FILENO, pause_prompt(at_line_start));
        wait_for_a_key(unheld);
    }

    // Flushing again drops the rest of a key that sends several bytes, such as an
    // arrow key, so that it does not reach whatever reads the terminal next. A signal
    // that came meanwhile waits until the earlier handlers are back.
    static_cast<void>(set_terminal(TCSAFLUSH, saved_settings));
    for (std::size_t i = 0; i < handled_signals.size(); ++i) {
        ::sigaction(handled_signals[i], &previous[i], nullptr);
    }
    ::sigprocmask(SIG_SETMASK, &unheld, nullptr);
    if (waiting) {
        write_all(STDOUT_FILENO, "\n");
    }
}
