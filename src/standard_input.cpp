#include "standard_input.hpp"

#include <cerrno>
#include <cstddef>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace {

// Bytes read into `into`: 0 at the end of input, negative with errno set on an error.
long read_standard_input(char* into, std::size_t size)
{
#ifdef _WIN32
    // The runtime's text mode turns CR LF into LF, and in a file or a pipe ends the
    // input at a Ctrl-Z byte. From a console the byte passes through: there the console
    // itself reports the end of input for Ctrl-Z then Enter at the start of a line.
    return ::_read(0, into, static_cast<unsigned int>(size));
#else
    return static_cast<long>(::read(STDIN_FILENO, into, size));
#endif
}

} // namespace

standard_input_buffer::int_type standard_input_buffer::underflow()
{
    if (gptr() < egptr()) {
        return traits_type::to_int_type(*gptr());
    }
    long got = 0;
    do {
        got = read_standard_input(chunk_.data(), chunk_.size());
    } while (got < 0 && errno == EINTR);
    // Input that cannot be read (a closed descriptor, a directory) ends like the end of
    // input: either way no more numbers can come from it.
    if (got <= 0) {
        return traits_type::eof();
    }
    setg(chunk_.data(), chunk_.data(), chunk_.data() + got);
    return traits_type::to_int_type(*gptr());
}
