#include "pause.hpp"

#include <cstdlib>

#include <io.h>
#include <windows.h>

namespace {

// Whether standard output is a console's screen, where the interpreter's prompt lands
// after the dialogue. GetConsoleMode succeeds for a console screen buffer alone, on
// Windows and in the console that wine makes of a terminal; _isatty would also take
// the NUL device or a serial port, any character device.
bool output_is_a_console()
{
    DWORD mode = 0;
    // NOLINTNEXTLINE(performance-no-int-to-ptr): the runtime hands the handle over as an integer
    return ::GetConsoleMode(reinterpret_cast<HANDLE>(::_get_osfhandle(1)), &mode) != 0;
}

} // namespace

void pause_console(bool at_line_start)
{
    // The interpreter writes its words where the cursor stands: at a console the line
    // break they need comes from here, as CR LF in text mode.
    if (!at_line_start && output_is_a_console()) {
        static_cast<void>(::_write(1, "\n", 1));
    }
    // The command interpreter prints its own prompt and waits for a key; whether it
    // could be started changes nothing for the program, so the result is ignored.
    static_cast<void>(std::system("PAUSE")); // NOLINT(cert-env33-c): the interpreter is wanted here
}
