#pragma once

// A program on a real pseudo-terminal, as a person at a console meets it: the test types
// on the terminal's master side and reads what the terminal shows.

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <sys/types.h>
#include <termios.h>

struct terminal_run {
    int master = -1;
    int slave = -1; // kept open by the test too, to look at the terminal's settings
    pid_t pid = -1;
    std::string screen; // every byte the terminal has shown so far
};

// Starts `command` as the session leader of a new terminal, with default signal actions
// and none blocked, as a shell starts a program.
terminal_run start_on_terminal(const std::vector<std::string>& command);

// Reads what the terminal shows for at most `limit`; false once the output has ended.
bool read_screen(terminal_run& run, std::chrono::milliseconds limit);

// Waits up to `limit` until `shown(screen)` holds; the program has written what it
// looks for and, having written nothing after it, waits for input.
template <typename Predicate>
bool shows(terminal_run& run, Predicate shown,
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
bool shows_at_end(terminal_run& run, std::string_view text,
                  std::chrono::milliseconds limit = std::chrono::seconds{10});

void type(const terminal_run& run, std::string_view keys);

// The wait status once the program has ended, or nothing if it is still running after
// `limit`; what it shows meanwhile is read.
std::optional<int> wait_for_exit(terminal_run& run, std::chrono::milliseconds limit);

// Kills the program if it still runs and closes the terminal.
void finish(terminal_run& run);

termios settings_of(const terminal_run& run);
bool same_settings(const termios& a, const termios& b);

// The text that the screen's bytes leave on a terminal, line by line with "\n" between
// lines and no trailing blanks: line breaks, carriage returns and the few control
// sequences that a console draws text with (cursor right, erase to the end of the line)
// are carried out, other control sequences dropped.
std::string visible_text(std::string_view screen);
