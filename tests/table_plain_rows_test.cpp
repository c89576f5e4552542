// Plain rows are read by a reader of their own; every other row goes to the general
// reader from its start. Each table here runs both ways, the quick reader on and off,
// whole and in small pieces, and must give the same output, reports, outcome and rows.
// Where a case names the bytes a row starts with in the buffer, the quick reader must
// also refuse that row itself.

#include "case_name.hpp"
#include "table.hpp"
#include "table_plain_rows.hpp"
#include "table_runs.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace {

const std::string header = "name,net power,forts,allies,barriers,acres,spell level\n";
const std::string a_plain_row = "Zed,-12345678,+7,0,0,0,99\n";

struct paths_case {
    std::string name;
    std::string input;
    // What the buffer holds from a row's start when the quick reader meets it, under
    // `header`'s columns: a row it must leave to the general reader. Empty for none.
    std::string refused;
    bool thousands = false;
};

void PrintTo(const paths_case& table, std::ostream* out)
{
    *out << table.name;
}

std::string long_name(std::size_t length)
{
    return std::string(length, 'n');
}

class plain_rows : public testing::TestWithParam<paths_case> {};

TEST_P(plain_rows, give_what_the_general_reader_gives)
{
    const paths_case& table = GetParam();
    for (const std::size_t piece : {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{7}, table.input.size()}) {
        // Cells kept up to 3 bytes, so that the rows handed over are cut too.
        const table_runs::both_runs general = table_runs::run_both(
            table.input, piece, 3, {.thousands = table.thousands, .plain_rows_read_apart = false});
        const table_runs::both_runs quick = table_runs::run_both(
            table.input, piece, 3, {.thousands = table.thousands, .plain_rows_read_apart = true});
        EXPECT_EQ(quick.written.output, general.written.output) << "reads of " << piece;
        EXPECT_EQ(quick.written.reports, general.written.reports) << "reads of " << piece;
        EXPECT_EQ(quick.written.outcome, general.written.outcome) << "reads of " << piece;
        EXPECT_EQ(quick.kept.rows, general.kept.rows) << "reads of " << piece;
        EXPECT_EQ(quick.kept.reports, general.kept.reports) << "reads of " << piece;
        EXPECT_EQ(quick.kept.outcome, general.kept.outcome) << "reads of " << piece;
    }
}

std::string many_plain_rows()
{
    // Over 64 KiB, so that rows meet the end of the reader's buffer even when the input
    // comes whole.
    std::string rows = header;
    for (int i = 0; i < 5000; ++i) {
        rows += "Mage" + std::to_string(i) + "," + std::to_string(i * 1999) + ",1,2,3," + std::to_string(i) + ",40\n";
    }
    return rows;
}

std::vector<paths_case> cases()
{
    return {
        // Rows the quick reader must hand over, each between plain ones.
        {"a_quote_inside_a_cell", header + a_plain_row + "Fen \"the\" Bold,1,2,3,4,5,6\n" + a_plain_row,
                   "Fen \"the\" Bold,1,2,3,4,5,6\n"},
        {"a_quoted_cell", header + a_plain_row + "\"Gil,\nof two lines\",8,0,0,0,0,1\n" + a_plain_row,
                   "\"Gil,\nof two lines\",8,0,0,0,0,1\n"},
        {"a_lone_carriage_return", header + a_plain_row + "Hal\rx,1,2,3,4,5,6\r\n" + a_plain_row,
                   "Hal\rx,1,2,3,4,5,6\r\n"},
        {"nine_digits", header + a_plain_row + "Ida,123456789,0,0,0,0,0\nJo,4294967301,0,0,0,0,0\n" + a_plain_row,
                   "Ida,123456789,0,0,0,0,0\n"},
        {"a_sign_then_a_space", header + a_plain_row + "Kai,- 5,0,0,0,0,0\n" + a_plain_row, "Kai,- 5,0,0,0,0,0\n"},
        {"white_space_around_an_entry", header + a_plain_row + "Lin, 5 ,0,0,0,0,0\n" + a_plain_row,
                   "Lin, 5 ,0,0,0,0,0\n"},
        {"a_number_read_in_part", header + a_plain_row + "Mo,5k,0,0,0,0,0\n" + a_plain_row, "Mo,5k,0,0,0,0,0\n"},
        {"a_missing_entry", header + a_plain_row + "Nia,1,2,3,4,5\n" + a_plain_row, "Nia,1,2,3,4,5\n"},
        {"an_empty_entry", header + a_plain_row + "Ove,,2,3,4,5,6\n" + a_plain_row, "Ove,,2,3,4,5,6\n"},
        {"a_lone_sign", header + a_plain_row + "Pia,-,2,3,4,5,6\n" + a_plain_row, "Pia,-,2,3,4,5,6\n"},
        {"rows_of_empty_cells_and_blank_lines", header + a_plain_row + ",,,,,,\n\n\r\n" + a_plain_row, ",,,,,,\n"},
        // Longer than the reader's buffer: its line end is not there when the row starts.
        {"a_long_row", header + a_plain_row + long_name(100000) + ",1,2,3,4,5,6\n" + a_plain_row,
                   long_name(65536)},
        {"a_row_across_the_end_of_the_buffer", header + a_plain_row + "Ros,1,2,3,4", "Ros,1,2,3,4"},
        {"the_last_row_without_a_line_end", header + a_plain_row + "Sam,1,2,3,4,5,6", "Sam,1,2,3,4,5,6"},
        // Tables whose rows the quick reader takes, held to the general reader.
        {"many_rows_across_the_buffer", many_plain_rows(), {}},
        {"crlf_and_semicolons",
                   "name;net power;forts;allies;barriers;acres;spell level\r\nAnn;250000;3;2;4;60;5\r\nBo;1;0;0;0;0;0\n"
                   "Cy;-99999999;0;0;0;0;0\r\n", {}},
        {"tabs_and_numbers_in_groups",
                   "net power\tnote\tforts\tallies\tbarriers\tacres\tspell\tname\n1,000\ta,b\t1\t1\t1\t1\t1\tAnn\n"
                   "+00000001\t\t0\t0\t0\t0\t0\tBo\n",
                   "", true},
        // The kept cell, cut short as a name would be, but the row not cut for it.
        {"a_kept_column",
                   "kept,name,net power,forts,allies,barriers,acres,spell level\n2026-12-01,Ann,1,2,3,4,5,6\n"
                   "\"2026-12-08\",Ann,1,2,3,4,5,7\n,Bo,1,0,0,0,0,0\n", {}},
        {"no_header_and_more_cells", "1,0,0,0,0,0\n100000,1,1,1,1,1,extra,,cells\n-0,0,0,0,0,0,\n", {}},
        // Without a header, a first row of a name and six entries lays out every row so.
        {"no_header_a_name_and_six_entries",
                   "Ysolde,250000,3,2,4,60,5\nBrann,0,1,0,0,0,0,note\n,1,2,3,4,5,6\n\"Fen\",7,0,0,0,0,0\n"
                   "Gil,1,2,3,4,5\n100000,1,1,1,1,1,1\nHal\t1,2,3,4,5,6\nIda,-7,1.000,0,0,0,0\n", {}},
        {"no_header_a_name_then_rows_of_six_numbers", "Ysolde,250000,3,2,4,60,5\n1,2,3,4,5,6\n7,8,9,0,1,2\n", {}},
        {"no_header_six_numbers_then_named_rows", "1,2,3,4,5,6\nYsolde,250000,3,2,4,60,5\nBo,1,1,1,1,1,1\n", {}},
        {"a_header_after_blank_lines_sets_the_line_end", "\r\n\n" + header + a_plain_row + a_plain_row, {}},
    };
}

INSTANTIATE_TEST_SUITE_P(tables, plain_rows, testing::ValuesIn(cases()), case_name{});

TEST(plain_rows, leave_any_other_row_to_the_general_reader)
{
    constexpr std::array<int, 7> columns{-1, 0, 1, 2, 3, 4, 5};
    for (const paths_case& table : cases()) {
        if (!table.refused.empty()) {
            plain_row row;
            EXPECT_FALSE(read_plain_row(plain_row_bytes_for(','), table.refused.data(),
                                        table.refused.data() + table.refused.size(), columns, 0, 7, row))
                << table.name;
        }
    }
}

} // namespace
