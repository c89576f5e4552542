#include "table.hpp"

#include "number_input.hpp"
#include "power.hpp"
#include "table_cells.hpp"
#include "table_columns.hpp"
#include "table_plain_rows.hpp"
#include "table_writer.hpp"
#include "utf16.hpp"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace {

// What one row gave. One is kept for the whole table and cleared for each row, so that
// a row costs no allocation once the first rows have set its strings' capacity.
struct row_read {
    std::array<std::int32_t, entry_count> values{};
    std::array<bool, entry_count> found{};
    std::array<bool, entry_count> in_groups{};
    bool computable = true;
    bool unclosed = false;
    bool read_in_part = false;
    bool all_cells_empty = true;
    std::size_t cells = 0;
    // The name's, the kept and the entries' cells, kept only for a caller that keeps rows.
    std::string name;
    std::string kept;
    std::array<std::string, entry_count> texts;
    bool cut = false;
    std::string problems;                          // "forts: "abc" holds no number; …"
    std::vector<std::optional<column_word>> words; // what each cell is, in a first row

    void clear() noexcept
    {
        values = {};
        found = {};
        in_groups = {};
        computable = true;
        unclosed = false;
        read_in_part = false;
        all_cells_empty = true;
        cells = 0;
        name.clear();
        kept.clear();
        for (std::string& text : texts) {
            text.clear();
        }
        cut = false;
        problems.clear();
        words.clear();
    }

    void note(std::string_view entry, std::string_view problem)
    {
        if (!problems.empty()) {
            problems += "; ";
        }
        problems += entry;
        problems += ": ";
        problems += problem;
    }

    // Taken as a blank line: more than one cell, every one of them empty (",,,,,,",
    // as a spreadsheet writes an empty row).
    bool is_empty() const noexcept { return cells > 1 && all_cells_empty; }
};

// One of the first row's first seven cells, read as a number and kept.
struct first_row_cell {
    cell_read got;
    cell_text text;
    std::string kept; // for a caller that keeps rows
};

// The first row's first seven cells, until the row says how the table lays out its
// columns: a header, six entries, or a name and six entries.
struct first_row_cells {
    std::array<first_row_cell, entry_count + 1> cells;
    std::size_t count = 0; // how many of them the row has

    bool holds_number(std::size_t column) const noexcept
    {
        return column < count && cells[column].got.number.outcome == number_outcome::read;
    }
};

// One pass over a table: its bytes in, the same bytes with the results out.
class table_pass {
public:
    table_pass(const read_function& read, const write_function& write, const report_function& report,
               const table_options& options)
        : output_{write}, input_{read, output_}, report_{report}, options_{options}
    {
    }

    table_outcome run();
    void keep_rows(const row_function& each_row, std::size_t longest_cell)
    {
        row_ = &each_row;
        longest_cell_ = longest_cell;
    }

private:
    enum class first_row { data, header, bad_header };

    bool take_plain_row(const plain_row_bytes& bytes, plain_row& row);
    void read_row(row_read& into, first_row_cells* first);
    cell_read read_data_cell(row_read& into, std::size_t column);
    cell_read read_first_row_cell(row_read& into, first_row_cells& first, std::size_t column);
    void lay_out_first_row(row_read& into, first_row_cells& first) const;
    void read_entry(row_read& into, std::size_t entry, const cell_read& got, const cell_text& text) const;
    static void note_missing(row_read& into);
    first_row decide_header(const row_read& first, const first_row_cells& cells, std::uint64_t line);
    void write_results(const row_read& done, const std::optional<power_breakdown>& figures, std::uint64_t line);
    void hand_over(const row_read& done, const std::optional<power_breakdown>& figures, std::uint64_t line) const;
    static std::optional<power_breakdown> figures_of(const row_read& done) noexcept;
    void end_row() { output_.put(input_.line_end); }
    void end_row_with_results(const std::optional<power_breakdown>& figures);

    table_writer output_;
    table_input input_;
    const report_function& report_;
    table_options options_;
    // Set for a caller that keeps rows: each row's cells then go to it, cut at
    // longest_cell_ bytes.
    const row_function* row_ = nullptr;
    std::size_t longest_cell_ = 0;
    // Which entry each column holds, by its place in the row (-1 passes through), and
    // where the name and the kept cell are, once a header says.
    std::vector<int> entry_of_column_{0, 1, 2, 3, 4, 5};
    std::optional<std::size_t> name_column_;
    std::optional<std::size_t> kept_column_;
};

// Reads a row's cells up to its line end. The first row's cells are read both as
// numbers and as column words, and laid out by lay_out_first_row once the row says how.
void table_pass::read_row(row_read& into, first_row_cells* first)
{
    if (first != nullptr) {
        first->count = 0;
    }
    for (std::size_t column = 0;; ++column) {
        const cell_read got =
            first != nullptr ? read_first_row_cell(into, *first, column) : read_data_cell(into, column);
        into.unclosed = into.unclosed || got.unclosed;
        into.all_cells_empty = into.all_cells_empty && got.empty;
        ++into.cells;

        const int after = input_.peek();
        if (after == input_.separator) {
            input_.take(1);
            continue;
        }
        // The row's own line end is not owed: the output ends each row its own way.
        if (after == '\n') {
            input_.skip_unowed(1);
            input_.met_line_end(false);
        } else if (after == '\r') {
            input_.skip_unowed(2);
            input_.met_line_end(true);
        }
        break;
    }
    if (first == nullptr) {
        note_missing(into);
    }
}

// A cell of a row after the first, read as the columns say: an entry as a number, and the
// name's, the kept and the entries' whole text for a caller that keeps rows. Only a name
// or an entry cut short makes the row cut.
cell_read table_pass::read_data_cell(row_read& into, std::size_t column)
{
    const int entry = column < entry_of_column_.size() ? entry_of_column_[column] : -1;
    std::string* const kept = row_ == nullptr            ? nullptr
                              : entry >= 0               ? &into.texts[static_cast<std::size_t>(entry)]
                              : column == name_column_   ? &into.name
                              : column == kept_column_   ? &into.kept
                                                         : nullptr;
    cell_text text;
    const cell_read got = read_cell(input_, text, entry >= 0, kept, longest_cell_);
    into.cut = into.cut || (got.cut && kept != &into.kept);
    if (entry >= 0) {
        read_entry(into, static_cast<std::size_t>(entry), got, text);
    }
    return got;
}

// A cell of the first row, which may be a header: every cell is looked at as a column's
// word, and the first seven are read as numbers and kept, as a name and six entries or
// six entries and a cell that passes through.
cell_read table_pass::read_first_row_cell(row_read& into, first_row_cells& first, std::size_t column)
{
    if (column >= first.cells.size()) {
        cell_text text;
        text.fold = true;
        const cell_read got = read_cell(input_, text, false, nullptr, longest_cell_);
        into.words.push_back(text.word());
        return got;
    }
    first_row_cell& cell = first.cells[column];
    cell.text = {};
    cell.text.fold = true;
    cell.kept.clear();
    cell.got = read_cell(input_, cell.text, true, row_ != nullptr ? &cell.kept : nullptr, longest_cell_);
    first.count = column + 1;
    into.words.push_back(cell.text.word());
    return cell.got;
}

// The first row, as data, read by the columns that it decided.
void table_pass::lay_out_first_row(row_read& into, first_row_cells& first) const
{
    for (std::size_t column = 0; column < first.count; ++column) {
        first_row_cell& cell = first.cells[column];
        const int entry = column < entry_of_column_.size() ? entry_of_column_[column] : -1;
        if (entry >= 0) {
            const auto index = static_cast<std::size_t>(entry);
            into.cut = into.cut || cell.got.cut;
            into.texts[index] = std::move(cell.kept);
            read_entry(into, index, cell.got, cell.text);
        } else if (column == name_column_) {
            into.cut = into.cut || cell.got.cut;
            into.name = std::move(cell.kept);
        }
    }
    note_missing(into);
}

void table_pass::note_missing(row_read& into)
{
    for (std::size_t entry = 0; entry < entry_count; ++entry) {
        if (!into.found[entry]) {
            into.computable = false;
            into.note(entry_names[entry], "missing");
        }
    }
}

void table_pass::read_entry(row_read& into, std::size_t entry, const cell_read& got, const cell_text& text) const
{
    into.found[entry] = true;
    if (got.number.outcome != number_outcome::read) {
        into.computable = false;
        into.note(entry_names[entry], text.quoted() + " holds no number");
        return;
    }
    into.values[entry] = got.number.value;
    if (got.whole) {
        return;
    }
    // A number written in groups, as a spreadsheet shows it, is read whole when asked;
    // else the part the reader took counts, and the report says what the cell shows.
    const std::optional<std::int32_t> grouped = text.grouped.value();
    into.in_groups[entry] = grouped.has_value();
    if (grouped && options_.thousands) {
        into.values[entry] = *grouped;
        // Kept as the digits it shows, with its minus, so that a caller that reads the
        // cell again as a plain number reads the same; a cell kept only in part stays
        // its start, as any cut cell does, since its digits would be only some of them.
        if (!got.cut) {
            std::erase_if(into.texts[entry],
                          [](char c) { return !is_number_digit(static_cast<unsigned char>(c)) && c != '-'; });
        }
        return;
    }
    into.read_in_part = true;
    std::string said = text.quoted() + " read as " + std::to_string(got.number.value);
    if (grouped) {
        said += ", or as " + std::to_string(*grouped) + " with --thousands";
    }
    into.note(entry_names[entry], said);
}

// Reads the next row in place when it is plain, writes it with its results and hands it
// over as the general reader would; false, with nothing taken, for any other row.
bool table_pass::take_plain_row(const plain_row_bytes& bytes, plain_row& row)
{
    if (!read_plain_row(bytes, input_.next(), input_.buffered_end(), entry_of_column_, name_column_, kept_column_,
                        row)) {
        return false;
    }
    const std::uint64_t line = input_.line;
    input_.take(row.length);
    input_.skip_unowed(row.crlf ? 2 : 1);
    input_.met_line_end(row.crlf);

    const auto& v = row.values;
    const power_breakdown figures = breakdown(v[0], v[1], v[2], v[3], v[4], v[5]);
    end_row_with_results(figures);

    if (row_ != nullptr) {
        bool cut = false;
        const auto within = [this, &cut](std::string_view cell) {
            cut = cut || cell.size() > longest_cell_;
            return cell.substr(0, longest_cell_);
        };
        table_row kept;
        kept.line = line;
        if (name_column_) {
            kept.name = within(row.name);
        }
        if (kept_column_) {
            kept.kept = row.kept.substr(0, longest_cell_);
        }
        for (std::size_t entry = 0; entry < entry_count; ++entry) {
            kept.entries[entry] = within(row.entries[entry]);
        }
        kept.numbers = row.values;
        kept.cut = cut;
        kept.figures = figures;
        (*row_)(kept);
    }
    return true;
}

// Takes the first row as a header when one of its cells is a column's word; then each of
// the six entries must be named once. A row that names columns only in everyday words
// ("Power", "Level") and reads as data (below) is data, not a header.
//
// Without a header, the first row also decides where the entries are in every row: when
// its first cell holds no number and the next six do, each row is a name and six entries
// (as a spreadsheet's columns are copied without their header), else each row's first
// six cells are the entries. Later rows are read the same way whatever they hold, as
// they are read by the header when there is one: a row of six numbers in a table of
// names lacks its spell level, and a name in a table of numbers holds no net power.
table_pass::first_row table_pass::decide_header(const row_read& first, const first_row_cells& cells,
                                                std::uint64_t line)
{
    const auto cells_hold_numbers = [&cells](std::size_t from, std::size_t to) {
        for (std::size_t column = from; column < to; ++column) {
            if (!cells.holds_number(column)) {
                return false;
            }
        }
        return true;
    };
    const bool six_entries = cells_hold_numbers(0, entry_count);
    const bool named = !cells.holds_number(0) && cells_hold_numbers(1, entry_count + 1);
    const bool data = (six_entries || named) && !first.unclosed;

    const auto& words = first.words;
    const bool plain = std::any_of(words.begin(), words.end(),
                                   [](const std::optional<column_word>& word) { return word && !word->everyday; });
    const bool everyday = std::any_of(words.begin(), words.end(),
                                      [](const std::optional<column_word>& word) { return word.has_value(); });
    if (!plain && !(everyday && !data)) {
        if (named) {
            entry_of_column_ = {-1, 0, 1, 2, 3, 4, 5};
            name_column_ = 0;
        }
        return first_row::data;
    }
    auto columns = columns_of_header(words);
    if (auto* const found = std::get_if<table_columns>(&columns)) {
        entry_of_column_ = std::move(found->entry_of_column);
        name_column_ = found->name;
        kept_column_ = found->kept;
        return first_row::header;
    }
    report_("line " + std::to_string(line) + ": " + std::get<std::string>(columns));
    report_(header_words_line());
    return first_row::bad_header;
}

// The row's figures, when all six entries hold a number and no quote is left open.
std::optional<power_breakdown> table_pass::figures_of(const row_read& done) noexcept
{
    if (!done.computable || done.unclosed) {
        return std::nullopt;
    }
    const auto& v = done.values;
    return breakdown(v[0], v[1], v[2], v[3], v[4], v[5]);
}

// The two result cells and the row's line end, in one piece, since nearly every row
// ends so: separator, base power, separator, army power, CR LF at most; both cells
// empty for a row without figures.
void table_pass::end_row_with_results(const std::optional<power_breakdown>& figures)
{
    std::array<char, 2 * (1 + 11) + 2> results{};
    char* at = results.data();
    char* const last = results.data() + results.size();
    *at++ = input_.separator;
    if (figures) {
        at = std::to_chars(at, last, figures->basepower).ptr;
    }
    *at++ = input_.separator;
    if (figures) {
        at = std::to_chars(at, last, figures->army).ptr;
    }
    at = std::copy(input_.line_end.begin(), input_.line_end.end(), at);
    output_.put({results.data(), static_cast<std::size_t>(at - results.data())});
}

void table_pass::write_results(const row_read& done, const std::optional<power_breakdown>& figures,
                               std::uint64_t line)
{
    input_.pay_owed();
    end_row_with_results(figures);
    if (done.unclosed) {
        report_("line " + std::to_string(line) + ": a quoted cell is still open at the end of the input");
    } else if (!done.problems.empty()) {
        report_("line " + std::to_string(line) + ", " + done.problems);
    }
}

void table_pass::hand_over(const row_read& done, const std::optional<power_breakdown>& figures,
                           std::uint64_t line) const
{
    table_row kept;
    kept.line = line;
    if (name_column_) {
        kept.name = done.name;
    }
    if (kept_column_) {
        kept.kept = done.kept;
    }
    for (std::size_t entry = 0; entry < entry_count; ++entry) {
        kept.entries[entry] = done.texts[entry];
    }
    kept.numbers = done.values;
    kept.in_groups = done.in_groups;
    kept.cut = done.cut;
    kept.figures = figures;
    kept.read_in_part = kept.figures.has_value() && done.read_in_part;
    (*row_)(kept);
}

table_outcome table_pass::run()
{
    // Nothing goes out until the first row is known: a table refused for its header
    // writes nothing.
    output_.hold();
    // A byte order mark stays owed, to go out before the first row; it is not text.
    if (input_.peek() == 0xEF && input_.peek(1) == 0xBB && input_.peek(2) == 0xBF) {
        input_.take(3);
    }
    input_.find_separator();

    bool first = true;
    bool any_not_computed = false;
    bool any_read_in_part = false;
    row_read read;
    first_row_cells first_cells;
    std::optional<plain_row_bytes> plain_bytes;
    // One for the whole table: a new one cleared for each row cost a sixth of the time.
    plain_row plain;
    while (!output_.failed()) {
        // The first row is the general reader's, as it may be a header.
        if (plain_bytes && take_plain_row(*plain_bytes, plain)) {
            continue;
        }
        const int c = input_.peek();
        if (c < 0) {
            break;
        }
        // A blank line passes through as one.
        if (c == '\n' || (c == '\r' && input_.peek(1) == '\n')) {
            input_.skip_unowed(c == '\n' ? 1 : 2);
            input_.met_line_end(c == '\r');
            end_row();
            continue;
        }
        const std::uint64_t line = input_.line;
        read.clear();
        read_row(read, first ? &first_cells : nullptr);
        // So does a row of empty cells, as it came.
        if (read.is_empty()) {
            input_.pay_owed();
            end_row();
            continue;
        }
        if (first) {
            first = false;
            if (options_.plain_rows_read_apart) {
                plain_bytes = plain_row_bytes_for(input_.separator);
            }
            const first_row kind = decide_header(read, first_cells, line);
            if (kind == first_row::bad_header) {
                return table_outcome::bad_header;
            }
            output_.release();
            if (kind == first_row::header) {
                input_.pay_owed();
                const std::string_view separator{&input_.separator, 1};
                output_.put(separator);
                output_.put("base power");
                output_.put(separator);
                output_.put("army power");
                end_row();
                continue;
            }
            lay_out_first_row(read, first_cells);
        }
        any_not_computed = any_not_computed || !read.computable || read.unclosed;
        any_read_in_part = any_read_in_part || read.read_in_part;
        // Worked out once, for the output and the row handed over alike.
        const std::optional<power_breakdown> figures = figures_of(read);
        write_results(read, figures, line);
        if (row_ != nullptr) {
            hand_over(read, figures, line);
        }
    }
    input_.pay_owed();
    output_.release();
    if (output_.failed() || !output_.flush()) {
        return table_outcome::unwritable;
    }
    if (input_.read_error != 0) {
        errno = input_.read_error;
        return table_outcome::unreadable;
    }
    if (any_not_computed) {
        return table_outcome::not_computed;
    }
    return any_read_in_part ? table_outcome::read_in_part : table_outcome::computed;
}

} // namespace

table_outcome compute_table(const read_function& read, const write_function& write,
                            const report_function& report, const table_options& options)
{
    return through_text_encoding(read, write, [&](const read_function& text_in, const write_function& text_out) {
        table_pass pass{text_in, text_out, report, options};
        return pass.run();
    });
}

table_outcome read_table_rows(const read_function& read, const row_function& row,
                              const report_function& report, std::size_t longest_cell,
                              const table_options& options)
{
    // The table with its results goes nowhere: the rows are what is wanted.
    const write_function discard = [](const char*, std::size_t size) {
        return static_cast<std::ptrdiff_t>(size);
    };
    return through_text_encoding(read, discard, [&](const read_function& text_in, const write_function& text_out) {
        table_pass pass{text_in, text_out, report, options};
        pass.keep_rows(row, longest_cell);
        return pass.run();
    });
}
