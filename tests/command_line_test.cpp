// The built program's command line: --help and --version answer and exit 0 without the
// dialogue; anything else is refused on standard error with exit status 2.

#include "arguments.hpp"
#include "process.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const std::string program = MAGE_POWER_PROGRAM;

// Input for a dialogue, which must stay unread: the program answers and exits.
const std::string quit = "2\n";

std::vector<std::string> with_program(const std::vector<std::string>& arguments)
{
    std::vector<std::string> command{program};
    command.insert(command.end(), arguments.begin(), arguments.end());
    return command;
}

TEST(command_line, help_prints_the_usage_and_exits_0)
{
    const process_result run = run_process({program, "--help"}, quit);
    EXPECT_EQ(run.output.rfind("Usage: mage-power [--csv [--thousands] | --help | --version]\n", 0), 0U) << run.output;
    for (const char* mentioned : {"--version", "--csv", "--thousands", "base power,army power", "man mage-power"})
        EXPECT_NE(run.output.find(mentioned), std::string::npos) << mentioned;
    EXPECT_EQ(run.output.find("Menu"), std::string::npos);
    EXPECT_EQ(run.errors, "");
    EXPECT_EQ(run.exit_status, 0);
}

TEST(command_line, version_prints_the_project_version_and_exits_0)
{
    const process_result run = run_process({program, "--version"}, quit);
    EXPECT_EQ(run.output, "mage-power " MAGE_POWER_VERSION "\n");
    EXPECT_EQ(run.errors, "");
    EXPECT_EQ(run.exit_status, 0);
}

// An answer that cannot be written is a failure, not a silent success.
TEST(command_line, an_answer_that_cannot_be_written_exits_1)
{
    for (const char* option : {"--help", "--version"}) {
        const process_result run = run_process({program, option}, quit, {.output = output_to::dev_full});
        EXPECT_EQ(run.exit_status, 1) << option;
        EXPECT_EQ(run.errors, "mage-power: cannot write to standard output\n") << option;
    }
}

class refused_arguments : public testing::TestWithParam<arguments::refused_case> {};

TEST_P(refused_arguments, are_named_on_standard_error_with_exit_status_2)
{
    const process_result run = run_process(with_program(GetParam().arguments), quit);
    EXPECT_EQ(run.output, "");
    EXPECT_EQ(run.errors, arguments::refusal(GetParam().named));
    EXPECT_EQ(run.exit_status, 2);
}

// On Windows /? asks for help; here it is an argument like any other.
std::vector<arguments::refused_case> refused_here()
{
    std::vector<arguments::refused_case> cases = arguments::refused();
    cases.push_back({"windows_help_synonym", {"/?"}, "/?"});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(
    command_line, refused_arguments, testing::ValuesIn(refused_here()),
    [](const testing::TestParamInfo<arguments::refused_case>& refused) { return refused.param.name; });

} // namespace
