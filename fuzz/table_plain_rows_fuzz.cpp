// Reads arbitrary bytes as a table twice, once with the plain rows' own reader and once
// with every row through the general reader, and holds the two to each other: the same
// output, reports and outcome, and the same rows handed to a caller that keeps them.

#include "table.hpp"
#include "table_runs.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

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
        const table_runs::both_runs general =
            table_runs::run_both(input, reads, longest_cell, {.thousands = thousands, .plain_rows_read_apart = false});
        const table_runs::both_runs quick =
            table_runs::run_both(input, reads, longest_cell, {.thousands = thousands, .plain_rows_read_apart = true});
        if (quick != general) {
            std::abort();
        }
    }
    return 0;
}
