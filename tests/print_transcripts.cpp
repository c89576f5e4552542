// Prints the dialogue transcripts as JSON, one array of {name, input, output}, for the
// web page's tests, which type the same inputs into the page's console.

#include "transcripts.hpp"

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
            constexpr std::string_view hex = "0123456789abcdef";
            quoted += "\\u00";
            quoted += hex[static_cast<unsigned char>(c) / 16];
            quoted += hex[static_cast<unsigned char>(c) % 16];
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
