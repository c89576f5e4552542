#include "descriptors.hpp"

#ifdef _WIN32

#include <fcntl.h>
#include <io.h>

void set_binary_mode(int descriptor)
{
    static_cast<void>(::_setmode(descriptor, _O_BINARY));
}

// The runtime's text mode turns CR LF read into LF, and in a file or a pipe ends the
// input at a Ctrl-Z byte. From a console the byte passes through: there the console
// itself reports the end of input for Ctrl-Z then Enter at the start of a line.
std::ptrdiff_t read_descriptor(int descriptor, char* into, std::size_t size)
{
    return ::_read(descriptor, into, static_cast<unsigned int>(size));
}

// The runtime's text mode writes each line feed as CR LF, as the console expects.
std::ptrdiff_t write_descriptor(int descriptor, const char* from, std::size_t size)
{
    return ::_write(descriptor, from, static_cast<unsigned int>(size));
}

#else

#include <cerrno>

#include <poll.h>
#include <unistd.h>

namespace {

bool would_block(int error) noexcept
{
    // The same value on most systems, two on some.
    return error == EAGAIN || error == EWOULDBLOCK; // NOLINT(misc-redundant-expression)
}

// Waits until `descriptor` is ready for `events`; false on an error other than a signal.
// A descriptor that has failed (a reader gone, a hang-up) counts as ready: the next call
// reports the failure.
bool wait_until_ready(int descriptor, short events) noexcept
{
    pollfd watched{descriptor, events, 0};
    return ::poll(&watched, 1, -1) >= 0 || errno == EINTR;
}

} // namespace

void set_binary_mode(int /*descriptor*/) {}

std::ptrdiff_t read_descriptor(int descriptor, char* into, std::size_t size)
{
    for (;;) {
        const ssize_t got = ::read(descriptor, into, size);
        if (got >= 0 || !would_block(errno) || !wait_until_ready(descriptor, POLLIN)) {
            return got;
        }
    }
}

std::ptrdiff_t write_descriptor(int descriptor, const char* from, std::size_t size)
{
    for (;;) {
        const ssize_t written = ::write(descriptor, from, size);
        if (written >= 0 || !would_block(errno) || !wait_until_ready(descriptor, POLLOUT)) {
            return written;
        }
    }
}

#endif
