#pragma once

#include "power.hpp"
#include "transport.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

// A table of mages, one row each, in and out: text with comma-, tab- or
// semicolon-separated cells (RFC 4180 quoting), the six entries of each row read by the
// calculator's own number reader, and every row written back as it came with two cells
// more, the base power and the army power.
//
// - A UTF-8 byte order mark at the start is written back and not read as part of a cell.
//   A table that starts with a UTF-16 byte order mark (either byte order) is read as
//   UTF-16 and written back in it, mark first. Any other bytes pass through as they are.
// - The separator is a tab when the first line that is not blank holds a tab (within its
//   first MiB), else a comma when it holds one, else a semicolon when it holds one, else
//   a comma. Lines end in LF or CR LF; the output's lines all end as the input's first
//   line does, or in LF when the input holds no line end at all.
// - The first row that is not blank is a header when one of its cells is a column's
//   word (`name`, `net power`, `forts`, `allies`, `barriers`, `acres`, `spell level`,
//   `kept` and the like: compared without case, spaces, `_` and `-`; see
//   table_columns.hpp).
//   Columns are then found by name in any order, and the header row gets the cells
//   `base power` and `army power`. Without a header the first data row decides for every
//   row: when its first cell holds no number and the next six do, a row is a name and the
//   six entries in the console's order, else its first six cells are the six entries.
//   Every other cell passes through untouched.
// - A cell read only in part (`5k`, `1,234`) counts with what was read, and is reported,
//   with what a number written in groups of three would be read as with `thousands`. A
//   row with an entry that holds no number, or that lacks one, keeps its place with both
//   result cells empty, and is reported. Blank lines, and rows whose cells are all
//   empty, pass through as they are.
//
// The table streams: a row at a time, with memory that does not grow with the table or
// with the length of a row after the first. The first row is held whole until it is
// known to be data or a header the table can be read with.

enum class table_outcome {
    computed,     // every row was read whole and computed
    read_in_part, // every row was computed, but a cell was read only in part: reported
    not_computed, // at least one row was not: its line was reported
    bad_header,   // the header lacks one of the six columns, or names one twice: reported,
                  // and nothing more read or written
    unreadable,   // reading failed before the end: what came until then was written, and
                  // errno holds the failed read's error
    unwritable,   // writing failed: nothing more was read
};

// Takes one line about the table (a row that was not computed or read in part, a bad
// header), without its line end: "line 7, forts: "abc" holds no number".
using report_function = std::function<void(std::string_view line)>;

struct table_options {
    // An entry written wholly as a number in groups of three (1,234,567 or 1.234.567 or
    // 1 234 567) is read as the number it shows, not as its first group.
    bool thousands = false;
    // Plain rows (no quotes, entries of a sign and at most eight digits) are read by a
    // quicker reader of their own, to the same bytes, reports and rows as the general
    // reader gives them. Off, every row goes through the general reader: the tests and
    // fuzzers hold the two to each other that way.
    bool plain_rows_read_apart = true;
};

// Reads the table through `read` to its end, writes it through `write` with the results,
// and reports each row worth a word through `report`.
table_outcome compute_table(const read_function& read, const write_function& write,
                            const report_function& report, const table_options& options = {});

// One row of a table as a caller that keeps mages sees it (the page's list): its cells
// as text, quotes undone, with what the calculator made of them.
struct table_row {
    std::uint64_t line = 0; // where the row starts
    // The `name` column's cell; none when the table has no such column.
    std::optional<std::string_view> name;
    // The `kept` column's cell (when the page's list kept the row's figures, as it
    // writes it); none when the table has no such column. A cell longer than kept holds
    // its start, and does not count as `cut`: it is no name or entry.
    std::optional<std::string_view> kept;
    // The six entries' cells, in the console's order. With `thousands`, an entry read as
    // a number in groups of three holds the digits it shows, with its minus ("-1,234"
    // as "-1234"), so that a caller reading it again without the option reads the same;
    // one longer than kept holds the start of the cell as written.
    std::array<std::string_view, 6> entries;
    // Each entry's number as read (0 where it holds none).
    std::array<std::int32_t, 6> numbers{};
    // Each entry whose cell shows a number in groups of three ("17,326,792", as
    // spreadsheets write them): read only in part (as 17), or whole with `thousands`.
    std::array<bool, 6> in_groups{};
    // A name or entry cell was longer than the longest kept, and holds only its start.
    bool cut = false;
    // None when an entry holds no number or lacks, or a quote is still open at the end.
    std::optional<power_breakdown> figures;
    // An entry was read only in part ("5k", "1,234").
    bool read_in_part = false;
};
using row_function = std::function<void(const table_row& row)>;

// Reads the table through `read` as compute_table does, reports what it reports, and
// hands each row that is not the header or blank to `row`. Cells are kept up to
// `longest_cell` bytes each, so that memory still does not grow with a row's length.
table_outcome read_table_rows(const read_function& read, const row_function& row,
                              const report_function& report, std::size_t longest_cell,
                              const table_options& options = {});
