// The calculator form's link to the program: each field is read by the console's own
// number reader, and the figures come from the same breakdown the console prints.

#include "number_input.hpp"
#include "power.hpp"

#include <emscripten/emscripten.h>

#include <array>
#include <cstddef>
#include <cstdint>

namespace {

// A field's text comes in pieces of this many bytes, each written over the one before:
// a paste of any size takes no more of the core's memory than this.
constexpr std::size_t piece_size = 3072;

// Writes the next piece of the field's text, as UTF-8, at `into` and returns its size in
// bytes, at most `capacity`; 0 at the end of the text. The page sets nextFieldPiece
// before each read.
EM_JS(std::size_t, next_field_piece, (char* into, std::size_t capacity), {
    return Module.nextFieldPiece(into, capacity);
});

// The field's bytes, one piece at a time: the reader's rules need nothing more, and the
// page then carries no stream library.
struct field_source {
    std::array<char, piece_size> piece{};
    const char* at = piece.data();
    const char* end = piece.data();
    std::size_t before = 0; // the bytes of the pieces before this one
    bool ended = false;

    int peek() noexcept
    {
        if (at == end && !ended) {
            before += static_cast<std::size_t>(end - piece.data());
            const std::size_t size = next_field_piece(piece.data(), piece.size());
            at = piece.data();
            end = at + (size < piece.size() ? size : piece.size());
            ended = size == 0;
        }
        return at == end ? -1 : static_cast<unsigned char>(*at);
    }
    int advance() noexcept
    {
        ++at;
        return peek();
    }
    std::size_t taken() const noexcept { return before + static_cast<std::size_t>(at - piece.data()); }
};

// What the page shows of a field: the number, where it stops, whether the digits were
// beyond 32 bits and wrapped, and what follows. Each is a 32-bit word in the page's view
// of the core's memory, in this order.
struct field_reading {
    std::uint32_t found = 0;        // 1 when the text starts with a number
    std::int32_t value = 0;         // the number, as the console reads it
    std::uint32_t taken = 0;        // bytes the number took, white space and sign included
    std::uint32_t digits_start = 0; // where its digits start
    std::uint32_t negative = 0;     // 1 when a minus sign was taken
    std::uint32_t wrapped = 0;      // 1 when the digits as written are beyond 32 bits
    std::uint32_t trailing = 0;     // white space bytes that end the text after the number
};

// The field as the reader takes it, with a look at each byte it takes: the sign, where
// the digits start, and their value as written, without the wrapping, to tell whether
// the number wrapped.
struct watched_field {
    field_source& field;
    field_reading& reading;
    bool in_digits = false;
    std::uint64_t magnitude = 0; // the digits as written, once it is beyond 32 bits no more
    std::uint32_t significant = 0;

    int peek() noexcept { return field.peek(); }
    int advance() noexcept
    {
        const int c = field.peek();
        if (c == '-') {
            reading.negative = 1;
        } else if (is_number_digit(c)) {
            if (!in_digits) {
                in_digits = true;
                reading.digits_start = static_cast<std::uint32_t>(field.taken());
            }
            // Eleven digits after the leading zeros are beyond 32 bits whatever they are.
            if ((c != '0' || significant > 0) && significant < 11) {
                ++significant;
                magnitude = magnitude * 10U + static_cast<std::uint64_t>(c - '0');
            }
        }
        return field.advance();
    }
};

static_assert(sizeof(field_reading) == 7 * sizeof(std::uint32_t));

} // namespace

extern "C" {

// Reads the field's text, which comes through next_field_piece, as the console reads one
// entry typed at a prompt, and fills `reading` (see field_reading) for the page to show
// the player what was read: the reader's rules are never written again in JavaScript.
// Every byte the reader takes is ASCII: the bytes it took are as many characters of the
// text, and so are the white space bytes at its end.
EMSCRIPTEN_KEEPALIVE void mage_power_read_field(field_reading* reading)
{
    field_source field;
    *reading = field_reading{};
    watched_field watched{field, *reading};
    const number_read got = scan_number(watched);
    reading->taken = static_cast<std::uint32_t>(field.taken());
    if (got.outcome == number_outcome::read) {
        reading->found = 1;
        reading->value = got.value;
        constexpr std::uint64_t int32_limit = std::uint64_t{1} << 31U;
        reading->wrapped = watched.magnitude > (reading->negative != 0 ? int32_limit : int32_limit - 1U) ? 1U : 0U;
    }
    // The rest: where the white space that ends it starts.
    std::size_t content_end = field.taken();
    for (int c = field.peek(); c >= 0; c = field.advance()) {
        if (!is_number_space(c)) {
            content_end = field.taken() + 1;
        }
    }
    reading->trailing = static_cast<std::uint32_t>(field.taken() - content_end);
}

// The figures for the six entries, given in the console's order (net power, forts,
// allies, barriers, acres, spell level): the base power, the army power, then each
// count's share of the base power, that is the base power of the count alone, in the
// same order (forts to spell level).
EMSCRIPTEN_KEEPALIVE void mage_power_figures(const std::int32_t* entries, std::int32_t* figures)
{
    const std::int32_t gamepower = entries[0];
    const std::int32_t forts = entries[1];
    const std::int32_t ally = entries[2];
    const std::int32_t barrier = entries[3];
    const std::int32_t acres = entries[4];
    const std::int32_t spell = entries[5];
    const auto [basepower, army] = breakdown(gamepower, forts, ally, barrier, acres, spell);
    figures[0] = basepower;
    figures[1] = army;
    figures[2] = breakdown(0, forts, 0, 0, 0, 0).basepower;
    figures[3] = breakdown(0, 0, ally, 0, 0, 0).basepower;
    figures[4] = breakdown(0, 0, 0, barrier, 0, 0).basepower;
    figures[5] = breakdown(0, 0, 0, 0, acres, 0).basepower;
    figures[6] = breakdown(0, 0, 0, 0, 0, spell).basepower;
}

} // extern "C"
