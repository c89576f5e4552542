// The table reader over scripted transports: every case of tables.hpp with the input
// handed over whole and in pieces of every small size, so that cells, quotes and line
// ends cut by a read are met; then what a failing read or write does.

#include "table.hpp"
#include "table_runs.hpp"
#include "tables.hpp"
#include "thousands.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

using table_runs::reading;
using table_runs::run_table;
using table_runs::table_run;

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
        const table_run run = run_table(expected.input, piece, {.thousands = expected.thousands});
        EXPECT_EQ(run.output, expected.output) << "reads of " << piece;
        EXPECT_EQ(run.reports, expected.errors) << "reads of " << piece;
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
    EXPECT_EQ(run.reports, "line 1, net power: \"" + std::string(38, 'a') + "\xC3\xA9\xE2\x80\xA6\" holds no number\n"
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
    EXPECT_EQ(run.reports, "");
    EXPECT_EQ(run.outcome, table_outcome::computed);
}

// A header is held until its row ends: one that cannot be read with writes nothing,
// however long it is, while a first row of data that long passes through.
TEST(table, a_first_row_of_any_length_is_held_until_it_is_known)
{
    const std::string long_cell(200'000, 'n');
    const table_run refused = run_table("\n\nname,net power," + long_cell + ",forts\nAnn,1,1\n", 4096);
    EXPECT_EQ(refused.output, "");
    EXPECT_EQ(refused.outcome, table_outcome::bad_header);
    const table_run data = run_table("1,0,0,0,0,0," + long_cell + "\n", 4096);
    EXPECT_EQ(data.output, "1,0,0,0,0,0," + long_cell + ",0,1\n");
    EXPECT_EQ(data.outcome, table_outcome::computed);
}

// The separator is looked for far into a long first line, past the buffer's first size;
// beyond the window the comma is taken.
TEST(table, the_separator_is_found_far_into_the_first_line)
{
    const std::string far(100'000, 'x');
    const table_run tabs = run_table(far + "\t1\t0\t0\t0\t0\t0\ny\t5\t0\t0\t0\t0\t0\n", 4096);
    EXPECT_EQ(tabs.output, far + "\t1\t0\t0\t0\t0\t0\t0\t1\ny\t5\t0\t0\t0\t0\t0\t0\t5\n");
    const table_run semicolons = run_table(far + ";1;0;0;0;0;0\ny;5;0;0;0;0;0\n", 4096);
    EXPECT_EQ(semicolons.output, far + ";1;0;0;0;0;0;0;1\ny;5;0;0;0;0;0;0;5\n");
    const std::string beyond(std::size_t{1} << 20, 'x');
    const table_run window = run_table(beyond + "\t1\n5,0,0,0,0,0\n", 1 << 16);
    EXPECT_EQ(window.output, beyond + "\t1,,\n5,0,0,0,0,0,0,5\n");
}

// Every word a header may use names its column: each one in turn stands for the column's
// usual name.
TEST(table, every_word_of_a_header_names_its_column)
{
    const std::vector<std::pair<std::string_view, std::size_t>> words{
        {"Player", 0}, {"mage", 0},
        {"Net-Power", 1}, {"mage net power", 1}, {"gamepower", 1}, {"Game_Power", 1}, {"power", 1}, {"NET", 1},
        {"ally", 3}, {"barrier", 4}, {"Land", 5},
        {"spell", 6}, {"Spell Lvl", 6}, {"level", 6}, {"lvl", 6}, {"SPELL_LEVEL", 6},
    };
    for (const auto& [word, place] : words) {
        std::vector<std::string> cells{"name", "net power", "forts", "allies", "barriers", "acres", "spell level"};
        cells[place] = word;
        std::string header;
        for (const std::string& cell : cells) {
            header += (header.empty() ? "" : ",") + cell;
        }
        const table_run run = run_table(header + "\nYsolde,250000,3,2,4,60,5\n", 1 << 20);
        EXPECT_EQ(run.output, header + ",base power,army power\nYsolde,250000,3,2,4,60,5,158920,91080\n") << word;
        EXPECT_EQ(run.reports, "") << word;
    }
}

// UTF-16 as it comes: characters of every length, a surrogate alone, an odd last byte,
// a mark and nothing else, all written back as they were.
TEST(table, utf16_comes_back_as_it_came)
{
    const auto le = [](std::u16string_view text) {
        std::string bytes = "\xFF\xFE";
        for (const char16_t unit : text) {
            bytes += static_cast<char>(unit & 0xFFU);
            bytes += static_cast<char>(unit >> 8U);
        }
        return bytes;
    };
    // Zoë, 𝔐 (a surrogate pair), a high surrogate alone, a low one alone.
    const std::u16string name = u"Zo\u00EB \U0001D510 \xD800x\xDC00";
    const table_run run = run_table(le(u"1\u00A0" u"000,0,0,0,0,0," + name + u"\r\n") + "\x07", 3);
    EXPECT_EQ(run.output, le(u"1\u00A0" u"000,0,0,0,0,0," + name + u",0,1\r\n") + "\x07");
    EXPECT_EQ(run.reports, "line 1, net power: \"1\xC2\xA0" "000\" read as 1, or as 1000 with --thousands\n");
    EXPECT_EQ(run_table("\xFE\xFF", 1).output, "\xFE\xFF");
    const table_run refused = run_table(le(u"name,forts\r\n"), 1);
    EXPECT_EQ(refused.output, "");
    EXPECT_EQ(refused.outcome, table_outcome::bad_header);
}

// What a cell shows as a number in groups of three, as spreadsheets write them, and what
// it does not: one kind of separator, whole groups, no leading zero, nothing else.
TEST(grouped_number, reads_whole_groups_of_one_kind_only)
{
    const std::vector<std::pair<std::string_view, std::optional<std::int32_t>>> cells{
        {"1,234", 1234}, {" +1.000 ", 1000}, {"-12 345 678", -12345678},
        {"1\xE2\x80\x89" "234", 1234}, {"1\xC2\xA0" "234\xC2\xA0" "567", 1234567},
        {"4.294.967.296", 0}, {"- 2,147,483,649", 2147483647},
        {"1234", std::nullopt}, {"1234,567", std::nullopt}, {"0,123", std::nullopt},
        {"1,23", std::nullopt}, {"1,2345", std::nullopt}, {"1,234.567", std::nullopt},
        {"1, 234", std::nullopt}, {"1  234", std::nullopt}, {"1,234 x", std::nullopt},
        {"1\xC2\xA1" "234", std::nullopt}, {"1\xE2\x80\x8A" "234", std::nullopt}, {",234", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [cell, expected] : cells) {
        grouped_number number;
        for (const char c : cell) {
            number.add(static_cast<unsigned char>(c));
        }
        EXPECT_EQ(number.value(), expected) << cell;
    }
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

// The rows as a caller that keeps mages takes them: the cells' text with quotes undone,
// the name where a header names one, and the figures the table would be written with.
struct kept_row {
    std::uint64_t line;
    std::optional<std::string> name;
    std::array<std::string, 6> entries;
    bool cut;
    std::optional<std::pair<std::int32_t, std::int32_t>> figures;
    bool read_in_part;
    bool operator==(const kept_row&) const = default;
};

void PrintTo(const kept_row& row, std::ostream* out)
{
    *out << "{line " << row.line << ", name " << (row.name ? "\"" + *row.name + "\"" : "none") << ",";
    for (const std::string& entry : row.entries) {
        *out << " \"" << entry << "\"";
    }
    if (row.figures) {
        *out << ", figures " << row.figures->first << " " << row.figures->second;
    }
    *out << (row.cut ? ", cut" : "") << (row.read_in_part ? ", read in part" : "") << "}";
}

std::vector<kept_row> kept_rows(std::string_view input, std::size_t piece, std::size_t longest_cell,
                                std::string& errors, table_options options = {})
{
    std::vector<kept_row> rows;
    std::size_t taken = 0;
    read_table_rows(
        reading(input, taken, piece),
        [&](const table_row& row) {
            kept_row kept{row.line, std::nullopt, {}, row.cut, std::nullopt, row.read_in_part};
            if (row.name) {
                kept.name = std::string{*row.name};
            }
            for (std::size_t entry = 0; entry < 6; ++entry) {
                kept.entries[entry] = std::string{row.entries[entry]};
            }
            if (row.figures) {
                kept.figures = std::pair{row.figures->basepower, row.figures->army};
            }
            rows.push_back(std::move(kept));
        },
        [&](std::string_view line) { errors.append(line).append("\n"); }, longest_cell, options);
    return rows;
}

TEST(table_rows, hold_the_cells_as_text_with_the_figures_the_table_gets)
{
    struct row_case {
        std::string_view name;
        std::string input;
        std::size_t longest_cell;
        std::vector<kept_row> rows;
    };
    const std::vector<row_case> cases{
        {"a header in another order, quotes undone and a blank line skipped",
         "note,Spell Level,acres,barriers,allies,forts,net power,Name\r\n"
         "x,1,1,1,1,1,100000,\"Ann \"\"the\"\", grey\nmage\"\r\n\r\n,\"5\",1,1,1,1,\" 9\",Bo\r\n",
         100,
         {{2, "Ann \"the\", grey\nmage", {"100000", "1", "1", "1", "1", "1"}, false, std::pair{35320, 64680}, false},
          {5, "Bo", {" 9", "1", "1", "1", "1", "5"}, false, std::pair{39320, -39311}, false}}},
        {"no header: no name, and the first six cells, tab-separated",
         "7\t0\t0\t0\t0\t0\tpassed through\n1k\tx\t0\t0\t0\n",
         100,
         {{1, std::nullopt, {"7", "0", "0", "0", "0", "0"}, false, std::pair{0, 7}, false},
          {2, std::nullopt, {"1k", "x", "0", "0", "0", ""}, false, std::nullopt, false}}},
        {"read in part",
         "name,net power,forts,allies,barriers,acres,spell level\nCy,5k,0,0,0,0,0\n",
         100,
         {{2, "Cy", {"5k", "0", "0", "0", "0", "0"}, false, std::pair{0, 5}, true}}},
        // The first row names the layout of all: a name and six entries here, so that a
        // later row of six numbers takes its first as a name and lacks its spell level.
        {"no header, a name and six entries",
         "Ysolde,250000,3,2,4,60,5,note\n\"Fen, the\",\" 7\",0,0,0,0,0\n100000,1,1,1,1,1\n",
         100,
         {{1, "Ysolde", {"250000", "3", "2", "4", "60", "5"}, false, std::pair{158920, 91080}, false},
          {2, "Fen, the", {" 7", "0", "0", "0", "0", "0"}, false, std::pair{0, 7}, false},
          {3, "100000", {"1", "1", "1", "1", "1", ""}, false, std::nullopt, false}}},
        // In a first row, as in any, only the cells a row is read by count as cut: not a
        // seventh cell that passes through, but an entry.
        {"no header, six entries and a long cell after them",
         "1,0,0,0,0,0,passes through\n",
         4,
         {{1, std::nullopt, {"1", "0", "0", "0", "0", "0"}, false, std::pair{0, 1}, false}}},
        {"no header, a name and a long entry",
         "Ed,12345,0,0,0,0,0\n",
         4,
         {{1, "Ed", {"1234", "0", "0", "0", "0", "0"}, true, std::pair{0, 12345}, false}}},
        // The figures come from the whole cell, however little of it is kept.
        {"cells longer than kept, and as long",
         "name,net power,forts,allies,barriers,acres,spell level\nDorothea,\"123456\",0,0,0,0,0\nEd,1,0,0,0,0,0\n"
         "Dora,1234,0,0,0,0,0\n\"Dora\",\"1234\",0,0,0,0,0\n",
         4,
         {{2, "Doro", {"1234", "0", "0", "0", "0", "0"}, true, std::pair{0, 123456}, false},
          {3, "Ed", {"1", "0", "0", "0", "0", "0"}, false, std::pair{0, 1}, false},
          {4, "Dora", {"1234", "0", "0", "0", "0", "0"}, false, std::pair{0, 1234}, false},
          {5, "Dora", {"1234", "0", "0", "0", "0", "0"}, false, std::pair{0, 1234}, false}}},
    };
    for (const row_case& expected : cases) {
        for (const std::size_t piece : {std::size_t{1}, std::size_t{3}, std::size_t{1} << 20}) {
            std::string errors;
            EXPECT_EQ(kept_rows(expected.input, piece, expected.longest_cell, errors), expected.rows)
                << expected.name << ", reads of " << piece;
        }
    }
}

// An entry that shows a number in groups of three is said to, with the number read: the
// first group alone, or with `thousands` the whole number, the cell then handed over as
// the digits it shows, which read as that number without the option.
TEST(table_rows, say_which_entries_show_numbers_in_groups)
{
    struct cell_case {
        std::string_view cell;
        bool in_groups;
        std::int32_t in_part;
        std::string_view digits; // the cell as handed over with `thousands`
        std::int32_t whole;
    };
    const std::vector<cell_case> cases{
        {"\"17,326,792\"", true, 17, "17326792", 17326792},
        {"\" - 1 234 \"", true, -1, "-1234", -1234},
        {"+1.000", true, 1, "1000", 1000},
        {"1\xC2\xA0" "234", true, 1, "1234", 1234},
        // Beyond 32 bits: its digits, which wrap as they do at a prompt.
        {"4.294.967.297", true, 4, "4294967297", 1},
        {"\"1,234.567\"", false, 1, "1,234.567", 1},
        {"5k", false, 5, "5k", 5},
        {"12", false, 12, "12", 12},
    };
    for (const cell_case& expected : cases) {
        const std::string table = "Ann," + std::string{expected.cell} + ",0,0,0,0,0\n";
        for (const bool thousands : {false, true}) {
            struct entry_read {
                std::string text;
                std::int32_t number;
                std::array<bool, 6> in_groups;
            };
            std::vector<entry_read> rows;
            std::size_t taken = 0;
            read_table_rows(
                reading(table, taken, 3),
                [&](const table_row& row) { rows.push_back({std::string{row.entries[0]}, row.numbers[0], row.in_groups}); },
                [](std::string_view) {}, 100, {.thousands = thousands});
            const std::string said = std::string{expected.cell} + (thousands ? " with thousands" : "");
            ASSERT_EQ(rows.size(), 1U) << said;
            EXPECT_EQ(rows[0].in_groups, (std::array<bool, 6>{expected.in_groups})) << said;
            EXPECT_EQ(rows[0].number, thousands && expected.in_groups ? expected.whole : expected.in_part) << said;
            const std::string_view unquoted =
                expected.cell.front() == '"' ? expected.cell.substr(1, expected.cell.size() - 2) : expected.cell;
            EXPECT_EQ(rows[0].text, thousands ? expected.digits : unquoted) << said;
        }
    }
}

// The same reports as the table written whole, for every table the program is held to.
TEST(table_rows, are_reported_as_the_table_is)
{
    for (const table_case& expected : tables::cases()) {
        std::string errors;
        kept_rows(expected.input, 7, 1 << 10, errors, {.thousands = expected.thousands});
        EXPECT_EQ(errors, expected.errors) << expected.name;
    }
}

// The `kept` column's cell comes with each row, as the page's list wrote it, wherever the
// header puts it; none without the column. A kept cell longer than kept is cut to its
// start without making the row cut, since no name or entry was.
TEST(table_rows, hand_over_the_kept_cell)
{
    struct kept_case {
        std::string_view name;
        std::string input;
        std::size_t longest_cell;
        std::vector<std::optional<std::string>> kept;
        std::vector<bool> cut;
    };
    const std::vector<kept_case> cases{
        {"first, plain and quoted", "Kept,name,net power,forts,allies,barriers,acres,spell level\n"
                                    "2026-12-01,Ann,1,0,0,0,0,0\n\"2026-12-08\",\"Ann\",2,0,0,0,0,0\n,Bo,3,0,0,0,0,0\n", 100,
         {"2026-12-01", "2026-12-08", ""}, {false, false, false}},
        {"last, a second one passing through", "name,net power,forts,allies,barriers,acres,spell level,kept,kept\n"
                                                "Ann,1,0,0,0,0,0,2026-12-01T09:30:00Z,x\n", 100,
         {"2026-12-01T09:30:00Z"}, {false}},
        {"longer than kept", "name,net power,forts,allies,barriers,acres,spell level,kept\nAnn,1,0,0,0,0,0,2026-12-01\n"
                              "Bo,1,0,0,0,0,0,\"2026-12-01\"\n", 4,
         {"2026", "2026"}, {false, false}},
        {"without the column", "name,net power,forts,allies,barriers,acres,spell level\nAnn,1,0,0,0,0,0\n", 100,
         {std::nullopt}, {false}},
        {"without a header", "Ann,1,0,0,0,0,0,kept\n", 100, {std::nullopt}, {false}},
    };
    for (const kept_case& expected : cases) {
        for (const std::size_t piece : {std::size_t{1}, std::size_t{1} << 20}) {
            std::vector<std::optional<std::string>> kept;
            std::vector<bool> cut;
            std::size_t taken = 0;
            read_table_rows(
                reading(expected.input, taken, piece),
                [&](const table_row& row) {
                    kept.push_back(row.kept ? std::optional<std::string>{*row.kept} : std::nullopt);
                    cut.push_back(row.cut);
                },
                [](std::string_view) {}, expected.longest_cell);
            EXPECT_EQ(kept, expected.kept) << expected.name << ", reads of " << piece;
            EXPECT_EQ(cut, expected.cut) << expected.name << ", reads of " << piece;
        }
    }
}
