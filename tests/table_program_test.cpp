// The built program's table mode on real pipes: `mage-power --csv` reads standard input
// to its end and writes every row with its results, reports on standard error, and tells
// by its exit status whether every row was computed.

#include "arguments.hpp"
#include "process.hpp"
#include "tables.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

namespace {

const std::string program = MAGE_POWER_PROGRAM;

class table_on_pipes : public testing::TestWithParam<table_case> {};

TEST_P(table_on_pipes, writes_the_table_reports_and_exit_status)
{
    const process_result run = run_process(tables::command(program, GetParam()), GetParam().input);
    EXPECT_EQ(run.output, GetParam().output);
    EXPECT_EQ(run.errors, GetParam().errors);
    EXPECT_EQ(run.exit_status, GetParam().exit_status);
}

INSTANTIATE_TEST_SUITE_P(tables, table_on_pipes, testing::ValuesIn(tables::cases()), case_name{});

TEST(table_mode, output_that_cannot_be_written_exits_1)
{
    const process_result run = run_process({program, "--csv"}, tables::header + "\nAnn,1,1,1,1,1,1\n",
                                           {.output = output_to::dev_full});
    EXPECT_EQ(run.errors, "mage-power: cannot write to standard output\n");
    EXPECT_EQ(run.exit_status, 1);
}

// A folder on standard input cannot be read: the system's reason, and exit status 1.
TEST(table_mode, input_that_cannot_be_read_exits_1_with_the_reason)
{
    const process_result run = run_process({program, "--csv"}, "", {.input_file = "/"});
    EXPECT_EQ(run.output, "");
    EXPECT_EQ(run.errors, "mage-power: cannot read standard input: Is a directory\n");
    EXPECT_EQ(run.exit_status, 1);
}

// --thousands belongs to --csv, before or after it, once.
TEST(table_mode, takes_thousands_and_no_other_argument)
{
    struct command_case {
        std::vector<std::string> arguments;
        std::string refused;
    };
    const std::vector<command_case> cases{
        {{"--csv", "table.csv"}, "table.csv"},
        {{"--thousands"}, "--thousands"},
        {{"--thousands", "--thousands", "--csv"}, "--thousands"},
        {{"--csv", "--thousands", "--csv"}, "--csv"},
        {{"--thousands", "--help"}, "--help"},
        {{"--help", "--thousands"}, "--thousands"},
    };
    for (const command_case& refused : cases) {
        std::vector<std::string> command{program};
        command.insert(command.end(), refused.arguments.begin(), refused.arguments.end());
        const process_result run = run_process(command, tables::header + "\nAnn,\"1,000\",0,0,0,0,0\n");
        EXPECT_EQ(run.output, "") << refused.refused;
        EXPECT_EQ(run.errors, arguments::refusal(refused.refused));
        EXPECT_EQ(run.exit_status, 2) << refused.refused;
    }
    const process_result run = run_process({program, "--thousands", "--csv"}, tables::header + "\nAnn,\"1,000\",0,0,0,0,0\n");
    EXPECT_EQ(run.output, tables::results_header + "\nAnn,\"1,000\",0,0,0,0,0,0,1000\n");
    EXPECT_EQ(run.errors, "");
    EXPECT_EQ(run.exit_status, 0);
}

// A row at a time, never a whole row: memory does not grow with the rows or with a row's
// length. The measure is the difference from a small table, whatever the build adds
// (a sanitizer's shadow memory, say). The input goes to a file in pieces, since this
// process's own peak would count as the child's.
TEST(table_mode, memory_stays_flat_with_many_rows_and_a_long_one)
{
    const temporary_file input{"mage-power-table"};
    const auto peak_kib = [&](int rows, std::size_t long_name) {
        {
            std::ofstream table{input.path, std::ios::binary};
            table << tables::header << '\n';
            for (int i = 0; i < rows; ++i) {
                table << "Ann,9,0,0,0,0,0\n";
            }
            table << '"';
            const std::string piece(1 << 16, 'n');
            for (std::size_t left = long_name; left > 0; left -= std::min(left, piece.size())) {
                table.write(piece.data(), static_cast<std::streamsize>(std::min(left, piece.size())));
            }
            table << "\",7,0,0,0,0,0\n";
        }
        const process_result run = run_process({program, "--csv"}, "", {.input_file = input.path.string()});
        std::string expected = tables::results_header + "\n";
        for (int i = 0; i < rows; ++i) {
            expected += "Ann,9,0,0,0,0,0,0,9\n";
        }
        expected += '"' + std::string(long_name, 'n') + "\",7,0,0,0,0,0,0,7\n";
        EXPECT_EQ(run.exit_status, 0) << run.errors;
        EXPECT_TRUE(run.output == expected) << "the output is not the input's rows with their results";
        return run.peak_memory_kib;
    };
    const long small_kib = peak_kib(1, 1);
    const long large_kib = peak_kib(400'000, std::size_t{32} << 20U);
    EXPECT_LT(large_kib - small_kib, 4 * 1024) << small_kib << " KiB, then " << large_kib << " KiB";
}

} // namespace
