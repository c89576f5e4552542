#pragma once

// Waits for a key press before the program exits, so that a console window opened
// just for the program stays readable. Standard output must already be flushed.
// `at_line_start`: the screen ends with a line break; otherwise the cursor stands after
// a prompt or after digits handed over with Ctrl-D, and a prompt needs a line of its own.
void pause_console(bool at_line_start);
