#include "pause.hpp"

#include <cstdlib>

// The end of input on a console is Ctrl-Z then Enter, whose echo already starts a new
// line: the interpreter's prompt needs nothing before it.
void pause_console(bool /*at_line_start*/)
{
    // The command interpreter prints its own prompt and waits for a key; whether it
    // could be started changes nothing for the program, so the result is ignored.
    static_cast<void>(std::system("PAUSE")); // NOLINT(cert-env33-c): the interpreter is wanted here
}
