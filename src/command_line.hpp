#pragma once

#include <optional>

// Answers --help and --version, and refuses any other argument, before the dialogue
// starts. Returns the exit status when the program ends here, or nothing when it has
// no arguments and the dialogue should run.
std::optional<int> answer_command_line(int argc, const char* const argv[]);
