/*
 * Gathers output in a 64 KiB buffer and writes it out when the next piece does not fit. A piece
 * larger than the emptied buffer bypasses it, after make_room has flushed, which keeps the bytes
 * in order. The first failed write is remembered, and what comes later is dropped.
 */
#include "table_writer.hpp"

#include <algorithm>
#include <stdexcept>

namespace {

constexpr std::size_t buffer_size = std::size_t{1} << 16;

} // namespace

table_writer::table_writer(const write_function& destination) : write{destination}, buffer(buffer_size) {}

void table_writer::put(std::string_view bytes)
{
    if (make_room(bytes.size())) {
        append(bytes);
    } else if (!write_failed) {
        // More than the buffer holds goes out as it is, after what was gathered.
        write_out(bytes);
    }
}

// False also when the bytes cannot fit even an empty buffer.
bool table_writer::make_room(std::size_t size)
{
    if (write_failed) {
        return false;
    }
    if (size <= buffer.size() - used) {
        return true;
    }
    if (holding) {
        // Doubling keeps small pieces from causing a resize each; the sum wins for a large one:
        // 60000 used plus 100000 gives 160000, not 131072.
        buffer.resize(std::max(buffer.size() * 2, used + size));
        return true;
    }
    return flush() && size <= buffer.size();
}

void table_writer::append(std::string_view bytes)
{
    if (used > buffer.size() || bytes.size() > buffer.size() - used) {
        throw std::logic_error{"table output: a copy past the end of the buffer"};
    }
    std::copy(bytes.begin(), bytes.end(), buffer.begin() + static_cast<std::ptrdiff_t>(used));
    used += bytes.size();
}

bool table_writer::flush()
{
    const bool written = write_out({buffer.data(), used});
    used = 0;
    return written;
}

bool table_writer::write_out(std::string_view bytes)
{
    write_failed = write_failed || !write_all(write, bytes.data(), bytes.size());
    return !write_failed;
}
