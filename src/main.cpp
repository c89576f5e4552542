#include "command_line.hpp"
#include "menu.hpp"
#include "pause.hpp"
#include "standard_input.hpp"
#include "standard_output.hpp"

#include <csignal>
#include <istream>
#include <ostream>

int main(int argc, char* argv[])
{
    if (const auto exit_status = answer_command_line(argc, argv))
        return *exit_status;
#ifdef SIGPIPE
    // Without this a write after standard output's reader has gone would kill the
    // process; ignored, it is a failed write like any other, and the dialogue goes on.
    static_cast<void>(std::signal(SIGPIPE, SIG_IGN));
#endif
    standard_input_buffer console_input;
    standard_output_buffer console_output;
    std::istream in{&console_input};
    std::ostream out{&console_output};
    // Each read flushes the prompt before it waits.
    in.tie(&out);
    menu(in, out);
    // Each read flushed what came before it; this covers any way the dialogue may end.
    out.flush();
    // At the end of the input the cursor may still stand right after the last prompt.
    pause_console(in.eof());
    return 0;
}
