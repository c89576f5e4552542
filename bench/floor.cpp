// The least a program can do for the calculator's dialogue while it hands each prompt
// to the system before the read that follows it: input taken with read() in large
// chunks, numbers parsed by hand, figures formatted with std::to_chars, and all that was
// written since the last read handed over in one write() before the next. No streams,
// no locale, no checks beyond those the benchmark's input needs. The whole-process
// benchmark holds the program against it.

#include "power.hpp"

#include <array>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include <unistd.h>

namespace {

struct input_chunk {
    std::array<char, 1 << 16> bytes{};
    std::size_t at = 0;
    std::size_t end = 0;
};

// The next byte, still unread, or -1 at the end of input.
int peek(input_chunk& in)
{
    if (in.at == in.end) {
        const ssize_t got = ::read(STDIN_FILENO, in.bytes.data(), in.bytes.size());
        if (got <= 0) {
            return -1;
        }
        in.at = 0;
        in.end = static_cast<std::size_t>(got);
    }
    return static_cast<unsigned char>(in.bytes[in.at]);
}

void write_out(std::string& pending)
{
    std::string_view rest = pending;
    while (!rest.empty()) {
        const ssize_t put = ::write(STDOUT_FILENO, rest.data(), rest.size());
        if (put <= 0) {
            break;
        }
        rest.remove_prefix(static_cast<std::size_t>(put));
    }
    pending.clear();
}

bool read_number(input_chunk& in, std::string& pending, std::int32_t& value)
{
    write_out(pending);
    int c = peek(in);
    while (c == ' ' || (c >= '\t' && c <= '\r')) {
        ++in.at;
        c = peek(in);
    }
    const bool negative = c == '-';
    if (c == '+' || c == '-') {
        ++in.at;
        c = peek(in);
    }
    if (c < '0' || c > '9') {
        return false;
    }
    std::uint32_t magnitude = 0;
    do {
        magnitude = magnitude * 10U + static_cast<std::uint32_t>(c - '0');
        ++in.at;
        c = peek(in);
    } while (c >= '0' && c <= '9');
    value = static_cast<std::int32_t>(negative ? 0U - magnitude : magnitude);
    return true;
}

void append_number(std::string& pending, std::int32_t value)
{
    std::array<char, 16> digits{};
    char* const end = std::to_chars(digits.data(), digits.data() + digits.size(), value).ptr;
    pending.append(digits.data(), end);
}

} // namespace

int main()
{
    input_chunk in;
    std::string pending;
    std::int32_t choice = 0;
    for (;;) {
        pending += "Menu\n1)Calculate Power\n2)Quit\nEnter Number Choice:";
        if (!read_number(in, pending, choice) || choice == 2) {
            break;
        }
        if (choice != 1) {
            continue;
        }
        std::array<std::int32_t, 6> values{};
        constexpr std::array<std::string_view, 6> prompts{
            "\n\nEnter Mage NetPower:", "\nEnter Forts:", "\nEnter number of Allies:",
            "\nEnter Barriers:",       "\nEnter Acres:", "Enter Spell Level:"};
        bool read_all = true;
        for (std::size_t i = 0; i < values.size() && read_all; ++i) {
            pending += prompts[i];
            read_all = read_number(in, pending, values[i]);
        }
        if (!read_all) {
            break;
        }
        const auto [gamepower, forts, ally, barrier, acres, spell] = values;
        const auto [basepower, army] = breakdown(gamepower, forts, ally, barrier, acres, spell);
        pending += "\nMage Power =";
        append_number(pending, gamepower);
        pending += "\nBase Power =";
        append_number(pending, basepower);
        pending += "\nArmy Power =";
        append_number(pending, army);
        pending += "\n\n";
    }
    write_out(pending);
    return 0;
}
