#include "command_line.hpp"

#include "descriptors.hpp"
#include "table.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <span>
#include <string_view>

namespace {

constexpr std::string_view usage =
    "Usage: mage-power [--csv [--thousands] | --help | --version]\n"
    "Asks for a mage's net power and the counts behind it (forts, allies, barriers,\n"
    "acres, spell level) and prints the base power and the army power, in a dialogue\n"
    "on standard input and output. Without arguments it starts the dialogue.\n"
    "\n"
#ifdef _WIN32
    "  --csv        read a table of mages on standard input and write it on standard\n"
    "               output with two more columns, base power and army power\n"
    "  --thousands  with --csv, read 1,234,567 or 1.234.567 or 1 234 567 as one number\n"
    "  --help, /?   show this text and exit\n"
    "  --version    show the version and exit\n"
#else
    "  --csv        read a table of mages on standard input and write it on standard\n"
    "               output with two more columns, base power and army power\n"
    "  --thousands  with --csv, read 1,234,567 or 1.234.567 or 1 234 567 as one number\n"
    "  --help       show this text and exit\n"
    "  --version    show the version and exit\n"
#endif
    "\n"
    "A table has a row per mage: comma-, tab- or semicolon-separated, in UTF-8 or in\n"
    "UTF-16 with its byte order mark, with a header that names its columns (name, net\n"
    "power, forts, allies, barriers, acres, spell level, or player, power, land, level\n"
    "and the like) or without one, the six numbers first in that order. For example\n"
    "\n"
    "  name,net power,forts,allies,barriers,acres,spell level\n"
    "  Ysolde,250000,3,2,4,60,5\n"
    "\n"
    "becomes\n"
    "\n"
    "  name,net power,forts,allies,barriers,acres,spell level,base power,army power\n"
    "  Ysolde,250000,3,2,4,60,5,158920,91080\n"
    "\n"
    "Rows that cannot be computed keep their place with empty results and are named\n"
    "on standard error, and so are numbers read only in part, such as 5k or 1,234\n"
    "(read as 5 and 1, as at the prompt). Exit status: 0 when every row was read\n"
    "whole and computed, 1 when one was not, 2 for a header that lacks a column, or\n"
    "for an argument not understood.\n"
    "\n"
#ifdef _WIN32
    "More in README.md, beside mage-power.exe.\n";
#else
    "More in the manual page (man mage-power) and the README that comes with it.\n";
#endif

bool asks_for_help(std::string_view argument)
{
#ifdef _WIN32
    // Windows programs answer /? as well.
    if (argument == "/?")
        return true;
#endif
    return argument == "--help";
}

// Standard output may be a full disk or a closed pipe: a text that did not arrive is a
// failure the caller should see in the exit status, as with any Debian program.
int write_answer(std::string_view text)
{
    const bool written = std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
    if (std::fflush(stdout) != 0 || !written) {
        static_cast<void>(std::fputs("mage-power: cannot write to standard output\n", stderr));
        return 1;
    }
    return 0;
}

// The table mode: standard input to standard output, reports on standard error.
int compute_table_on_standard_streams(const table_options& options)
{
    // The same bytes in and out on every system: the table's own line ends are kept,
    // and a Ctrl-Z byte in a cell is a byte like any other.
    set_binary_mode(0);
    set_binary_mode(1);
    const table_outcome outcome = compute_table(
        [](char* into, std::size_t size) { return read_descriptor(0, into, size); },
        [](const char* from, std::size_t size) { return write_descriptor(1, from, size); },
        [](std::string_view line) {
            static_cast<void>(std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data()));
        },
        options);
    switch (outcome) {
    case table_outcome::computed:
        return 0;
    case table_outcome::read_in_part:
    case table_outcome::not_computed:
        return 1;
    case table_outcome::bad_header:
        return 2;
    case table_outcome::unreadable:
        static_cast<void>(std::fprintf(stderr, "mage-power: cannot read standard input: %s\n",
                                       std::strerror(errno)));
        return 1;
    case table_outcome::unwritable:
        break;
    }
    static_cast<void>(std::fputs("mage-power: cannot write to standard output\n", stderr));
    return 1;
}

int refuse(std::string_view argument)
{
    static_cast<void>(std::fprintf(stderr, "mage-power: unexpected argument '%.*s' (see mage-power --help)\n",
                                   static_cast<int>(argument.size()), argument.data()));
    return 2;
}

// The table mode takes one option of its own, before or after --csv.
int answer_table_mode(std::span<const char* const> arguments)
{
    bool csv = false;
    table_options options;
    for (const std::string_view argument : arguments) {
        if (argument == "--csv" && !csv) {
            csv = true;
        } else if (argument == "--thousands" && !options.thousands) {
            options.thousands = true;
        } else {
            return refuse(argument);
        }
    }
    if (!csv) {
        return refuse("--thousands");
    }
    return compute_table_on_standard_streams(options);
}

} // namespace

std::optional<int> answer_command_line(int argc, const char* const argv[])
{
    const std::span arguments{argv, static_cast<std::size_t>(argc)};
    if (arguments.size() <= 1)
        return std::nullopt;
    const std::string_view first = arguments[1];
    if (first == "--csv" || first == "--thousands")
        return answer_table_mode(arguments.subspan(1));
    // A lone --help or --version is answered; anything else, or anything more, is
    // refused, naming the first argument that is not understood.
    const bool known = asks_for_help(first) || first == "--version";
    if (known && arguments.size() == 2) {
        if (asks_for_help(first))
            return write_answer(usage);
        return write_answer("mage-power " MAGE_POWER_VERSION "\n");
    }
    return refuse(known ? arguments[2] : arguments[1]);
}
