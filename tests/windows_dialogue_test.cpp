// The Windows build under wine: the same dialogue, with the Windows line break CR LF
// on standard output, followed by the command interpreter's own pause text.

#include "arguments.hpp"
#include "process.hpp"
#include "transcripts.hpp"

#include <gtest/gtest.h>

#include <array>
#include <set>
#include <utility>
#include <sstream>
#include <string>

namespace {

const std::string program = MAGE_POWER_WINDOWS_PROGRAM;

// What PAUSE writes when its input holds no key, read from the interpreter itself.
const std::string& pause_text()
{
    static const std::string text = run_process(wine_command("cmd", {"/c", "PAUSE"}), "").output;
    return text;
}

TEST(windows, the_interpreter_has_a_pause_text)
{
    EXPECT_NE(pause_text().find("Press any key"), std::string::npos) << pause_text();
}

class dialogue_under_wine : public testing::TestWithParam<transcript> {};

TEST_P(dialogue_under_wine, writes_the_transcript_with_crlf_then_pauses)
{
    const process_result run = run_process(wine_command(program), GetParam().input);
    EXPECT_EQ(run.output, dialogue::with_crlf(GetParam().output) + pause_text());
    EXPECT_EQ(run.exit_status, 0);
}

INSTANTIATE_TEST_SUITE_P(transcripts, dialogue_under_wine,
                         testing::ValuesIn(dialogue_transcripts()),
                         case_name{});

// In the runtime's text mode a Ctrl-Z (byte 26) in redirected input is the end of the
// input: what follows it is never read.
TEST(windows, a_ctrl_z_at_the_start_of_an_entry_ends_the_input)
{
    using namespace dialogue;
    const std::array<transcript, 2> cases{{
        {"at_the_menu", "\x1a" "1 100000 1 1 1 1 1\n2\n", menu_text},
        {"in_a_calculation", "1\n5000\n\x1a" "1\n1\n1\n1\n1\n2\n", menu_text + prompts(2)},
    }};
    for (const transcript& ending : cases) {
        const process_result run = run_process(wine_command(program), ending.input);
        EXPECT_EQ(run.output, with_crlf(ending.output) + pause_text()) << ending.name;
        EXPECT_EQ(run.exit_status, 0) << ending.name;
    }
}

// Output that cannot be written stops the output, not the program: it reads on to the
// end of its input and exits 0.
TEST(windows, failing_output_stops_the_output_not_the_program)
{
    const std::string input = dialogue::long_batch();
    const std::array<std::pair<const char*, run_options>, 2> faults{{
        {"standard output closed", {.output = output_to::closed}},
        {"reader leaves after a few bytes", {.output_limit = 10}},
    }};
    for (const auto& [name, options] : faults) {
        const process_result run = run_process(wine_command(program), input, options);
        EXPECT_FALSE(run.timed_out) << name;
        EXPECT_EQ(run.exit_status, 0) << name;
        EXPECT_EQ(run.input_taken, input.size()) << name;
    }
}

TEST(windows, the_program_needs_no_dll_beside_it)
{
    const process_result dump = run_process({MAGE_POWER_OBJDUMP, "-p", program}, "");
    ASSERT_EQ(dump.exit_status, 0) << dump.errors;
    // Parts of every Windows installation; the compiler's runtime must be linked in.
    const std::set<std::string> system_dlls{"KERNEL32.dll", "msvcrt.dll", "USER32.dll",
                                            "ADVAPI32.dll", "api-ms-win-crt-runtime-l1-1-0.dll"};
    std::istringstream lines{dump.output};
    int imports = 0;
    for (std::string line; std::getline(lines, line);) {
        const std::string marker = "DLL Name: ";
        if (const auto at = line.find(marker); at != std::string::npos) {
            ++imports;
            EXPECT_TRUE(system_dlls.contains(line.substr(at + marker.size()))) << line;
        }
    }
    EXPECT_GT(imports, 0);
}

// --help, its Windows synonym /? and --version answer with CR LF line breaks and exit 0
// with neither the dialogue nor the pause; anything else is refused on standard error.
TEST(windows, help_and_version_answer_without_dialogue_or_pause)
{
    for (const char* help : {"--help", "/?"}) {
        const process_result run = run_process(wine_command(program, {help}), "2\n");
        EXPECT_EQ(run.output.rfind("Usage: mage-power [--csv [--thousands] | --help | --version]\r\n", 0), 0U)
            << help << ": " << run.output;
        EXPECT_EQ(run.output.find("Press any key"), std::string::npos) << help;
        EXPECT_EQ(run.exit_status, 0) << help;
    }
    const process_result version = run_process(wine_command(program, {"--version"}), "2\n");
    EXPECT_EQ(version.output, "mage-power " MAGE_POWER_VERSION "\r\n");
    EXPECT_EQ(version.exit_status, 0);
}

TEST(windows, other_arguments_are_refused_with_exit_status_2)
{
    for (const arguments::refused_case& refused : arguments::refused()) {
        const process_result run = run_process(wine_command(program, refused.arguments), "2\n");
        EXPECT_EQ(run.output, "") << refused.name;
        EXPECT_EQ(run.errors, dialogue::with_crlf(arguments::refusal(refused.named))) << refused.name;
        EXPECT_EQ(run.exit_status, 2) << refused.name;
    }
}

} // namespace
