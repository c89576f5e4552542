#pragma once

#include "table.hpp"
#include "transport.hpp"

#include <functional>

// The text encodings a table comes in. The table is read as UTF-8, where any byte that
// is not part of a character passes through as it is; a table that starts with a UTF-16
// byte order mark, as a spreadsheet saves "Unicode text", is handed to `pass` as UTF-8
// and its output turned back into UTF-16 in the same byte order, mark first. A code
// unit of half a surrogate pair, alone, goes through as the three bytes UTF-8 would
// give it, so that it comes back as it was; an odd last byte is written back at the end.
using table_pass_function = std::function<table_outcome(const read_function& read, const write_function& write)>;
table_outcome through_text_encoding(const read_function& read, const write_function& write,
                                    const table_pass_function& pass);
