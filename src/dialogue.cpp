#include "dialogue.hpp"

#include "menu.hpp"

#include <istream>
#include <ostream>

bool run_dialogue(const read_function& read, const write_function& write,
                  const echo_function& last_echoed)
{
    // Output and input reach the screen in turn: each read starts by flushing the output.
    // So whichever of the two came last holds the screen's last byte. That is not the
    // stream's end-of-file flag: Ctrl-D after digits hands them over without a line end
    // and ends the input with no flag set, while a failed entry (a letter) ends the
    // dialogue after a prompt without reaching the end of the input at all.
    char last_shown = '\n';
    input_buffer input{[&](char* into, std::size_t size) {
        const std::ptrdiff_t got = read(into, size);
        if (got > 0) {
            last_shown = last_echoed ? last_echoed() : into[got - 1];
        }
        return got;
    }};
    output_buffer output{[&](const char* from, std::size_t size) {
        const std::ptrdiff_t written = write(from, size);
        if (written > 0) {
            last_shown = from[written - 1];
        }
        return written;
    }};
    std::istream in{&input};
    std::ostream out{&output};
    // Each read flushes the prompt before it waits.
    in.tie(&out);
    menu(in, out);
    // Each read flushed what came before it; this covers any way the dialogue may end.
    out.flush();
    return last_shown == '\n';
}
