#pragma once

// Waits for a key press before the program exits, so that a console window opened
// just for the program stays readable. Standard output must already be flushed.
// `input_ended`: the dialogue ended at the end of the input, which on a terminal
// leaves the cursor after the last prompt rather than at the start of a line.
void pause_console(bool input_ended);
