#pragma once

#include "transport.hpp"

#include <cstddef>
#include <string_view>
#include <vector>

// The table's output: bytes gathered in one buffer and written in large pieces, so
// that a row costs no system call of its own.
//
// While held, nothing is written and the buffer grows instead: the first row of a table
// is held until it is known to be a header the table can be read with, so that a table
// refused for its header writes nothing at all, however long that row is.
struct table_writer {
    explicit table_writer(const write_function& destination);

    void put(std::string_view bytes);
    // Writes what is gathered: whether everything so far went.
    bool flush();
    void hold() noexcept { holding = true; }
    void release() noexcept { holding = false; }
    bool failed() const noexcept { return write_failed; }

private:
    bool write_out(std::string_view bytes);
    // Room for `size` more bytes, made by writing or, while held, by growing.
    bool make_room(std::size_t size);
    // Every byte enters the buffer here, behind a check of the room it takes: a slip in
    // the sums above stops with an error instead of writing past the buffer.
    void append(std::string_view bytes);

    const write_function& write;
    std::vector<char> buffer;
    std::size_t used = 0;
    bool write_failed = false;
    bool holding = false;
};
