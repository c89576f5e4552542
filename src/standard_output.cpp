#include "standard_output.hpp"

#include <cerrno>
#include <cstddef>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace {

// Bytes of `from` written, or negative with errno set on an error.
long write_standard_output(const char* from, std::size_t size)
{
#ifdef _WIN32
    // The runtime's text mode writes each line feed as CR LF, as the console expects.
    return ::_write(1, from, static_cast<unsigned int>(size));
#else
    return static_cast<long>(::write(STDOUT_FILENO, from, size));
#endif
}

} // namespace

standard_output_buffer::standard_output_buffer() noexcept
{
    setp(chunk_.data(), chunk_.data() + chunk_.size());
}

standard_output_buffer::~standard_output_buffer()
{
    static_cast<void>(standard_output_buffer::sync());
}

int standard_output_buffer::sync()
{
    const char* next = pbase();
    const char* const end = pptr();
    // Emptied either way: after a failure what was gathered can never be written.
    setp(chunk_.data(), chunk_.data() + chunk_.size());
    while (!failed_ && next < end) {
        const long written = write_standard_output(next, static_cast<std::size_t>(end - next));
        if (written < 0 && errno == EINTR) {
            continue;
        }
        // A full disk, a closed descriptor or a reader that has gone: output stops here.
        if (written <= 0) {
            failed_ = true;
            break;
        }
        next += written;
    }
    return failed_ ? -1 : 0;
}

standard_output_buffer::int_type standard_output_buffer::overflow(int_type c)
{
    if (sync() != 0) {
        return traits_type::eof();
    }
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
        *pptr() = traits_type::to_char_type(c);
        pbump(1);
    }
    return traits_type::not_eof(c);
}
