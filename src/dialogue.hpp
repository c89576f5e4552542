#pragma once

#include "stream_buffers.hpp"

#include <functional>
#include <string_view>

// The last byte that the player's terminal has echoed and handed over so far.
using echo_function = std::function<char()>;

// Runs `menu` over a stream that reads through `read` and one that writes through
// `write`, the first tied to the second, as the program and the page both do, and
// flushes what is left at the end. Returns whether the player's screen, as far as the
// dialogue can tell, ends with a line break: the last bytes that reached it were either
// the program's output or the input the terminal echoed as it handed it over.
// `last_echoed` is asked after each read; without it, the last byte read is taken,
// which is right for a terminal whose lines fit in one read, as a Linux terminal's do.
bool run_dialogue(const read_function& read, const write_function& write,
                  const echo_function& last_echoed = nullptr);

// The pause's words after the dialogue, on a line of their own.
constexpr std::string_view pause_prompt(bool at_line_start)
{
    constexpr std::string_view on_a_new_line = "\nPress any key to continue . . . ";
    return at_line_start ? on_a_new_line.substr(1) : on_a_new_line;
}
