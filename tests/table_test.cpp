// The table reader over scripted transports: every case of tables.hpp with the input
// handed over whole and in pieces of every small size, so that cells, quotes and line
// ends cut by a read are met; then what a failing read or write does.

#include "table.hpp"
#include "tables.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

struct table_run {
    std::string output;
    std::string errors;
    table_outcome outcome = table_outcome::computed;
    std::size_t input_taken = 0;
};

// Hands `input` over at most `piece` bytes a read, counting in `taken` what it gave.
read_function reading(std::string_view input, std::size_t& taken, std::size_t piece = SIZE_MAX)
{
    return [input, &taken, piece](char* into, std::size_t size) {
        const std::size_t count = std::min({size, piece, input.size() - taken});
        std::copy_n(input.data() + taken, count, into);
        taken += count;
        return static_cast<std::ptrdiff_t>(count);
    };
}

// Runs the reader over `input`, handed over at most `piece` bytes a read.
table_run run_table(std::string_view input, std::size_t piece)
{
    table_run run;
    const table_outcome outcome = compute_table(
        reading(input, run.input_taken, piece),
        [&](const char* from, std::size_t size) {
            run.output.append(from, size);
            return static_cast<std::ptrdiff_t>(size);
        },
        [&](std::string_view line) { run.errors.append(line).append("\n"); });
    run.outcome = outcome;
    return run;
}

int exit_status_of(table_outcome outcome)
{
    switch (outcome) {
    case table_outcome::computed:
        return 0;
    case table_outcome::bad_header:
        return 2;
    default:
        return 1;
    }
}

class table_cases : public testing::TestWithParam<table_case> {};

TEST_P(table_cases, give_the_same_bytes_however_the_input_is_cut)
{
    const table_case& expected = GetParam();
    for (const std::size_t piece : {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{7},
                                    std::size_t{1} << 20}) {
        const table_run run = run_table(expected.input, piece);
        EXPECT_EQ(run.output, expected.output) << "reads of " << piece;
        EXPECT_EQ(run.errors, expected.errors) << "reads of " << piece;
        EXPECT_EQ(exit_status_of(run.outcome), expected.exit_status) << "reads of " << piece;
    }
}

INSTANTIATE_TEST_SUITE_P(tables, table_cases, testing::ValuesIn(tables::cases()), case_name{});

// A report shows the start of a cell on one line: what cannot be seen is escaped, and
// a long cell is cut, never inside a UTF-8 character, with … where it went on.
TEST(table, a_report_quotes_a_cell_on_one_line_and_cuts_it_whole)
{
    const std::string long_cell = std::string(38, 'a') + "\xC3\xA9" + "tail"; // é at 38-39
    const std::string cut_inside = std::string(39, 'b') + "\xC3\xA9";         // é at 39-40
    const table_run run =
        run_table(long_cell + ",0,0,0,0,0\n" + cut_inside + ",0,0,0,0,0\n\"x\ty\"\"\\\x01\",0,0,0,0,0\n",
                  1 << 20);
    EXPECT_EQ(run.errors, "line 1, net power: \"" + std::string(38, 'a') + "\xC3\xA9\xE2\x80\xA6\" holds no number\n"
                          "line 2, net power: \"" + std::string(39, 'b') + "\xE2\x80\xA6\" holds no number\n"
                          "line 3, net power: \"x\\ty\\\"\\\\\\x01\" holds no number\n");
}

// A row passes through however long it is, and so does a number, which wraps.
TEST(table, a_long_row_and_a_long_number_stream_through)
{
    const std::string name(3'000'000, 'n');
    const std::string digits = std::string(1'000'000, '0') + "4294967301"; // 2^32 + 5
    const std::string input = "name,net power,forts,allies,barriers,acres,spell level\n\"" + name +
                              "\"," + digits + ",0,0,0,0,0\n";
    const table_run run = run_table(input, 4096);
    EXPECT_EQ(run.output, "name,net power,forts,allies,barriers,acres,spell level,base power,army power\n\"" +
                              name + "\"," + digits + ",0,0,0,0,0,0,5\n");
    EXPECT_EQ(run.errors, "");
    EXPECT_EQ(run.outcome, table_outcome::computed);
}

TEST(table, a_write_that_fails_stops_the_reading)
{
    std::string input;
    for (int row = 0; row < 100000; ++row) {
        input += "1,2,3,4,5,6\n";
    }
    std::size_t taken = 0;
    const table_outcome outcome = compute_table(
        reading(input, taken),
        [](const char*, std::size_t) {
            errno = ENOSPC;
            return std::ptrdiff_t{-1};
        },
        [](std::string_view) {});
    EXPECT_EQ(outcome, table_outcome::unwritable);
    EXPECT_LT(taken, input.size());
}

// What came before a failed read is written, with its results; the failure is told
// with its own cause, though the writes after it leave errno changed, as a successful
// call may.
TEST(table, a_read_that_fails_is_told_after_what_came_before_it)
{
    bool first = true;
    std::string output;
    const table_outcome outcome = compute_table(
        [&](char* into, std::size_t size) {
            if (!first) {
                errno = EIO;
                return std::ptrdiff_t{-1};
            }
            first = false;
            const std::string_view rows = "1,0,0,0,0,0\n";
            const std::size_t count = std::min(size, rows.size());
            std::copy_n(rows.data(), count, into);
            return static_cast<std::ptrdiff_t>(count);
        },
        [&](const char* from, std::size_t size) {
            output.append(from, size);
            errno = ENOSPC;
            return static_cast<std::ptrdiff_t>(size);
        },
        [](std::string_view) {});
    EXPECT_EQ(outcome, table_outcome::unreadable);
    EXPECT_EQ(errno, EIO);
    EXPECT_EQ(output, "1,0,0,0,0,0,0,1\n");
}

} // namespace
