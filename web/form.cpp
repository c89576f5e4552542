// The calculator form's link to the program: each field is read by the console's own
// number reader, and the figures come from the same breakdown the console prints.

#include "number_input.hpp"
#include "power.hpp"

#include <emscripten/emscripten.h>

#include <cstddef>
#include <cstdint>

namespace {

// The bytes of one field, read in place: the reader's rules need nothing more, and the
// page then carries no stream library.
struct field_source {
    const char* at;
    const char* end;

    int peek() const noexcept { return at == end ? -1 : static_cast<unsigned char>(*at); }
    int advance() noexcept
    {
        ++at;
        return peek();
    }
};

} // namespace

extern "C" {

// Reads the field's text as the console reads one entry typed at a prompt: true, with
// `value` set, when it starts with a number; what follows the number is left unread.
// `taken` is set to the bytes that the number took, white space and sign included, so
// that the page can show the player what was not part of it.
EMSCRIPTEN_KEEPALIVE bool mage_power_read_field(const char* text, std::size_t size, std::int32_t* value,
                                                      std::size_t* taken)
{
    field_source field{text, text + size};
    const number_read got = scan_number(field);
    *taken = static_cast<std::size_t>(field.at - text);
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
