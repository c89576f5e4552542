#pragma once

// Waits for a key press before the program exits, so that a console window opened
// just for the program stays readable. Standard output must already be flushed.
// `at_line_start`: whether the screen ends with a line break, as `run_dialogue` tells;
// where it does not, the pause's words start a line of their own.
void pause_console(bool at_line_start);
