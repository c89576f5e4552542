#pragma once

#include <cstddef>

// Reading and writing a file descriptor in the platform's default text mode, as the
// program's standard input and output do: POSIX `read` and `write`, or `_read` and
// `_write` on Windows. Results as `read_function` and `write_function` take them.
//
// A descriptor left non-blocking by whoever started the program has nothing to give or
// take at times; these calls then wait until it is ready and go on, where a plain call
// would fail with EAGAIN and end the input or stop the output for good.
std::ptrdiff_t read_descriptor(int descriptor, char* into, std::size_t size);
std::ptrdiff_t write_descriptor(int descriptor, const char* from, std::size_t size);

// Leaves the descriptor's bytes as they are, where the platform's text mode would turn
// CR LF into LF, LF into CR LF, and a Ctrl-Z byte into the end of the input (Windows);
// elsewhere there is nothing to do.
void set_binary_mode(int descriptor);
