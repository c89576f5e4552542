/*
 * Buffers bytes between streams and two callables: input is fetched a chunk at a time when the
 * last runs dry, while output gathers until a flush, a full chunk or destruction sends it.
 */
#include "stream_buffers.hpp"

#include <utility>

input_buffer::input_buffer(read_function read) : read_{std::move(read)} {}

input_buffer::int_type input_buffer::underflow()
{
    if (gptr() < egptr()) {
        return traits_type::to_int_type(*gptr());
    }
    const std::ptrdiff_t got = read_some(read_, chunk_.data(), chunk_.size());
    if (got <= 0) {
        return traits_type::eof();
    }
    // A short read is enough: with 10 bytes got, the eleventh character asked for brings the next
    // read.
    setg(chunk_.data(), chunk_.data(), chunk_.data() + got);
    return traits_type::to_int_type(*gptr());
}

output_buffer::output_buffer(write_function write) : write_{std::move(write)}
{
    setp(chunk_.data(), chunk_.data() + chunk_.size());
}

output_buffer::~output_buffer()
{
    static_cast<void>(output_buffer::sync());
}

int output_buffer::sync()
{
    const char* const gathered = pbase();
    const auto size = static_cast<std::size_t>(pptr() - gathered);
    // Emptied either way: after a failure what was gathered can never be written.
    setp(chunk_.data(), chunk_.data() + chunk_.size());
    // Once failed_ is set, the short circuit skips write_all; gathered stays valid because setp
    // moves only pointers.
    failed_ = failed_ || !write_all(write_, gathered, size);
    return failed_ ? -1 : 0;
}

output_buffer::int_type output_buffer::overflow(int_type c)
{
    if (sync() != 0) {
        return traits_type::eof();
    }
    // The sync above emptied the chunk, so c fits; an eof argument stores nothing, and not_eof
    // still returns success.
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
        *pptr() = traits_type::to_char_type(c);
        pbump(1);
    }
    return traits_type::not_eof(c);
}
