// The list's tables on the page: the program's own table reader and writer, through
// which every table comes in (a file, a paste, a shared link) and goes out (a download,
// the clipboard), called from core.js.

#include "table.hpp"

#include <emscripten/emscripten.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace {

// The table's text comes in pieces of this many bytes, as a field's does.
constexpr std::size_t piece_size = 4096;

// A cell of a kept row is kept up to this many bytes: the page keeps no entry or name
// longer than 2000 characters (UTF-16 code units), which take at most 6000 bytes.
constexpr std::size_t longest_kept_cell = 6000;

// The page's side, set by form.js before each call: the next piece of the table, a text
// as UTF-8 or a file's bytes as they are (0 bytes at its end), then what the table gives
// back.
EM_JS(std::size_t, next_table_piece, (char* into, std::size_t capacity), {
    return Module.nextTablePiece(into, capacity);
});
EM_JS(void, take_table_output, (const char* bytes, std::size_t size), {
    Module.takeTableOutput(bytes, size);
});
EM_JS(void, take_table_report, (const char* line, std::size_t size), {
    Module.takeTableReport(line, size);
});
// One row: its line, its name (name_size -1 without a name column), its kept cell
// (kept_size -1 without a kept column), the six entries'
// texts and sizes, their numbers as read, which of them show a number in groups (bit 0
// the net power's), and its figures when `computed`.
EM_JS(void, take_table_row,
      (double line, const char* name, int name_size, const char* kept, int kept_size, const char* const* entries,
       const std::size_t* entry_sizes, const std::int32_t* numbers, int in_groups, bool cut,
       bool computed, std::int32_t basepower, std::int32_t army, bool read_in_part),
      {
          Module.takeTableRow(line, name, name_size, kept, kept_size, entries, entry_sizes, numbers, in_groups, cut,
                              computed, basepower, army, read_in_part);
      });

// The table, read as a descriptor is: the table asks for any number of bytes, and gets
// them out of whole pieces, so that the page never has to split a text's character.
struct page_text {
    std::array<char, piece_size> piece{};
    std::size_t at = 0;
    std::size_t end = 0;

    std::ptrdiff_t read(char* into, std::size_t size)
    {
        if (at == end) {
            at = 0;
            end = std::min(next_table_piece(piece.data(), piece.size()), piece.size());
        }
        const std::size_t count = std::min(size, end - at);
        std::copy_n(piece.data() + at, count, into);
        at += count;
        return static_cast<std::ptrdiff_t>(count);
    }
};

void report(std::string_view line)
{
    take_table_report(line.data(), line.size());
}

// The outcome as form.js numbers it: 0 computed, 1 a row not computed, 2 a bad header,
// 3 computed with a cell read only in part. The page's text is read and written in
// memory, so that neither can fail.
int outcome_code(table_outcome outcome)
{
    switch (outcome) {
    case table_outcome::computed:
        return 0;
    case table_outcome::bad_header:
        return 2;
    case table_outcome::read_in_part:
        return 3;
    case table_outcome::not_computed:
    case table_outcome::unreadable:
    case table_outcome::unwritable:
        break;
    }
    return 1;
}

} // namespace

extern "C" {

// The table with the two result columns, as `mage-power --csv` writes it (with
// `--thousands` when `thousands` is not 0), handed out through take_table_output; its
// reports through take_table_report. Returns the outcome's code.
EMSCRIPTEN_KEEPALIVE int mage_power_compute_table(int thousands)
{
    page_text text;
    return outcome_code(compute_table(
        [&text](char* into, std::size_t size) { return text.read(into, size); },
        [](const char* bytes, std::size_t size) {
            take_table_output(bytes, size);
            return static_cast<std::ptrdiff_t>(size);
        },
        report, {.thousands = thousands != 0}));
}

// Every row of the table through take_table_row, and the reports, numbers in groups read
// whole when `thousands` is not 0: the outcome's code.
EMSCRIPTEN_KEEPALIVE int mage_power_table_rows(int thousands)
{
    page_text text;
    return outcome_code(read_table_rows(
        [&text](char* into, std::size_t size) { return text.read(into, size); },
        [](const table_row& row) {
            std::array<const char*, 6> entries{};
            std::array<std::size_t, 6> sizes{};
            unsigned in_groups = 0;
            for (std::size_t entry = 0; entry < entries.size(); ++entry) {
                entries[entry] = row.entries[entry].data();
                sizes[entry] = row.entries[entry].size();
                in_groups |= row.in_groups[entry] ? 1U << entry : 0U;
            }
            const auto name_size = row.name ? static_cast<int>(row.name->size()) : -1;
            const auto kept_size = row.kept ? static_cast<int>(row.kept->size()) : -1;
            take_table_row(static_cast<double>(row.line), row.name ? row.name->data() : nullptr,
                           name_size, row.kept ? row.kept->data() : nullptr, kept_size, entries.data(), sizes.data(), row.numbers.data(),
                           static_cast<int>(in_groups), row.cut, row.figures.has_value(),
                           row.figures ? row.figures->basepower : 0,
                           row.figures ? row.figures->army : 0, row.read_in_part);
        },
        report, longest_kept_cell, {.thousands = thousands != 0}));
}

} // extern "C"
