#pragma once

#include <concepts>
#include <cstdint>
#include <iosfwd>

// How the calculator takes one decimal integer, from a prompt, a table's cell or a
// field of the page. The rules live here once, over a plain character source; the
// stream extractor below and the table reader are thin layers over them.

enum class number_outcome {
    read,        // digits were taken; the value is set
    no_digits,   // the character that stopped the read is no digit; it stays unread
    input_ended, // the source ended before a digit came
};

struct number_read {
    number_outcome outcome = number_outcome::input_ended;
    std::int32_t value = 0; // set only when the outcome is `read`
};

// Where a number is read from: `peek()` gives the next character as an unsigned char
// value without taking it, or a negative value at the end of the source; `advance()`
// takes it and returns the one after it, as `peek()` would. A source may throw; the
// throw leaves `scan_number` as it came.
template <class Source>
concept character_source = requires(Source& source) {
    { source.peek() } -> std::convertible_to<int>;
    { source.advance() } -> std::convertible_to<int>;
};

// Exactly these six, whatever the locale says: a locale cannot change how a number
// typed at a prompt or kept in a table is read.
constexpr bool is_number_space(int c) noexcept
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Base ten only, and no other script's digits: 0x1A is 0 followed by an x.
constexpr bool is_number_digit(int c) noexcept
{
    return c >= '0' && c <= '9';
}

// Takes white space, then one sign, white space again (a minus typed on a line of its
// own still belongs to the number on the next), then digits. The first character after
// the digits stays unread for whatever reads next. Without digits, the white space and
// the sign are gone and the character that stopped the read stays.
template <character_source Source>
constexpr number_read scan_number(Source& source)
{
    const auto skip_space = [&source] {
        int c = source.peek();
        while (is_number_space(c)) {
            c = source.advance();
        }
        return c;
    };
    int c = skip_space();
    bool negative = false;
    if (c == '+' || c == '-') {
        negative = c == '-';
        source.advance();
        c = skip_space();
    }
    if (c < 0) {
        return {number_outcome::input_ended, 0};
    }
    if (!is_number_digit(c)) {
        return {number_outcome::no_digits, 0};
    }
    // Unsigned arithmetic wraps instead of overflowing: any number of digits is taken
    // and only the value modulo 2^32 is kept, as the game's own 32-bit figures do.
    std::uint32_t magnitude = 0;
    do {
        magnitude = magnitude * 10U + static_cast<std::uint32_t>(c - '0');
        c = source.advance();
    } while (is_number_digit(c));
    const std::uint32_t bits = negative ? 0U - magnitude : magnitude;
    // Since C++20 the conversion to signed keeps the low 32 bits as two's complement.
    return {number_outcome::read, static_cast<std::int32_t>(bits)};
}

// Reads one number from the stream by the rules above. Success leaves the stream good;
// an end of input right after the digits is not recorded, so the next read asks the
// input again. Failure sets failbit (and eofbit when the input ended), or badbit when
// the stream buffer threw, and leaves `value` as it was; once failed, every later read
// fails at once. The tied stream is flushed before each read that starts on a good
// stream.
std::istream& read_number(std::istream& in, std::int32_t& value);
