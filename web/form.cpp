// The calculator form's link to the program: each field is read by the console's own
// number reader, and the figures come from the same breakdown the console prints.

#include "number_input.hpp"
#include "power.hpp"

#include <emscripten/emscripten.h>

#include <cstddef>
#include <cstdint>
#include <istream>
#include <streambuf>

namespace {

// The bytes of one field, read in place.
class field_buffer : public std::streambuf {
public:
    field_buffer(char* text, std::size_t size)
    {
        setg(text, text, text + size);
    }
};

} // namespace

extern "C" {

// Reads the field's text as the console reads one entry typed at a prompt: true, with
// `value` set, when it starts with a number; what follows the number is left unread.
EMSCRIPTEN_KEEPALIVE bool mage_power_read_field(char* text, std::size_t size, std::int32_t* value)
{
    field_buffer buffer{text, size};
    std::istream in{&buffer};
    return static_cast<bool>(read_number(in, *value));
}

// The base power and the army power for the six entries, in the console's order:
// net power, forts, allies, barriers, acres, spell level.
EMSCRIPTEN_KEEPALIVE void mage_power_breakdown(const std::int32_t* entries, std::int32_t* figures)
{
    const auto [basepower, army] =
        breakdown(entries[0], entries[1], entries[2], entries[3], entries[4], entries[5]);
    figures[0] = basepower;
    figures[1] = army;
}

// One count's share of the base power: the base power of that count alone, with the
// count at `index` in the order of mage_power_breakdown's entries (1 to 5).
EMSCRIPTEN_KEEPALIVE std::int32_t mage_power_share(std::size_t index, std::int32_t count)
{
    std::int32_t counts[6] = {};
    counts[index] = count;
    return breakdown(0, counts[1], counts[2], counts[3], counts[4], counts[5]).basepower;
}

} // extern "C"
