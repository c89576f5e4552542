#include "menu.hpp"

#include "number_input.hpp"
#include "power.hpp"

#include <cstdint>
#include <istream>
#include <ostream>
#include <string_view>

namespace {

// Writes the prompt and reads the answer; false once the input has failed.
bool ask(std::istream& in, std::ostream& out, std::string_view prompt, std::int32_t& value)
{
    out << prompt;
    return static_cast<bool>(read_number(in, value));
}

} // namespace

void menu(std::istream& in, std::ostream& out)
{
    // The values of a calculation live for one pass: every pass reads all six afresh, and
    // the breakdown returns its results instead of overwriting the counts. A failed read
    // ends the dialogue as if 2 had been chosen, since a failed stream gives no more
    // answers and the loop would otherwise never end.
    std::int32_t con = 1;
    while (con == 1) {
        std::int32_t choice = 0;
        // The menu and its prompt go out as one text.
        if (!ask(in, out, "Menu\n1)Calculate Power\n2)Quit\nEnter Number Choice:", choice)) {
            return;
        }
        if (choice == 1) {
            std::int32_t gamepower = 0;
            std::int32_t forts = 0;
            std::int32_t ally = 0;
            std::int32_t barrier = 0;
            std::int32_t acres = 0;
            std::int32_t spell = 0;
            if (!(ask(in, out, "\n\nEnter Mage NetPower:", gamepower) &&
                  ask(in, out, "\nEnter Forts:", forts) &&
                  ask(in, out, "\nEnter number of Allies:", ally) &&
                  ask(in, out, "\nEnter Barriers:", barrier) &&
                  ask(in, out, "\nEnter Acres:", acres) &&
                  ask(in, out, "Enter Spell Level:", spell))) {
                return;
            }
            const auto [basepower, army] = breakdown(gamepower, forts, ally, barrier, acres, spell);
            out << "\nMage Power =" << gamepower << "\nBase Power =" << basepower
                << "\nArmy Power =" << army << "\n\n";
        } else if (choice == 2) {
            con = 0;
        }
    }
}
