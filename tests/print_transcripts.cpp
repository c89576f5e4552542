// Prints the dialogue transcripts as JSON, one array of {name, input, output}, for the
// web page's tests, which type the same inputs into the page's console.

#include "transcripts.hpp"

#include <array>
#include <cstdio>
#include <iostream>
#include <string>
#include <string_view>

namespace {

std::string json_string(std::string_view text)
{
    std::string quoted = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            quoted += '\\';
            quoted += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            std::array<char, 8> escaped{};
            std::snprintf(escaped.data(), escaped.size(), "\\u%04x", static_cast<unsigned>(c));
            quoted += escaped.data();
        } else {
            quoted += c;
        }
    }
    return quoted + '"';
}

} // namespace

int main()
{
    std::string separator = "[\n";
    for (const transcript& run : dialogue_transcripts()) {
        std::cout << separator << "{\"name\": " << json_string(run.name)
                  << ", \"input\": " << json_string(run.input)
                  << ", \"output\": " << json_string(run.output) << "}";
        separator = ",\n";
    }
    std::cout << "\n]\n";
}
