// Reads arbitrary bytes as a table twice, once with the plain rows' own reader and once
// with every row through the general reader, and holds the two to each other: the same
// output, reports and outcome, and the same rows handed to a caller that keeps them.

#include "table.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace {

struct table_run {
    std::string output;
    std::string reports;
    table_outcome outcome = table_outcome::computed;
    std::string rows;
    std::string rows_reports;
    table_outcome rows_outcome = table_outcome::computed;
};

// Hands `input` over at most `piece` bytes a read, counting in `taken` what it gave.
read_function reading(std::string_view input, std::size_t piece, std::size_t& taken)
{
    return [input, piece, &taken](char* into, std::size_t size) {
        const std::size_t count = std::min({size, piece, input.size() - taken});
        std::memcpy(into, input.data() + taken, count);
        taken += count;
        return static_cast<std::ptrdiff_t>(count);
    };
}

void append_row(std::string& rows, const table_row& row)
{
    rows.append(std::to_string(row.line));
    if (row.name) {
        rows.append(" name ").append(std::to_string(row.name->size())).append(":").append(*row.name);
    }
    for (const std::string_view entry : row.entries) {
        rows.append(" ").append(std::to_string(entry.size())).append(":").append(entry);
    }
    if (row.figures) {
        rows.append(" ").append(std::to_string(row.figures->basepower));
        rows.append(" ").append(std::to_string(row.figures->army));
    }
    rows.append(row.cut ? " cut" : "").append(row.read_in_part ? " in part" : "").append("\n");
}

table_run run_table(std::string_view input, std::size_t piece, std::size_t longest_cell,
                    const table_options& options)
{
    table_run run;
    std::size_t taken = 0;
    run.outcome = compute_table(
        reading(input, piece, taken),
        [&](const char* from, std::size_t size) {
            run.output.append(from, size);
            return static_cast<std::ptrdiff_t>(size);
        },
        [&](std::string_view line) { run.reports.append(line).append("\n"); }, options);
    taken = 0;
    run.rows_outcome = read_table_rows(
        reading(input, piece, taken), [&](const table_row& row) { append_row(run.rows, row); },
        [&](std::string_view line) { run.rows_reports.append(line).append("\n"); }, longest_cell, options);
    return run;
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
    const bool thousands = (data[0] & 0x10U) != 0;
    const std::size_t longest_cell = std::size_t{1} + data[0] / 32U;
    const std::string_view input{reinterpret_cast<const char*>(data) + 1, size - 1};

    // Whole and in pieces: a row's line end is in the buffer or not.
    for (const std::size_t reads : {input.size() + 1, piece}) {
        const table_run general =
            run_table(input, reads, longest_cell, {.thousands = thousands, .plain_rows_read_apart = false});
        const table_run quick =
            run_table(input, reads, longest_cell, {.thousands = thousands, .plain_rows_read_apart = true});
        if (quick.output != general.output || quick.reports != general.reports ||
            quick.outcome != general.outcome || quick.rows != general.rows ||
            quick.rows_reports != general.rows_reports || quick.rows_outcome != general.rows_outcome) {
            std::abort();
        }
    }
    return 0;
}
