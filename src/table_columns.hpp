#pragma once

#include "number_input.hpp"

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

// The columns of a table: the six entries, named as reports name them, and the words a
// header may give each column.

constexpr std::size_t entry_count = 6;

// The six entries in the console's order, as the reports name them.
constexpr std::array<std::string_view, entry_count> entry_names{
    "net power", "forts", "allies", "barriers", "acres", "spell level"};

// What a header's cell names: one of the six entries (its index), the mage's name, or
// when the row's figures were kept (the page's list writes one row a reading).
constexpr int name_column = static_cast<int>(entry_count);
constexpr int kept_column = name_column + 1;

// A word a header may use, compared without case, spaces, `_` and `-`.
struct column_word {
    std::string_view shown; // as the refusal of a header lists it; compared folded
    int column;            // an entry's index, name_column or kept_column
    // A word of everyday speech ("power", "level", "player", "kept") names its column
    // only where no column claims it by a plain name ("net power", "spell level",
    // "name"); there it is just another column that passes through. A first row that
    // reads as data is data whatever such words it holds.
    bool everyday;
};

// The most bytes of a folded cell that can still be a column's word.
constexpr std::size_t longest_column_word = 12;

// The word a folded cell is, if it is one.
std::optional<column_word> column_word_of(std::string_view folded_cell) noexcept;

// Whether a byte of a cell is left out of its folded form, and how it is written there.
// White space is the number reader's, space included.
constexpr bool folds_away(int c) noexcept
{
    return c == '_' || c == '-' || is_number_space(c);
}
constexpr char folded_char(int c) noexcept
{
    return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
}

// Where a header puts each entry, by the column's place in the row, the name, and when
// the row was kept.
struct table_columns {
    std::vector<int> entry_of_column; // an entry's index, or -1 for a column that passes through
    std::optional<std::size_t> name;
    std::optional<std::size_t> kept;
};

// The columns a header's cells give (each cell's word, if it is one), or the line that
// says what is wrong with the header, without the line number: "the header has no
// column for acres".
std::variant<table_columns, std::string> columns_of_header(std::span<const std::optional<column_word>> cells);

// The line that lists the words a header takes, said after a header is refused.
std::string header_words_line();
