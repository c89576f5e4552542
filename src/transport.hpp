#pragma once

#include <cstddef>
#include <functional>

// What moves the program's bytes: standard input and output on a console, the terminal
// on the page, a pipe in a test. The dialogue's stream buffers and the table reader take
// these, so that each runs the same over all of them.

// Reads up to `size` bytes into `into`: how many it read, 0 at the end of the input, or
// a negative number with errno set on an error.
using read_function = std::function<std::ptrdiff_t(char* into, std::size_t size)>;

// Writes up to `size` bytes from `from`: how many it wrote, which may be fewer, or a
// negative number with errno set on an error.
using write_function = std::function<std::ptrdiff_t(const char* from, std::size_t size)>;

// Reads up to `size` bytes through `read`, again after an interruption (EINTR), which
// is no answer about the input: as `read` answers otherwise.
std::ptrdiff_t read_some(const read_function& read, char* into, std::size_t size);

// Writes all `size` bytes through `write`, again after an interruption (EINTR): whether
// they all went. A full disk, a closed descriptor or a reader that has gone stops it; so
// does a write that takes nothing, which would never get further either.
bool write_all(const write_function& write, const char* bytes, std::size_t size);
