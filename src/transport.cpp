/*
 * Repeats calls that a signal interrupted, and carries on after a partial write from the first
 * byte not yet taken.
 */
#include "transport.hpp"

#include <cerrno>

std::ptrdiff_t read_some(const read_function& read, char* into, std::size_t size)
{
    std::ptrdiff_t got = 0;
    do {
        got = read(into, size);
    } while (got < 0 && errno == EINTR);
    return got;
}

bool write_all(const write_function& write, const char* bytes, std::size_t size)
{
    const char* const end = bytes + size;
    while (bytes < end) {
        const std::ptrdiff_t written = write(bytes, static_cast<std::size_t>(end - bytes));
        // errno counts only after a negative result, so a zero is not retried over a stale EINTR.
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return false;
        }
        bytes += written;
    }
    return true;
}
