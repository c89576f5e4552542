/*
 * Turns header cells, already folded by the caller, into a map from a column's place in the row to
 * the entry it holds. One constant table of words drives both directions: cells are looked up in
 * it to get words, and the help line printed after a refusal is built from it, so the two can't
 * disagree. The words of a whole header row are then weighed together, since whether an everyday
 * word counts depends on the other cells. The result is either the map or a sentence naming the
 * entries that are missing or repeated.
 */
#include "table_columns.hpp"

#include <algorithm>

namespace {

constexpr int net_power = 0;
constexpr int forts = 1;
constexpr int allies = 2;
constexpr int barriers = 3;
constexpr int acres = 4;
constexpr int spell_level = 5;

// Each column's words, its plain name first.
constexpr std::array<column_word, 21> column_words{{
    {"name", name_column, false},
    {"player", name_column, true},
    {"mage", name_column, true},
    {"net power", net_power, false},
    {"mage net power", net_power, false},
    {"game power", net_power, false},
    {"power", net_power, true},
    {"net", net_power, true},
    {"forts", forts, false},
    {"allies", allies, false},
    {"ally", allies, false},
    {"barriers", barriers, false},
    {"barrier", barriers, false},
    {"acres", acres, false},
    {"land", acres, true},
    {"spell level", spell_level, false},
    {"spell", spell_level, false},
    {"spell lvl", spell_level, false},
    {"level", spell_level, true},
    {"lvl", spell_level, true},
    {"kept", kept_column, true},
}};

// Whether a folded cell is `word`, which holds only lower-case letters and spaces.
constexpr bool is_word(std::string_view folded_cell, std::string_view word) noexcept
{
    std::size_t at = 0;
    for (const char c : word) {
        if (c == ' ') {
            continue;
        }
        // The length is tested before the index, so a cell that is only the start of a word, or
        // empty, fails here without reading past its end.
        if (at == folded_cell.size() || folded_cell[at] != c) {
            return false;
        }
        ++at;
    }
    // Leftover bytes mean no match: `forts2` is not `forts`.
    return at == folded_cell.size();
}

constexpr std::size_t folded_length(std::string_view word) noexcept
{
    return static_cast<std::size_t>(std::count_if(word.begin(), word.end(), [](char c) { return c != ' '; }));
}

// A folded cell is kept only up to `longest_column_word` bytes, so a longer word could never
// match. The longest now, `mage net power`, folds to exactly 12.
static_assert(std::all_of(column_words.begin(), column_words.end(),
                          [](const column_word& word) { return folded_length(word.shown) <= longest_column_word; }));

} // namespace

std::optional<column_word> column_word_of(std::string_view folded_cell) noexcept
{
    const auto* const found = std::find_if(column_words.begin(), column_words.end(),
                                           [folded_cell](const column_word& word) { return is_word(folded_cell, word.shown); });
    if (found == column_words.end()) {
        return std::nullopt;
    }
    return *found;
}

std::variant<table_columns, std::string> columns_of_header(std::span<const std::optional<column_word>> cells)
{
    // Each column is claimed by its plain words where the header has one, else by its
    // everyday words.
    std::array<bool, kept_column + 1> plainly_named{};
    // This needs a pass of its own because a plain word may stand after an everyday one: in
    // `power,net power` the first cell must already give way.
    for (const std::optional<column_word>& cell : cells) {
        if (cell && !cell->everyday) {
            plainly_named[static_cast<std::size_t>(cell->column)] = true;
        }
    }
    table_columns columns;
    columns.entry_of_column.assign(cells.size(), -1);
    std::array<std::size_t, entry_count> times{};
    for (std::size_t place = 0; place < cells.size(); ++place) {
        const std::optional<column_word>& cell = cells[place];
        if (!cell || (cell->everyday && plainly_named[static_cast<std::size_t>(cell->column)])) {
            continue;
        }
        // These two must not go further: their indexes, 6 and 7, lie outside `times`, and their
        // places stay -1 in `entry_of_column`.
        if (cell->column == name_column || cell->column == kept_column) {
            // A second one passes through: the first one is the row's.
            std::optional<std::size_t>& first = cell->column == name_column ? columns.name : columns.kept;
            if (!first) {
                first = place;
            }
            continue;
        }
        columns.entry_of_column[place] = cell->column;
        // Two everyday words for one entry both count when no plain word claims it, so `power,net`
        // is refused as naming net power twice.
        ++times[static_cast<std::size_t>(cell->column)];
    }
    std::string lacking;
    std::string twice;
    for (std::size_t entry = 0; entry < entry_count; ++entry) {
        if (times[entry] != 1) {
            std::string& list = times[entry] == 0 ? lacking : twice;
            list += list.empty() ? "" : ", ";
            list += entry_names[entry];
        }
    }
    if (lacking.empty() && twice.empty()) {
        return columns;
    }
    // One line says all that is wrong with it.
    std::string said = "the header has ";
    if (!lacking.empty()) {
        said += "no column for " + lacking;
    }
    if (!twice.empty()) {
        said += lacking.empty() ? "" : ", and ";
        said += "more than one column for " + twice;
    }
    return said;
}

std::string header_words_line()
{
    // "name (or player, mage), net power (or ...), forts, ...": the words come grouped by
    // their column, the plain name first.
    const auto opens_a_column = [](std::size_t at) {
        // Relies on the words of one column standing next to each other in `column_words`; a word
        // placed elsewhere would open a second group.
        return at == 0 || column_words[at - 1].column != column_words[at].column;
    };
    std::string line = "a header names its columns, in any case and spacing:";
    for (std::size_t at = 0; at < column_words.size(); ++at) {
        if (opens_a_column(at)) {
            line += at == 0 ? " " : ", ";
        } else {
            // Here `at` is at least 1, as the first word always opens a column. The second word of
            // a group opens the bracket, later ones follow a comma.
            line += opens_a_column(at - 1) ? " (or " : ", ";
        }
        line += column_words[at].shown;
        const bool closes_a_column = at + 1 == column_words.size() || opens_a_column(at + 1);
        // A column with a single word, such as `forts`, never opened a bracket and so closes none.
        if (closes_a_column && !opens_a_column(at)) {
            line += ")";
        }
    }
    return line;
}
