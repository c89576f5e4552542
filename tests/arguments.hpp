#pragma once

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

// What the program answers on its command line, shared by the Linux and Windows tests.
namespace arguments {

// The one line on standard error that refuses `argument`.
inline std::string refusal(std::string_view argument)
{
    return "mage-power: unexpected argument '" + std::string{argument} +
           "' (see mage-power --help)\n";
}

// A command line the program refuses, and the argument its refusal must name.
struct refused_case {
    std::string name;
    std::vector<std::string> arguments;
    std::string named;
};

// Names the case in failure messages instead of dumping its fields.
inline void PrintTo(const refused_case& refused, std::ostream* out)
{
    *out << refused.name;
}

// Lookalikes of the two options, a number as if typed ahead, an empty argument, and a
// known option with anything after it: each starts no dialogue and no pause.
inline std::vector<refused_case> refused()
{
    return {
        {"short_option", {"-h"}, "-h"},
        {"single_dash_long_option", {"-help"}, "-help"},
        {"unknown_option", {"--verbose"}, "--verbose"},
        {"option_with_a_value", {"--version=1"}, "--version=1"},
        {"help_with_a_value", {"--help=x"}, "--help=x"},
        {"csv_with_a_value", {"--csv=x"}, "--csv=x"},
        {"a_number", {"1"}, "1"},
        {"empty", {""}, ""},
        {"help_then_more", {"--help", "2"}, "2"},
        {"version_then_help", {"--version", "--help"}, "--help"},
        {"unknown_then_help", {"-x", "--help"}, "-x"},
    };
}

} // namespace arguments
