#include "table_cells.hpp"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

constexpr std::size_t chunk_size = std::size_t{1} << 16;
// How far into the first line the separator is looked for. The first row cannot be
// read before the separator is known, and a row of any length must not cost memory.
constexpr std::size_t separator_window = std::size_t{1} << 20;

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

// A cell's text as the number reader sees it: from inside its quotes, if it starts with
// one, with "" read as one ". A quote that ends the quoted part is not text, and what
// follows it up to the separator is read on as unquoted text, so that nothing in the
// row is lost. The cell ends at the separator, at a line end (LF or CR LF) outside
// quotes, or at the end of the input.
struct cell_source {
    table_input& input;
    cell_text& text;
    std::string* kept = nullptr; // the cell's text, for a caller that keeps rows
    std::size_t longest_kept = 0;
    bool cut = false; // `kept` holds only the cell's start
    bool quoted = false;
    bool unclosed = false; // the input ended inside quotes
    bool empty = true;
    int current = -1;
    std::size_t raw_length = 0;
    bool after_carriage_return = false;

    cell_source(table_input& from, cell_text& into) : input{from}, text{into}
    {
        if (input.peek() == '"') {
            quoted = true;
            input.take(1);
        }
        settle();
    }

    int peek() const noexcept { return current; }

    int advance()
    {
        text.add(current);
        if (kept != nullptr) {
            if (kept->size() < longest_kept) {
                kept->push_back(static_cast<char>(current));
            } else {
                cut = true;
            }
        }
        input.take(raw_length);
        // Line breaks inside quotes still count as lines of the input.
        if (current == '\n') {
            input.met_line_end(after_carriage_return);
        }
        after_carriage_return = current == '\r';
        settle();
        return current;
    }

    void settle()
    {
        for (;;) {
            const int c = input.peek();
            if (!quoted) {
                if (c < 0 || c == input.separator || c == '\n' || (c == '\r' && input.peek(1) == '\n')) {
                    end_of_cell();
                    return;
                }
                next_is(c, 1);
                return;
            }
            if (c < 0) {
                unclosed = true;
                end_of_cell();
                return;
            }
            if (c == '"') {
                if (input.peek(1) == '"') {
                    next_is('"', 2);
                    return;
                }
                quoted = false;
                input.take(1);
                continue;
            }
            next_is(c, 1);
            return;
        }
    }

    void next_is(int c, std::size_t length) noexcept
    {
        current = c;
        raw_length = length;
        empty = false;
    }
    void end_of_cell() noexcept
    {
        current = -1;
        raw_length = 0;
    }
};

} // namespace

table_input::table_input(const read_function& source, table_writer& owed_to)
    : read{source}, output{owed_to}, bytes(chunk_size)
{
}

void table_input::pay_owed()
{
    if (owed < position) {
        output.put({bytes.data() + owed, position - owed});
        owed = position;
    }
}

void table_input::met_line_end(bool after_carriage_return)
{
    ++line;
    if (!line_end_met) {
        line_end_met = true;
        line_end = after_carriage_return ? "\r\n" : "\n";
    }
}

bool table_input::read_more()
{
    if (input_over) {
        return false;
    }
    const std::ptrdiff_t got = read_some(read, bytes.data() + end, bytes.size() - end);
    if (got > 0) {
        end += static_cast<std::size_t>(got);
        return true;
    }
    // The failure's cause, kept before the rows still owed are written and reported;
    // a failure that gave none still counts as one.
    if (got < 0) {
        read_error = errno != 0 ? errno : EIO;
    }
    input_over = true;
    return false;
}

bool table_input::fill(std::size_t wanted)
{
    // What is owed leaves before the bytes move to the front.
    pay_owed();
    if (position > 0) {
        std::memmove(bytes.data(), bytes.data() + position, end - position);
        end -= position;
        owed -= position;
        position = 0;
    }
    while (end < wanted) {
        if (!read_more()) {
            return false;
        }
    }
    return true;
}

// Tabs, then commas, then semicolons: the first line that is not blank holds a tab
// (a tab is text in no table), else a comma, else a semicolon (the comma being the
// decimal mark where a spreadsheet writes semicolons), or the separator is a comma.
void table_input::find_separator()
{
    std::size_t looked = position;
    bool in_a_line = false;
    bool comma = false;
    bool semicolon = false;
    const auto decided = [&] { return comma || !semicolon ? ',' : ';'; };
    for (;;) {
        for (; looked < end; ++looked) {
            const char c = bytes[looked];
            if (c == '\t') {
                separator = '\t';
                return;
            }
            if (c == '\n' && in_a_line) {
                separator = decided();
                return;
            }
            comma = comma || c == ',';
            semicolon = semicolon || c == ';';
            in_a_line = in_a_line || (c != '\n' && c != '\r');
        }
        if (end >= separator_window) {
            break;
        }
        // The line goes on: the buffer grows, up to the window, to hold more of it.
        if (end == bytes.size()) {
            bytes.resize(std::min(bytes.size() * 2, separator_window));
        }
        if (!read_more()) {
            break;
        }
    }
    separator = decided();
}

// Whether a cell read in place up to `at` ends there: at its separator, at a line end,
// or at the end of the input. Otherwise (the buffer ends, a quote inside the text, a
// carriage return that may not end the line) the cell is read again by `cell_source`.
bool table_input::ends_cell(const char* at) const noexcept
{
    const char* const last = bytes.data() + end;
    if (at == last) {
        return input_over;
    }
    return *at == separator || *at == '\n' || (*at == '\r' && at + 1 < last && at[1] == '\n');
}

std::string cell_text::quoted() const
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

cell_read read_cell(table_input& input, cell_text& text, bool entry, std::string* kept, std::size_t longest_kept)
{
    cell_read got;
    // Nearly every cell is unquoted and wholly in the buffer, and is read there in one
    // pass by the same reader over a plainer source; any other cell goes through
    // `cell_source`.
    const char* const begin = input.next();
    in_place_source in_place{begin, input.buffered_end(), input.separator};
    if (entry) {
        got.number = scan_number(in_place);
    }
    for (int c = in_place.peek(); c >= 0; c = in_place.advance()) {
        got.whole = got.whole && is_number_space(c);
    }
    if (input.ends_cell(in_place.at)) {
        const auto length = static_cast<std::size_t>(in_place.at - begin);
        input.take(length);
        got.empty = length == 0;
        // The text is kept only where it may be needed: for a report, to show what a
        // number in groups would be, or to look for the columns' words.
        if (text.fold || (entry && (got.number.outcome != number_outcome::read || !got.whole))) {
            for (const char* at = begin; at != in_place.at; ++at) {
                text.add(static_cast<unsigned char>(*at));
            }
        }
        if (kept != nullptr) {
            kept->assign(begin, std::min(length, longest_kept));
            got.cut = length > longest_kept;
        }
        return got;
    }
    got = {};
    cell_source cell{input, text};
    cell.kept = kept;
    cell.longest_kept = longest_kept;
    if (kept != nullptr) {
        kept->clear();
    }
    if (entry) {
        got.number = scan_number(cell);
    }
    for (int c = cell.peek(); c >= 0; c = cell.advance()) {
        got.whole = got.whole && is_number_space(c);
    }
    got.empty = cell.empty;
    got.unclosed = cell.unclosed;
    got.cut = cell.cut;
    return got;
}
