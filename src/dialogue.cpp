#include "dialogue.hpp"

#include "menu.hpp"

#include <istream>
#include <ostream>

bool run_dialogue(const read_function& read, const write_function& write,
                  const echo_function& last_echoed)
{
    // The screen's last byte, from whichever of the output and the echoed input reached
    // it last. A read that hands over nothing shows nothing.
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
