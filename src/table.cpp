#include "table.hpp"

#include "number_input.hpp"
#include "power.hpp"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr std::size_t entry_count = 6;

// The six entries in the console's order, as the reports name them.
constexpr std::array<std::string_view, entry_count> entry_names{
    "net power", "forts", "allies", "barriers", "acres", "spell level"};

constexpr int no_entry = -1;

// The names a header may give a column, as `normalized` leaves them.
struct column_name {
    std::string_view name;
    int entry; // index into entry_names, or no_entry for a column that passes through
};
constexpr std::array<column_name, 12> column_names{{
    {"name", no_entry},
    {"netpower", 0}, {"magenetpower", 0}, {"gamepower", 0},
    {"forts", 1},
    {"allies", 2}, {"ally", 2},
    {"barriers", 3}, {"barrier", 3},
    {"acres", 4},
    {"spelllevel", 5}, {"spell", 5},
}};
constexpr std::size_t longest_column_name = 12;

constexpr std::size_t chunk_size = std::size_t{1} << 16;
// How far into the first line the separator is looked for. The first row cannot be
// read before the separator is known, and a row of any length must not cost memory.
constexpr std::size_t separator_window = std::size_t{1} << 20;
// How much of a cell a report quotes.
constexpr std::size_t quoted_length = 40;

// What a report shows of a cell and what a header cell is taken to name: the start of
// the cell's text, and its letters and digits folded to lower case, each kept only as
// far as it can matter.
struct cell_text {
    std::array<char, quoted_length> start{};
    std::size_t kept = 0;
    bool cut = false;
    std::array<char, longest_column_name> folded{};
    std::size_t folded_length = 0;
    bool too_long_for_a_name = false;
    bool fold = false; // only a header's cells are compared with the column names

    void add(int c) noexcept
    {
        if (kept < start.size()) {
            start[kept++] = static_cast<char>(c);
        } else {
            cut = true;
        }
        if (!fold || c == ' ' || c == '_' || c == '-' || is_number_space(c)) {
            return;
        }
        if (folded_length == folded.size()) {
            too_long_for_a_name = true;
            return;
        }
        folded[folded_length++] =
            static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    }

    // The column this cell names in a header, if it names one.
    std::optional<int> names() const noexcept
    {
        if (too_long_for_a_name) {
            return std::nullopt;
        }
        const std::string_view name{folded.data(), folded_length};
        const auto* const found = std::find_if(column_names.begin(), column_names.end(),
                                               [name](const column_name& column) { return column.name == name; });
        if (found == column_names.end()) {
            return std::nullopt;
        }
        const column_name& named = *found;
        return named.entry;
    }

    // The cell in double quotes on one line: quotes, backslashes and control characters
    // escaped, and `…` where the cell went on. A cut never splits a UTF-8 character.
    std::string quoted() const
    {
        std::size_t length = kept;
        if (cut) {
            std::size_t lead = length;
            while (lead > 0 && (static_cast<unsigned char>(start[lead - 1]) & 0xC0U) == 0x80U) {
                --lead;
            }
            if (lead > 0) {
                const auto first = static_cast<unsigned char>(start[lead - 1]);
                const std::size_t needs = first >= 0xF0U ? 4 : first >= 0xE0U ? 3 : first >= 0xC0U ? 2 : 1;
                if (length - (lead - 1) < needs) {
                    length = lead - 1;
                }
            }
        }
        std::string out = "\"";
        for (std::size_t i = 0; i < length; ++i) {
            const auto c = static_cast<unsigned char>(start[i]);
            switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (c < 0x20U || c == 0x7FU) {
                    constexpr std::string_view hex = "0123456789abcdef";
                    out += "\\x";
                    out += hex[c >> 4U];
                    out += hex[c & 0xFU];
                } else {
                    out += static_cast<char>(c);
                }
            }
        }
        out += cut ? "\xE2\x80\xA6\"" : "\"";
        return out;
    }
};

// A cell's text read in place, in the buffer, as far as it surely is text: up to the end
// of what is buffered or to a byte that may end it, quote it or start a CR LF.
struct in_place_source {
    const char* at;
    const char* end;
    char separator;

    int peek() const noexcept
    {
        if (at == end) {
            return -1;
        }
        const char c = *at;
        return c == separator || c == '\n' || c == '\r' || c == '"' ? -1 : static_cast<unsigned char>(c);
    }
    int advance() noexcept
    {
        ++at;
        return peek();
    }
};

// One pass over a table: its bytes in, the same bytes with the results out.
class table_pass {
public:
    table_pass(const read_function& read, const write_function& write, const report_function& report)
        : read_{read}, write_{write}, report_{report}
    {
        input_.resize(chunk_size);
        output_.resize(chunk_size);
    }

    table_outcome run();
    void keep_rows(const row_function& each_row, std::size_t longest_cell)
    {
        row_ = &each_row;
        longest_cell_ = longest_cell;
    }

private:
    // The input: bytes [position_, end_) of `input_` are read and not yet taken; bytes
    // [owed_, position_) are taken and still owed to the output, which copies them in
    // runs rather than a byte at a time.
    int peek(std::size_t ahead = 0)
    {
        if (position_ + ahead >= end_ && !fill(ahead + 1)) {
            return -1;
        }
        return static_cast<unsigned char>(input_[position_ + ahead]);
    }
    void take(std::size_t count) noexcept { position_ += count; }
    bool fill(std::size_t wanted);
    bool read_more();
    char find_separator();
    bool ends_cell(const char* at) const noexcept;

    // The output.
    void put(std::string_view bytes);
    void put(std::int32_t value);
    void pay_owed();
    void skip_unowed(std::size_t count)
    {
        pay_owed();
        take(count);
        owed_ = position_;
    }
    bool flush();
    bool write_out(const char* bytes, std::size_t size);
    // Ends an output row: the line end that the input's first line chose.
    void end_row() { put(line_end_.empty() ? std::string_view{"\n"} : std::string_view{line_end_}); }
    // A line end was met: the first one sets the output's.
    void met_line_end(bool after_carriage_return)
    {
        ++line_;
        if (line_end_.empty()) {
            line_end_ = after_carriage_return ? "\r\n" : "\n";
        }
    }

    struct row;
    void read_row(row& into, bool first);
    enum class first_row { data, header, bad_header };
    first_row decide_header(const row& first, std::uint64_t line);
    void write_results(const row& done, std::uint64_t line);
    void hand_over(const row& done, std::uint64_t line) const;
    static std::optional<power_breakdown> figures_of(const row& done) noexcept;

    const read_function& read_;
    const write_function& write_;
    const report_function& report_;
    // Set for a caller that keeps rows: each row's cells then go to it, cut at
    // longest_cell_ bytes.
    const row_function* row_ = nullptr;
    std::size_t longest_cell_ = 0;
    std::optional<std::size_t> name_column_; // set by a header with a `name` column

    std::vector<char> input_;
    std::size_t position_ = 0;
    std::size_t end_ = 0;
    std::size_t owed_ = 0;
    bool input_over_ = false;
    int read_error_ = 0; // errno of a failed read; 0 while none has failed

    std::vector<char> output_;
    std::size_t output_used_ = 0;
    bool write_failed_ = false;

    char separator_ = ',';
    std::string line_end_;
    std::uint64_t line_ = 1;
    // Which entry each column holds, by its place in the row; no_entry passes through.
    std::vector<int> entry_of_column_{0, 1, 2, 3, 4, 5};

    friend struct cell_source;
};

// A cell's text as the number reader sees it: from inside its quotes, if it starts with
// one, with "" read as one ". A quote that ends the quoted part is not text, and what
// follows it up to the separator is read on as unquoted text, so that nothing in the
// row is lost. The cell ends at the separator, at a line end (LF or CR LF) outside
// quotes, or at the end of the input.
struct cell_source {
    table_pass& table;
    cell_text* keep = nullptr;
    std::string* whole = nullptr; // the cell's text, for a caller that keeps rows
    std::size_t whole_limit = 0;
    bool cut = false;             // `whole` holds only the cell's start
    bool quoted = false;
    bool unclosed = false; // the input ended inside quotes
    int current = -1;
    std::size_t raw_length = 0;
    bool after_carriage_return = false;

    explicit cell_source(table_pass& pass, cell_text* text) : table{pass}, keep{text}
    {
        if (table.peek() == '"') {
            quoted = true;
            table.take(1);
        }
        settle();
    }

    int peek() const noexcept { return current; }

    int advance()
    {
        if (keep != nullptr) {
            keep->add(current);
        }
        if (whole != nullptr) {
            if (whole->size() < whole_limit) {
                whole->push_back(static_cast<char>(current));
            } else {
                cut = true;
            }
        }
        table.take(raw_length);
        // Line breaks inside quotes still count as lines of the input.
        if (current == '\n') {
            table.met_line_end(after_carriage_return);
        }
        after_carriage_return = current == '\r';
        settle();
        return current;
    }

    void settle()
    {
        for (;;) {
            const int c = table.peek();
            if (!quoted) {
                if (c < 0 || c == table.separator_ || c == '\n' ||
                    (c == '\r' && table.peek(1) == '\n')) {
                    current = -1;
                    raw_length = 0;
                    return;
                }
                current = c;
                raw_length = 1;
                return;
            }
            if (c < 0) {
                unclosed = true;
                current = -1;
                raw_length = 0;
                return;
            }
            if (c == '"') {
                if (table.peek(1) == '"') {
                    current = '"';
                    raw_length = 2;
                    return;
                }
                quoted = false;
                table.take(1);
                continue;
            }
            current = c;
            raw_length = 1;
            return;
        }
    }
};

// What one row gave.
struct table_pass::row {
    std::array<std::int32_t, entry_count> values{};
    std::array<bool, entry_count> found{};
    bool computable = true;
    bool unclosed = false;
    // The name's and the entries' cells, kept only for a caller that keeps rows.
    std::string name;
    std::array<std::string, entry_count> texts;
    bool cut = false;
    std::string problems;                     // "forts: "abc" holds no number; …"
    std::vector<std::optional<int>> named;    // what each cell names, for the first row

    void note(std::string_view entry, const std::string& problem)
    {
        if (!problems.empty()) {
            problems += "; ";
        }
        problems += entry;
        problems += ": ";
        problems += problem;
    }
};

bool table_pass::read_more()
{
    if (input_over_) {
        return false;
    }
    const std::ptrdiff_t got = read_some(read_, input_.data() + end_, input_.size() - end_);
    if (got > 0) {
        end_ += static_cast<std::size_t>(got);
        return true;
    }
    // The failure's cause, kept before the rows still owed are written and reported;
    // a failure that gave none still counts as one.
    if (got < 0) {
        read_error_ = errno != 0 ? errno : EIO;
    }
    input_over_ = true;
    return false;
}

bool table_pass::fill(std::size_t wanted)
{
    // What is owed leaves before the bytes move to the front.
    pay_owed();
    if (position_ > 0) {
        std::memmove(input_.data(), input_.data() + position_, end_ - position_);
        end_ -= position_;
        owed_ -= position_;
        position_ = 0;
    }
    while (end_ < wanted) {
        if (!read_more()) {
            return false;
        }
    }
    return true;
}

char table_pass::find_separator()
{
    std::size_t looked = position_;
    bool in_a_line = false;
    for (;;) {
        for (; looked < end_; ++looked) {
            const char c = input_[looked];
            if (c == '\t') {
                return '\t';
            }
            if (c == '\n' && in_a_line) {
                return ',';
            }
            in_a_line = in_a_line || (c != '\n' && c != '\r');
        }
        if (end_ >= separator_window) {
            return ',';
        }
        if (end_ == input_.size()) {
            input_.resize(std::min(input_.size() * 2, separator_window));
        }
        if (!read_more()) {
            return ',';
        }
    }
}

void table_pass::put(std::string_view bytes)
{
    if (write_failed_) {
        return;
    }
    if (bytes.size() > output_.size() - output_used_) {
        if (!flush()) {
            return;
        }
        // More than the buffer holds goes out as it is.
        if (bytes.size() > output_.size()) {
            write_out(bytes.data(), bytes.size());
            return;
        }
    }
    std::memcpy(output_.data() + output_used_, bytes.data(), bytes.size());
    output_used_ += bytes.size();
}

void table_pass::put(std::int32_t value)
{
    constexpr std::size_t longest = 11; // -2147483648
    if (output_.size() - output_used_ < longest && !flush()) {
        return;
    }
    char* const at = output_.data() + output_used_;
    output_used_ = static_cast<std::size_t>(std::to_chars(at, at + longest, value).ptr - output_.data());
}

void table_pass::pay_owed()
{
    if (owed_ < position_) {
        put({input_.data() + owed_, position_ - owed_});
        owed_ = position_;
    }
}

bool table_pass::flush()
{
    const bool written = write_out(output_.data(), output_used_);
    output_used_ = 0;
    return written;
}

bool table_pass::write_out(const char* bytes, std::size_t size)
{
    write_failed_ = write_failed_ || !write_all(write_, bytes, size);
    return !write_failed_;
}

// Whether a cell read in place up to `at` ends there: at its separator, at a line end,
// or at the end of the input. Otherwise (the buffer ends, a quote inside the text, a
// carriage return that may not end the line) the cell is read again by `cell_source`.
bool table_pass::ends_cell(const char* at) const noexcept
{
    const char* const end = input_.data() + end_;
    if (at == end) {
        return input_over_;
    }
    return *at == separator_ || *at == '\n' || (*at == '\r' && at + 1 < end && at[1] == '\n');
}

void table_pass::read_row(row& into, bool first)
{
    std::size_t column = 0;
    for (;;) {
        const int entry =
            column < entry_of_column_.size() ? entry_of_column_[column] : no_entry;
        // Where the cell's whole text goes, for a caller that keeps rows.
        std::string* const whole_text = row_ == nullptr   ? nullptr
                                   : entry != no_entry ? &into.texts[static_cast<std::size_t>(entry)]
                                   : column == name_column_ ? &into.name
                                                             : nullptr;
        // The first row may be a header: each of its cells is read both ways.
        cell_text text;
        text.fold = first;
        number_read got;
        bool whole = true;
        // Nearly every cell is unquoted and wholly in the buffer, and is read there in
        // one pass by the same reader over a plainer source; any other cell goes through
        // `cell_source`.
        const char* const begin = input_.data() + position_;
        in_place_source in_place{begin, input_.data() + end_, separator_};
        if (entry != no_entry) {
            got = scan_number(in_place);
        }
        for (int c = in_place.peek(); c >= 0; c = in_place.advance()) {
            whole = whole && is_number_space(c);
        }
        if (ends_cell(in_place.at)) {
            take(static_cast<std::size_t>(in_place.at - begin));
            // The text is kept only where it may be needed: for a report, or to look for
            // column names.
            if (first || (entry != no_entry && (got.outcome != number_outcome::read || !whole))) {
                for (const char* at = begin; at != in_place.at; ++at) {
                    text.add(static_cast<unsigned char>(*at));
                }
            }
            if (whole_text != nullptr) {
                const auto length = static_cast<std::size_t>(in_place.at - begin);
                whole_text->assign(begin, std::min(length, longest_cell_));
                into.cut = into.cut || length > longest_cell_;
            }
        } else {
            got = {};
            whole = true;
            cell_source cell{*this, &text};
            cell.whole = whole_text;
            cell.whole_limit = longest_cell_;
            if (entry != no_entry) {
                got = scan_number(cell);
                for (int c = cell.peek(); c >= 0; c = cell.advance()) {
                    whole = whole && is_number_space(c);
                }
            } else {
                while (cell.peek() >= 0) {
                    cell.advance();
                }
            }
            into.unclosed = into.unclosed || cell.unclosed;
            into.cut = into.cut || cell.cut;
        }
        if (entry != no_entry) {
            const auto name = entry_names[static_cast<std::size_t>(entry)];
            if (got.outcome == number_outcome::read) {
                into.values[static_cast<std::size_t>(entry)] = got.value;
                if (!whole) {
                    into.note(name, text.quoted() + " read as " + std::to_string(got.value));
                }
            } else {
                into.computable = false;
                into.note(name, text.quoted() + " holds no number");
            }
            into.found[static_cast<std::size_t>(entry)] = true;
        }
        if (first) {
            into.named.push_back(text.names());
        }
        ++column;

        const int after = peek();
        if (after == separator_) {
            take(1);
            continue;
        }
        // The row's own line end is not owed: the output ends each row its own way.
        if (after == '\n') {
            skip_unowed(1);
            met_line_end(false);
        } else if (after == '\r') {
            skip_unowed(2);
            met_line_end(true);
        }
        break;
    }
    for (std::size_t entry = 0; entry < entry_count; ++entry) {
        if (!into.found[entry]) {
            into.computable = false;
            into.note(entry_names[entry], "missing");
        }
    }
}

// Takes the first row as a header when one of its cells names a column; then each of
// the six entries must be named once.
table_pass::first_row table_pass::decide_header(const row& first, std::uint64_t line)
{
    const bool header = std::any_of(first.named.begin(), first.named.end(),
                                    [](const std::optional<int>& named) { return named.has_value(); });
    if (!header) {
        return first_row::data;
    }
    std::vector<int> entry_of_column(first.named.size(), no_entry);
    std::array<std::size_t, entry_count> times{};
    std::optional<std::size_t> name_column;
    for (std::size_t column = 0; column < first.named.size(); ++column) {
        if (first.named[column] && *first.named[column] != no_entry) {
            entry_of_column[column] = *first.named[column];
            ++times[static_cast<std::size_t>(*first.named[column])];
        } else if (first.named[column] && !name_column) {
            // Only `name` names a column that is no entry; the first one counts.
            name_column = column;
        }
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
        entry_of_column_ = std::move(entry_of_column);
        name_column_ = name_column;
        return first_row::header;
    }
    // One line says all that is wrong with it.
    std::string said = "line " + std::to_string(line) + ": the header has ";
    if (!lacking.empty()) {
        said += "no column for " + lacking;
    }
    if (!twice.empty()) {
        said += lacking.empty() ? "" : ", and ";
        said += "more than one column for " + twice;
    }
    report_(said);
    return first_row::bad_header;
}

// The row's figures, when all six entries hold a number and no quote is left open.
std::optional<power_breakdown> table_pass::figures_of(const row& done) noexcept
{
    if (!done.computable || done.unclosed) {
        return std::nullopt;
    }
    const auto& v = done.values;
    return breakdown(v[0], v[1], v[2], v[3], v[4], v[5]);
}

void table_pass::write_results(const row& done, std::uint64_t line)
{
    pay_owed();
    const std::string_view separator{&separator_, 1};
    put(separator);
    if (const auto figures = figures_of(done)) {
        put(figures->basepower);
        put(separator);
        put(figures->army);
    } else {
        put(separator);
    }
    end_row();
    if (done.unclosed) {
        report_("line " + std::to_string(line) + ": a quoted cell is still open at the end of the input");
    } else if (!done.problems.empty()) {
        report_("line " + std::to_string(line) + ", " + done.problems);
    }
}

void table_pass::hand_over(const row& done, std::uint64_t line) const
{
    table_row kept;
    kept.line = line;
    if (name_column_) {
        kept.name = done.name;
    }
    for (std::size_t entry = 0; entry < entry_count; ++entry) {
        kept.entries[entry] = done.texts[entry];
    }
    kept.cut = done.cut;
    kept.figures = figures_of(done);
    kept.read_in_part = kept.figures.has_value() && !done.problems.empty();
    (*row_)(kept);
}

table_outcome table_pass::run()
{
    // A byte order mark stays owed, to go out before the first row; it is not text.
    if (peek() == 0xEF && peek(1) == 0xBB && peek(2) == 0xBF) {
        take(3);
    }
    separator_ = find_separator();

    bool first = true;
    bool any_not_computed = false;
    while (!write_failed_) {
        const int c = peek();
        if (c < 0) {
            break;
        }
        // A blank line passes through as one.
        if (c == '\n' || (c == '\r' && peek(1) == '\n')) {
            skip_unowed(c == '\n' ? 1 : 2);
            met_line_end(c == '\r');
            end_row();
            continue;
        }
        const std::uint64_t line = line_;
        row read;
        read_row(read, first);
        if (first) {
            first = false;
            const first_row kind = decide_header(read, line);
            // Nothing of a table whose columns are not known goes out: the first row is
            // still in the output's buffer.
            if (kind == first_row::bad_header) {
                return table_outcome::bad_header;
            }
            if (kind == first_row::header) {
                pay_owed();
                put(std::string{separator_} + "base power" + separator_ + "army power");
                end_row();
                continue;
            }
        }
        any_not_computed = any_not_computed || !read.computable || read.unclosed;
        write_results(read, line);
        if (row_ != nullptr) {
            hand_over(read, line);
        }
    }
    pay_owed();
    if (write_failed_ || !flush()) {
        return table_outcome::unwritable;
    }
    if (read_error_ != 0) {
        errno = read_error_;
        return table_outcome::unreadable;
    }
    return any_not_computed ? table_outcome::not_computed : table_outcome::computed;
}

} // namespace

table_outcome compute_table(const read_function& read, const write_function& write,
                            const report_function& report)
{
    table_pass pass{read, write, report};
    return pass.run();
}

table_outcome read_table_rows(const read_function& read, const row_function& row,
                              const report_function& report, std::size_t longest_cell)
{
    // The table with its results goes nowhere: the rows are what is wanted.
    const write_function discard = [](const char*, std::size_t size) {
        return static_cast<std::ptrdiff_t>(size);
    };
    table_pass pass{read, discard, report};
    pass.keep_rows(row, longest_cell);
    return pass.run();
}
