#pragma once

#include "number_input.hpp"
#include "table_columns.hpp"
#include "table_writer.hpp"
#include "thousands.hpp"
#include "transport.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The table's input, read a cell at a time: bytes in a buffer that is refilled in large
// pieces, each cell read where it lies, and every byte taken owed to the output, which
// copies it in runs rather than a byte at a time.
struct table_input {
    table_input(const read_function& source, table_writer& owed_to);

    // The byte `ahead` places past the next one, as an unsigned char value, or -1 at the
    // end of the input.
    int peek(std::size_t ahead = 0)
    {
        if (position + ahead >= end && !fill(ahead + 1)) {
            return -1;
        }
        return static_cast<unsigned char>(bytes[position + ahead]);
    }
    void take(std::size_t count) noexcept { position += count; }
    // Takes bytes that the output does not copy: a row's own line end, since the output
    // ends each row its own way.
    void skip_unowed(std::size_t count)
    {
        pay_owed();
        take(count);
        owed = position;
    }
    // Hands the output every byte taken and not yet copied.
    void pay_owed();

    // Finds the separator from the first line that is not blank, and keeps it.
    void find_separator();
    // A line end was met: the first one sets the output's.
    void met_line_end(bool after_carriage_return);

    // What is buffered and not yet taken.
    const char* next() const noexcept { return bytes.data() + position; }
    const char* buffered_end() const noexcept { return bytes.data() + end; }
    // Whether a cell read in place up to `at` ends there.
    bool ends_cell(const char* at) const noexcept;

    char separator = ',';
    std::uint64_t line = 1;
    // The output's line end: the one the input's first line ends with, LF until one is met.
    std::string_view line_end = "\n";
    bool line_end_met = false;
    int read_error = 0; // errno of a failed read; 0 while none has failed

private:
    bool fill(std::size_t wanted);
    bool read_more();

    const read_function& read;
    table_writer& output;
    // Bytes [position, end) are read and not yet taken; bytes [owed, position) are
    // taken and still owed to the output.
    std::vector<char> bytes;
    std::size_t position = 0;
    std::size_t end = 0;
    std::size_t owed = 0;
    bool input_over = false;
};

// What a report shows of a cell, what a header's cell is taken to name, and what an
// entry's cell shows as a number written in groups: each kept only as far as it can
// matter, so that a cell of any length costs no memory.
struct cell_text {
    // How much of a cell a report quotes.
    static constexpr std::size_t quoted_length = 40;

    std::array<char, quoted_length> start{};
    std::size_t kept = 0;
    bool cut = false;
    bool fold = false; // only a header's cells are compared with the columns' words
    std::array<char, longest_column_word> folded{};
    std::size_t folded_length = 0;
    bool too_long_for_a_word = false;
    grouped_number grouped;

    void add(int c) noexcept
    {
        grouped.add(c);
        if (kept < start.size()) {
            start[kept++] = static_cast<char>(c);
        } else {
            cut = true;
        }
        if (!fold || folds_away(c)) {
            return;
        }
        if (folded_length == folded.size()) {
            too_long_for_a_word = true;
            return;
        }
        folded[folded_length++] = folded_char(c);
    }

    // The word this cell is in a header, if it is one.
    std::optional<column_word> word() const noexcept
    {
        if (too_long_for_a_word) {
            return std::nullopt;
        }
        return column_word_of({folded.data(), folded_length});
    }

    // The cell in double quotes on one line: quotes, backslashes and control characters
    // escaped, and `…` where the cell went on. A cut never splits a UTF-8 character.
    std::string quoted() const;
};

// What reading one cell gave.
struct cell_read {
    number_read number;  // for an entry's cell
    bool whole = true;   // nothing but white space after the number
    bool empty = true;   // the cell holds no text at all
    bool unclosed = false; // the input ended inside the cell's quotes
    bool cut = false;    // the cell's text was longer than kept
};

// Reads one cell from the input, up to its separator or line end, which stay unread:
// as a number when `entry`, into `text` as far as the cell may need to be shown or
// named, and whole into `kept` (up to `longest_kept` bytes) when asked.
cell_read read_cell(table_input& input, cell_text& text, bool entry, std::string* kept, std::size_t longest_kept);
