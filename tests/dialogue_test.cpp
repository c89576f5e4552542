/*
 * Runs the built program on pipes and compares its output, error output and exit status with
 * expected dialogue text. The parameterised suite feeds each transcript through run_process in one
 * go, without waiting for prompts. Two single tests look at how the output is divided into writes
 * and at a batch of 2000 calculations in one run.
 */
#include "process.hpp"
#include "transcripts.hpp"

#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <vector>

namespace {

const std::string program = MAGE_POWER_PROGRAM;

class dialogue_on_pipes : public testing::TestWithParam<transcript> {};

TEST_P(dialogue_on_pipes, writes_the_transcript_and_exits_0)
{
    const process_result run = run_process({program}, GetParam().input);
    EXPECT_EQ(run.output, GetParam().output);
    EXPECT_EQ(run.errors, "");
    EXPECT_EQ(run.exit_status, 0);
}

INSTANTIATE_TEST_SUITE_P(transcripts, dialogue_on_pipes, testing::ValuesIn(dialogue_transcripts()),
                         case_name{});

// Whatever was written since the last read leaves in one write before the next, so a
// prompt never reaches a console in pieces; at the end nothing is left to write.
TEST(dialogue, each_read_follows_one_write_of_all_that_came_before_it)
{
    const process_result run =
        run_process({program}, "1\n100000\n1\n1\n1\n1\n1\n2\n", {.output = output_to::packets});
    std::vector<std::string> expected{dialogue::menu_text};
    for (std::size_t i = 0; i < 6; ++i) {
        expected.push_back(dialogue::prompt(i));
    }
    // With a count of 1 everywhere the base is 19360 + 10000 + 3960 + 1000 + 1000 = 35320, which
    // leaves 100000 - 35320 = 64680.
    expected.push_back(dialogue::results("100000", "35320", "64680") + dialogue::menu_text);
    EXPECT_EQ(run.writes, expected);
    EXPECT_EQ(run.exit_status, 0);
}

TEST(dialogue, a_long_scripted_batch_runs_through)
{
    std::string input;
    std::string expected;
    for (int i = 0; i < 2000; ++i) {
        // The single count of 1 weighs 1000, so the army is i - 1000: it runs from -1000 through 0
        // to 999 and covers both signs.
        input += "1\n" + std::to_string(i) + "\n0\n0\n0\n1\n0\n";
        expected += dialogue::calculation(std::to_string(i), "1000", std::to_string(i - 1000));
    }
    input += "2\n";
    expected += dialogue::menu_text;
    const process_result run = run_process({program}, input);
    EXPECT_EQ(run.output, expected);
    EXPECT_EQ(run.exit_status, 0);
}

} // namespace
