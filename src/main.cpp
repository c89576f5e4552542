#include "command_line.hpp"
#include "descriptors.hpp"
#include "dialogue.hpp"
#include "pause.hpp"

#include <csignal>

int main(int argc, char* argv[])
{
    if (const auto exit_status = answer_command_line(argc, argv))
        return *exit_status;
#ifdef SIGPIPE
    // Without this a write after standard output's reader has gone would kill the
    // process; ignored, it is a failed write like any other, and the dialogue goes on.
    static_cast<void>(std::signal(SIGPIPE, SIG_IGN));
#endif
    const bool at_line_start = run_dialogue(
        [](char* into, std::size_t size) { return read_descriptor(0, into, size); },
        [](const char* from, std::size_t size) { return write_descriptor(1, from, size); });
    pause_console(at_line_start);
    return 0;
}
