#include "command_line.hpp"

#include <cstdio>
#include <span>
#include <string_view>

namespace {

constexpr std::string_view usage =
    "Usage: mage-power [--help | --version]\n"
    "Asks for a mage's net power and the counts behind it (forts, allies, barriers,\n"
    "acres, spell level) and prints the base power and the army power, in a dialogue\n"
    "on standard input and output. Without arguments it starts the dialogue; it takes\n"
    "no other arguments.\n"
    "\n"
#ifdef _WIN32
    "  --help, /?  show this text and exit\n"
    "  --version   show the version and exit\n"
    "\n"
    "More in README.md, beside mage-power.exe.\n";
#else
    "  --help     show this text and exit\n"
    "  --version  show the version and exit\n"
    "\n"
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

} // namespace

std::optional<int> answer_command_line(int argc, const char* const argv[])
{
    const std::span arguments{argv, static_cast<std::size_t>(argc)};
    if (arguments.size() <= 1)
        return std::nullopt;
    const std::string_view first = arguments[1];
    // A lone --help or --version is answered; anything else, or anything more, is
    // refused, naming the first argument that is not understood.
    const bool known = asks_for_help(first) || first == "--version";
    if (known && arguments.size() == 2) {
        if (asks_for_help(first))
            return write_answer(usage);
        return write_answer("mage-power " MAGE_POWER_VERSION "\n");
    }
    const char* refused = known ? arguments[2] : arguments[1];
    static_cast<void>(std::fprintf(stderr, "mage-power: unexpected argument '%s' (see mage-power --help)\n",
                                   refused));
    return 2;
}
