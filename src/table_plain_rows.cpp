#include "table_plain_rows.hpp"

#include "number_input.hpp"

#include <cstring>

namespace {

// Eight digits, with or without a sign, stay within 32 bits: no wrapping to mind.
constexpr std::size_t most_digits = 8;

constexpr std::size_t index_of(char c) noexcept
{
    return static_cast<unsigned char>(c);
}

} // namespace

plain_row_bytes plain_row_bytes_for(char separator) noexcept
{
    plain_row_bytes bytes;
    bytes.of.fill(plain_row_bytes::text);
    bytes.of[index_of(separator)] = plain_row_bytes::separator;
    bytes.of[index_of('\n')] = plain_row_bytes::line_feed;
    // A quote may open a quoted cell, and a carriage return that does not end the line
    // is text the general reader weighs.
    bytes.of[index_of('"')] = plain_row_bytes::not_plain;
    bytes.of[index_of('\r')] = plain_row_bytes::not_plain;
    return bytes;
}

bool read_plain_row(const plain_row_bytes& bytes, const char* from, const char* buffered_end,
                    std::span<const int> entry_of_column, std::optional<std::size_t> name_at,
                    std::optional<std::size_t> kept_at, plain_row& row) noexcept
{
    const void* const found = std::memchr(from, '\n', static_cast<std::size_t>(buffered_end - from));
    if (found == nullptr) {
        return false;
    }
    const char* const line_feed = static_cast<const char*>(found);
    const bool crlf = line_feed != from && line_feed[-1] == '\r';
    // Every loop below stops at the line feed, or at the carriage return before it,
    // neither of which is a digit or text: none needs to look for the end.
    const char* const cells_end = crlf ? line_feed - 1 : line_feed;

    row.name = {};
    row.kept = {};
    unsigned entries_found = 0;
    const char* at = from;
    for (std::size_t column = 0;; ++column) {
        const char* const cell = at;
        const int entry = column < entry_of_column.size() ? entry_of_column[column] : -1;
        if (entry >= 0) {
            bool negative = false;
            if (*at == '-' || *at == '+') {
                negative = *at == '-';
                ++at;
            }
            std::uint32_t magnitude = 0;
            std::size_t digits = 0;
            while (is_number_digit(static_cast<unsigned char>(*at))) {
                if (++digits > most_digits) {
                    return false;
                }
                magnitude = magnitude * 10U + static_cast<std::uint32_t>(*at - '0');
                ++at;
            }
            if (digits == 0) {
                return false;
            }
            const auto index = static_cast<std::size_t>(entry);
            row.values[index] = static_cast<std::int32_t>(negative ? 0U - magnitude : magnitude);
            row.entries[index] = {cell, static_cast<std::size_t>(at - cell)};
            entries_found |= 1U << index;
        } else {
            while (bytes.of[index_of(*at)] == plain_row_bytes::text) {
                ++at;
            }
            const std::string_view text{cell, static_cast<std::size_t>(at - cell)};
            if (column == name_at) {
                row.name = text;
            } else if (column == kept_at) {
                row.kept = text;
            }
        }
        if (at == cells_end) {
            break;
        }
        if (bytes.of[index_of(*at)] != plain_row_bytes::separator) {
            return false;
        }
        ++at;
    }
    if (entries_found != (1U << entry_count) - 1U) {
        return false;
    }
    row.length = static_cast<std::size_t>(cells_end - from);
    row.crlf = crlf;
    return true;
}
