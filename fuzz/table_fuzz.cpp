// Reads arbitrary bytes as a table, handed over whole and in pieces whose sizes the input
// chooses, and holds the runs to each other and to the input: the same output and the
// same reports however the input is cut, and every byte of every row in the output, in
// order, only the line ends chosen again. The rows as a caller that keeps them gets
// them come with the same reports, each cell within the length asked for.

#include "table.hpp"
#include "table_runs.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

using table_runs::reading;
using table_runs::run_table;
using table_runs::table_run;

// The table's rows through read_table_rows, each cell kept up to `longest_cell` bytes:
// their reports and the outcome, as run_table gives them.
table_run run_rows(std::string_view input, std::size_t piece, std::size_t longest_cell,
                   const table_options& options)
{
    table_run run;
    run.outcome = read_table_rows(
        reading(input, run.input_taken, piece),
        [&](const table_row& row) {
            const auto within = [&](std::string_view cell) { return cell.size() <= longest_cell; };
            const bool cut_where_full =
                !row.cut || (row.name && row.name->size() == longest_cell) ||
                std::any_of(row.entries.begin(), row.entries.end(),
                            [&](std::string_view cell) { return cell.size() == longest_cell; });
            if (!std::all_of(row.entries.begin(), row.entries.end(), within) ||
                (row.name && !within(*row.name)) || !cut_where_full ||
                (row.read_in_part && !row.figures)) {
                std::abort();
            }
        },
        [&](std::string_view line) { run.reports.append(line).append("\n"); }, longest_cell, options);
    return run;
}

// Without the carriage returns of CR LF line ends, which the output may drop or add.
std::string without_crlf(std::string_view text)
{
    std::string plain;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) {
            plain += text[i];
        }
    }
    return plain;
}

// Whether every byte of `part` stands in `whole`, in the same order, with other bytes
// allowed between them.
bool holds_in_order(std::string_view whole, std::string_view part)
{
    std::size_t from = 0;
    return std::all_of(part.begin(), part.end(), [&](char c) {
        from = whole.find(c, from);
        return from++ != std::string_view::npos;
    });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) {
        return 0;
    }
    // The first byte chooses the size of the pieces, the longest cell kept and whether
    // numbers in groups are read whole; the rest is the table.
    const std::size_t piece = std::size_t{1} + data[0] % 16U;
    const table_options options{.thousands = (data[0] & 0x10U) != 0};
    const std::string_view input{reinterpret_cast<const char*>(data) + 1, size - 1};

    const table_run whole = run_table(input, input.size() + 1, options);
    // One line each, whatever the cells hold.
    if (static_cast<std::size_t>(std::count(whole.reports.begin(), whole.reports.end(), '\n')) !=
        whole.report_count) {
        std::abort();
    }
    const table_run cut = run_table(input, piece, options);
    if (cut.output != whole.output || cut.reports != whole.reports || cut.outcome != whole.outcome) {
        std::abort();
    }
    const table_run rows = run_rows(input, piece, std::size_t{1} + data[0] / 16U, options);
    if (rows.reports != whole.reports || rows.outcome != whole.outcome) {
        std::abort();
    }
    if (whole.outcome == table_outcome::bad_header) {
        if (!whole.output.empty() || whole.reports.empty()) {
            std::abort();
        }
        return 0;
    }
    // UTF-16 comes back in UTF-16, mark first; its line ends are two bytes each, which
    // the comparison below does not know.
    const std::string_view mark = input.substr(0, 2);
    if (mark == "\xFF\xFE" || mark == "\xFE\xFF") {
        if (whole.output.substr(0, 2) != mark) {
            std::abort();
        }
        return 0;
    }
    if (!holds_in_order(without_crlf(whole.output), without_crlf(input))) {
        std::abort();
    }
    return 0;
}
