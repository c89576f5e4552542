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

} // namespace

extern "C" {

// Reads the field's text, which comes through next_field_piece, as the console reads one
// entry typed at a prompt: true, with `value` set, when it starts with a number; what
// follows the number is left unread. `taken` is set to the bytes that the number took,
// white space and sign included, so that the page can show the player what was not part
// of it. The reader stops at the first byte that is not ASCII: every byte it takes is
// one character of the text.
EMSCRIPTEN_KEEPALIVE bool mage_power_read_field(std::int32_t* value, std::size_t* taken)
{
    field_source field;
    const number_read got = scan_number(field);
    *taken = field.taken();
    if (got.outcome != number_outcome::read) {
        return false;
    }
    *value = got.value;
    return true;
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
