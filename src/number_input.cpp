#include "number_input.hpp"

#include <istream>
#include <ostream>
#include <streambuf>

namespace {

// A stream buffer seen as a character source: its end of file is the source's end.
struct buffer_source {
    std::streambuf& buffer;

    int peek() const
    {
        return as_character(buffer.sgetc());
    }
    int advance() const
    {
        return as_character(buffer.snextc());
    }

    static int as_character(std::streambuf::int_type c) noexcept
    {
        using traits = std::streambuf::traits_type;
        return traits::eq_int_type(c, traits::eof()) ? -1 : static_cast<int>(c);
    }
};

std::ios_base::iostate state_after(number_outcome outcome) noexcept
{
    switch (outcome) {
    case number_outcome::read:
        return std::ios_base::goodbit;
    case number_outcome::no_digits:
        return std::ios_base::failbit;
    case number_outcome::input_ended:
        break;
    }
    return std::ios_base::eofbit | std::ios_base::failbit;
}

} // namespace

std::istream& read_number(std::istream& in, std::int32_t& value)
{
    // A failed stream stays failed: nothing is taken and nothing is flushed.
    if (!in.good()) {
        in.setstate(std::ios_base::failbit);
        return in;
    }
    // The prompt before a read ends without a line break; it must be on screen while we wait.
    if (std::ostream* tied = in.tie()) {
        tied->flush();
    }

    number_read got;
    try {
        buffer_source source{*in.rdbuf()};
        got = scan_number(source);
    } catch (...) {
        // What the buffer throws, as a file buffer may when reading fails, leaves the
        // stream bad, as with the standard extractors; it reaches the caller only if the
        // caller asked for exceptions on badbit, and then as it was thrown.
        try {
            in.setstate(std::ios_base::badbit);
        } catch (const std::ios_base::failure&) {
        }
        if ((in.exceptions() & std::ios_base::badbit) != 0) {
            throw;
        }
        return in;
    }
    if (got.outcome == number_outcome::read) {
        value = got.value;
    } else {
        in.setstate(state_after(got.outcome));
    }
    return in;
}
