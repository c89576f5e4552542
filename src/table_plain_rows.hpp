#pragma once

#include "table_columns.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

// Nearly every row of a large table is plain: no quotes, no carriage return but that of
// a CR LF line end, and every entry a sign and at most eight digits, which cannot wrap.
// Such a row is read here in one pass over the input buffer, in place. Whatever is not
// plain is left alone, from the row's start, for the general reader, which reads every
// row this one takes to the same figures and output.

// What each byte is to a plain row, for one separator.
struct plain_row_bytes {
    enum kind : unsigned char { text, separator, line_feed, not_plain };
    std::array<kind, 256> of{};
};

plain_row_bytes plain_row_bytes_for(char separator) noexcept;

// A plain row as read: where it lies in the buffer and what its entries hold.
struct plain_row {
    std::array<std::int32_t, entry_count> values{};
    std::array<std::string_view, entry_count> entries; // each entry's cell
    std::string_view name;                             // the name's cell; empty where the row has none
    std::string_view kept;                             // the kept cell; empty where the row has none
    std::size_t length = 0;                            // the row's cells, up to its line end
    bool crlf = false;                                 // the line end is CR LF, else LF
};

// Reads the row at `from` when it is plain and its line end lies before `buffered_end`:
// the six entries in the columns `entry_of_column` gives (an entry's index, or -1 for
// a column that passes through), the name in column `name_at`, the kept cell in column
// `kept_at`. False, with nothing taken, for any other row.
bool read_plain_row(const plain_row_bytes& bytes, const char* from, const char* buffered_end,
                    std::span<const int> entry_of_column, std::optional<std::size_t> name_at,
                    std::optional<std::size_t> kept_at, plain_row& row) noexcept;
