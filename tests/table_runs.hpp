#pragma once

#include "table.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// A table held in memory, run through the table reader as the tests and the fuzzers run
// it: handed over a few bytes a read, so that cells, quotes and line ends are met cut by
// a read, and everything the reader gives gathered as text to compare.
namespace table_runs {

// Hands `input` over at most `piece` bytes a read, counting in `taken` what it gave.
inline read_function reading(std::string_view input, std::size_t& taken, std::size_t piece = SIZE_MAX)
{
    return [input, &taken, piece](char* into, std::size_t size) {
        const std::size_t count = std::min({size, piece, input.size() - taken});
        std::copy_n(input.data() + taken, count, into);
        taken += count;
        return static_cast<std::ptrdiff_t>(count);
    };
}

struct table_run {
    std::string output;
    std::string reports;          // each on a line of its own
    std::size_t report_count = 0; // how many there were, whatever they hold
    table_outcome outcome = table_outcome::computed;
    std::size_t input_taken = 0;

    bool operator==(const table_run&) const = default;
};

// The table through compute_table, handed over at most `piece` bytes a read.
inline table_run run_table(std::string_view input, std::size_t piece, const table_options& options = {})
{
    table_run run;
    run.outcome = compute_table(
        reading(input, run.input_taken, piece),
        [&run](const char* from, std::size_t size) {
            run.output.append(from, size);
            return static_cast<std::ptrdiff_t>(size);
        },
        [&run](std::string_view line) {
            run.reports.append(line).append("\n");
            ++run.report_count;
        },
        options);
    return run;
}

// A row handed over, on one line: each cell with its length first, so that no cell's
// text can pass for another's.
inline std::string row_text(const table_row& row)
{
    std::string text = std::to_string(row.line);
    if (row.name) {
        text.append(" name ").append(std::to_string(row.name->size())).append(":").append(*row.name);
    }
    if (row.kept) {
        text.append(" kept ").append(std::to_string(row.kept->size())).append(":").append(*row.kept);
    }
    for (std::size_t entry = 0; entry < row.entries.size(); ++entry) {
        text.append(" ").append(std::to_string(row.entries[entry].size())).append(":").append(row.entries[entry]);
        text.append("=").append(std::to_string(row.numbers[entry])).append(row.in_groups[entry] ? " in groups" : "");
    }
    if (row.figures) {
        text.append(" ").append(std::to_string(row.figures->basepower));
        text.append(" ").append(std::to_string(row.figures->army));
    }
    return text.append(row.cut ? " cut" : "").append(row.read_in_part ? " in part" : "").append("\n");
}

struct rows_run {
    std::string rows; // row_text of each row handed over
    std::string reports;
    table_outcome outcome = table_outcome::computed;

    bool operator==(const rows_run&) const = default;
};

// The table through read_table_rows, each cell kept up to `longest_cell` bytes.
inline rows_run run_rows(std::string_view input, std::size_t piece, std::size_t longest_cell,
                         const table_options& options = {})
{
    rows_run run;
    std::size_t taken = 0;
    run.outcome = read_table_rows(
        reading(input, taken, piece), [&run](const table_row& row) { run.rows += row_text(row); },
        [&run](std::string_view line) { run.reports.append(line).append("\n"); }, longest_cell, options);
    return run;
}

// Everything the table gives, through compute_table and through read_table_rows.
struct both_runs {
    table_run written;
    rows_run kept;

    bool operator==(const both_runs&) const = default;
};

inline both_runs run_both(std::string_view input, std::size_t piece, std::size_t longest_cell,
                          const table_options& options)
{
    return {run_table(input, piece, options), run_rows(input, piece, longest_cell, options)};
}

} // namespace table_runs
