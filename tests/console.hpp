#pragma once

// A program in an interactive dialogue with the test, as a person at a console meets it:
// on a real pseudo-terminal, or on a pair of pipes. Either way the test types an answer
// only once it has seen the prompt, and reads what the program shows meanwhile.

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <sys/types.h>
#include <termios.h>

struct console_run {
    int screen_fd = -1;   // what the program shows: the terminal's master side, or a pipe
    int keyboard_fd = -1; // where the test types: the same master side, or a pipe
    int terminal_fd = -1; // the terminal's slave side, kept to look at its settings
    pid_t pid = -1;
    std::string screen; // every byte shown so far
};

// Starts `command` as the session leader of a new terminal, with default signal actions
// and none blocked, as a shell starts a program.
console_run start_on_terminal(const std::vector<std::string>& command);

// Starts `command` with a pipe from the test as its standard input and one to the test
// as its standard output, with default signal actions and none blocked.
console_run start_on_pipes(const std::vector<std::string>& command);

// Reads what the terminal shows for at most `limit`; false once the output has ended.
bool read_screen(console_run& run, std::chrono::milliseconds limit);

// Waits up to `limit` until `shown(screen)` holds; the program has written what it
// looks for and, having written nothing after it, waits for input.
template <typename Predicate>
bool shows(console_run& run, Predicate shown,
           std::chrono::milliseconds limit = std::chrono::seconds{10})
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!shown(run.screen) && std::chrono::steady_clock::now() < deadline) {
        if (!read_screen(run, std::chrono::milliseconds{100})) {
            break;
        }
    }
    return shown(run.screen);
}

// Waits until the screen's bytes end with `text`.
bool shows_at_end(console_run& run, std::string_view text,
                  std::chrono::milliseconds limit = std::chrono::seconds{10});

void type(const console_run& run, std::string_view keys);

// The wait status once the program has ended, or nothing if it is still running after
// `limit`; what it shows meanwhile is read.
std::optional<int> wait_for_exit(console_run& run, std::chrono::milliseconds limit);

// Kills the program if it still runs and closes the terminal.
void finish(console_run& run);

termios settings_of(const console_run& run);
bool same_settings(const termios& a, const termios& b);

// The text that the screen's bytes leave on a terminal, line by line with "\n" between
// lines and no trailing blanks: line breaks, carriage returns and the few control
// sequences that a console draws text with (cursor right, erase to the end of the line)
// are carried out, other control sequences dropped.
std::string visible_text(std::string_view screen);
