// The Windows build's table mode under wine: `mage-power.exe --csv` reads and writes its
// table in binary mode, so the bytes on standard output are the ones the Linux build
// writes, whatever line ends the table has. Standard error stays in text mode: each
// report ends in CR LF there. No pause follows, as none follows any answer to a command
// line.

#include "arguments.hpp"
#include "process.hpp"
#include "tables.hpp"
#include "transcripts.hpp"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace {

const std::string program = MAGE_POWER_WINDOWS_PROGRAM;

class table_under_wine : public testing::TestWithParam<table_case> {};

TEST_P(table_under_wine, writes_the_bytes_of_the_linux_build_and_reports_with_crlf)
{
    const process_result run =
        run_process(wine_command(program, tables::arguments(GetParam())), GetParam().input);
    EXPECT_EQ(run.output, GetParam().output);
    EXPECT_EQ(run.errors, dialogue::with_crlf(GetParam().errors));
    EXPECT_EQ(run.exit_status, GetParam().exit_status);
}

INSTANTIATE_TEST_SUITE_P(tables, table_under_wine, testing::ValuesIn(tables::cases()),
                         case_name{});

// In text mode the runtime would write each LF as CR LF and end the input at a Ctrl-Z
// byte; with the input alone in binary mode, a CR LF table would come out with CR CR LF.
TEST(windows_table, line_ends_and_a_ctrl_z_pass_through_byte_for_byte)
{
    struct passing {
        const char* name;
        std::string input;
        std::string output;
    };
    const std::array<passing, 3> cases{{
        {"lf", tables::header + "\nAnn,1,1,1,1,1,1\nBo,2,0,0,0,0,0\n",
         tables::results_header + "\nAnn,1,1,1,1,1,1,35320,-35319\nBo,2,0,0,0,0,0,0,2\n"},
        {"crlf", tables::header + "\r\nAnn,1,1,1,1,1,1\r\nBo,2,0,0,0,0,0\r\n",
         tables::results_header + "\r\nAnn,1,1,1,1,1,1,35320,-35319\r\nBo,2,0,0,0,0,0,0,2\r\n"},
        {"ctrl_z_in_a_name", tables::header + "\nA\x1a" "B,1,1,1,1,1,1\nBo,2,0,0,0,0,0\n",
         tables::results_header + "\nA\x1a" "B,1,1,1,1,1,1,35320,-35319\nBo,2,0,0,0,0,0,0,2\n"},
    }};
    for (const passing& table : cases) {
        const process_result run = run_process(wine_command(program, {"--csv"}), table.input);
        EXPECT_EQ(run.output, table.output) << table.name;
        EXPECT_EQ(run.errors, "") << table.name;
        EXPECT_EQ(run.exit_status, 0) << table.name;
    }
}

TEST(windows_table, output_that_cannot_be_written_exits_1)
{
    const process_result run = run_process(wine_command(program, {"--csv"}),
                                           tables::header + "\nAnn,1,1,1,1,1,1\n",
                                           {.output = output_to::dev_full});
    EXPECT_EQ(run.errors, "mage-power: cannot write to standard output\r\n");
    EXPECT_EQ(run.exit_status, 1);
}

TEST(windows_table, takes_no_further_argument)
{
    const process_result run = run_process(wine_command(program, {"--csv", "table.csv"}),
                                           tables::header + "\nAnn,1,1,1,1,1,1\n");
    EXPECT_EQ(run.output, "");
    EXPECT_EQ(run.errors, dialogue::with_crlf(arguments::refusal("table.csv")));
    EXPECT_EQ(run.exit_status, 2);
}

} // namespace
