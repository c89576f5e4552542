#include "dialogue.hpp"
#include "pause.hpp"

#include <array>
#include <cerrno>
#include <csignal>
#include <string_view>

#include <fcntl.h>
#include <sys/select.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

// No POSIX shell has a PAUSE command, so the program provides it itself: on a
// terminal it prompts and waits for any single key, with no Enter needed; with
// input from a pipe or a file nobody can press a key, and it returns at once.
//
// While it waits the terminal is in single-key mode, and the signals that could leave
// it so are handled. They are let through only while the pause waits: for the key, or
// in the background for the switch to single keys (see docs/design.md). So a handler
// meets the terminal either in single-key mode with the prompt shown, or as the pause
// found it, and the pause only ever ends with its handlers gone and the terminal put
// back wherever it may be.

namespace {

// The signals that end the process, then the two of job control.
constexpr std::array handled_signals{SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGTSTP, SIGCONT};

// Signal handlers cannot be given arguments: the settings to restore when a signal
// ends or suspends the wait, and to take up again when it goes on, have to live here,
// with where the pause's words go.
termios saved_settings;
termios waiting_settings;
int words_fd = STDOUT_FILENO;
// Set while the terminal is, or is about to be, in single-key mode by the pause's doing:
// only then is there anything to put back.
volatile sig_atomic_t terminal_is_ours = 0;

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

// Only a process of the terminal's foreground process group may set it: in the
// background the attempt stops the process (SIGTTOU), and a signal held meanwhile, as a
// handler holds the others, would wait behind a switch that cannot happen until `fg`.
bool in_the_foreground() noexcept
{
    return ::tcgetpgrp(STDIN_FILENO) == ::getpgrp();
}

// Single-key mode again, where the process is in the foreground to take it.
bool take_up_single_keys(int when) noexcept
{
    if (!in_the_foreground() || set_terminal(when, waiting_settings) != 0) {
        return false;
    }
    terminal_is_ours = 1;
    return true;
}

// The terminal as it was, if the pause had changed it and may set it now. In the
// background the shell has its terminal already, as it left it.
void give_the_terminal_back(int when) noexcept
{
    if (terminal_is_ours != 0 && in_the_foreground()) {
        static_cast<void>(set_terminal(when, saved_settings));
    }
    terminal_is_ours = 0;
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
    give_the_terminal_back(TCSAFLUSH);
    take_default_action(signal_number);
}

// Ctrl-Z: the shell gets its terminal as it left it while the program is stopped, and
// after `fg` the wait goes on, with its prompt again below what the shell wrote
// meanwhile. Continued in the background instead (`bg`, or `kill %1`, which continues
// the job so that it gets its signal) the terminal stays the shell's. When the program
// leads its own session, as in a window of its own, no shell is there to come back to
// and the kernel discards the stop: then the pause waits for its key as before, and
// nothing shows.
void stop_with_the_terminal_restored(int signal_number) noexcept
{
    const int saved_errno = errno;
    const bool was_ours = terminal_is_ours != 0;
    // Drained, not flushed: a key typed right after Ctrl-Z ends the wait if no stop comes.
    give_the_terminal_back(TCSADRAIN);
    take_default_action(signal_number);
    const struct sigaction stopping = handling_by(stop_with_the_terminal_restored);
    static_cast<void>(::sigaction(signal_number, &stopping, nullptr));
    // The SIGCONT that ended a stop is held while this handler runs: pending, it tells
    // that the process really was stopped.
    sigset_t pending{};
    sigemptyset(&pending);
    const bool was_stopped = ::sigpending(&pending) == 0 && sigismember(&pending, SIGCONT) == 1;
    if (was_ours && take_up_single_keys(TCSADRAIN) && was_stopped) {
        write_all(words_fd, pause_prompt(true));
    }
    errno = saved_errno;
}

// Caught rather than left to its default, so that the SIGCONT that ends a stop stays
// pending in the handler above (a signal ignored by default may be dropped at once).
// Once that handler has returned it is let through here. Only a pause continued in the
// background and brought to the foreground later (`bg`, then `fg`) has something to do:
// take up its single keys and show its prompt again.
void take_continue(int /*signal_number*/) noexcept
{
    const int saved_errno = errno;
    if (terminal_is_ours == 0 && take_up_single_keys(TCSADRAIN)) {
        write_all(words_fd, pause_prompt(true));
    }
    errno = saved_errno;
}

// In the foreground the switch to single keys is made at once, with the handled signals
// held. In the background it stops the process (SIGTTOU) until `fg`: the signals are let
// through meanwhile, so that a job killed there ends at once, and the switch is made
// again once the process goes on.
bool switch_to_single_keys(const sigset_t& let_through) noexcept
{
    for (;;) {
        if (in_the_foreground()) {
            return set_terminal(TCSAFLUSH, waiting_settings) == 0;
        }
        sigset_t held{};
        static_cast<void>(::sigprocmask(SIG_SETMASK, &let_through, &held));
        const int switched = ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &waiting_settings);
        const int error = errno;
        static_cast<void>(::sigprocmask(SIG_SETMASK, &held, nullptr));
        if (switched == 0) {
            return true;
        }
        if (error != EINTR) {
            return false;
        }
    }
}

// The pause talks where its key is read: on standard output when that is the terminal
// of standard input, else on that terminal itself, so that its words never land in a
// file or a pipe that the output was sent to. Returns the descriptor to close
// afterwards, or -1.
int open_words_fd() noexcept
{
    struct stat input {};
    struct stat output {};
    if (::fstat(STDIN_FILENO, &input) == 0 && ::fstat(STDOUT_FILENO, &output) == 0 &&
        ::isatty(STDOUT_FILENO) == 1 && input.st_rdev == output.st_rdev) {
        words_fd = STDOUT_FILENO;
        return -1;
    }
    // Standard input's terminal opened for writing; failing that, standard input itself,
    // which a shell opens for reading and writing.
    const char* const name = ::ttyname(STDIN_FILENO);
    const int terminal = name != nullptr ? ::open(name, O_WRONLY | O_NOCTTY | O_CLOEXEC) : -1;
    words_fd = terminal >= 0 ? terminal : STDIN_FILENO;
    return terminal;
}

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

    const int opened = open_words_fd();
    // Flushing drops keys typed before the prompt shows, so the wait is for a new one;
    // the prompt comes after the switch, so a key pressed once it shows is never lost.
    // The terminal counts as the pause's from before the switch: a signal let through
    // while the switch waits in the background puts back nothing, since there it may
    // not, and in the foreground only what is already so.
    terminal_is_ours = 1;
    const bool waiting = switch_to_single_keys(unheld);
    if (waiting) {
        write_all(words_fd, pause_prompt(at_line_start));
        wait_for_a_key(unheld);
    }

    // Flushing again drops the rest of a key that sends several bytes, such as an
    // arrow key, so that it does not reach whatever reads the terminal next. A signal
    // that came meanwhile waits until the earlier handlers are back.
    give_the_terminal_back(TCSAFLUSH);
    for (std::size_t i = 0; i < handled_signals.size(); ++i) {
        ::sigaction(handled_signals[i], &previous[i], nullptr);
    }
    ::sigprocmask(SIG_SETMASK, &unheld, nullptr);
    if (waiting) {
        write_all(words_fd, "\n");
    }
    if (opened >= 0) {
        ::close(opened);
    }
}
