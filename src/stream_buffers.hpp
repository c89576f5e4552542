#pragma once

#include "transport.hpp"

#include <array>
#include <streambuf>

// Input as it is handed over, a chunk at a time. An end of input is not remembered: each
// time the buffer runs dry it asks again. Input that cannot be read (a closed
// descriptor, a directory) ends like the end of input: either way no more numbers can
// come from it.
class input_buffer : public std::streambuf {
public:
    explicit input_buffer(read_function read);
    // A copy would read through the original's chunk.
    input_buffer(const input_buffer&) = delete;
    input_buffer& operator=(const input_buffer&) = delete;
    ~input_buffer() override = default;

protected:
    int_type underflow() override;

private:
    read_function read_;
    std::array<char, 4096> chunk_{};
};

// Output that gathers here and leaves at each flush, in as few writes as the other side
// takes, so that each prompt reaches a console or a pipe whole and before the program
// waits, however a C library would buffer it. After a write fails nothing more is
// written: the flush reports the failure, the stream goes bad, and the program carries
// on without its output.
class output_buffer : public std::streambuf {
public:
    explicit output_buffer(write_function write);
    output_buffer(const output_buffer&) = delete;
    output_buffer& operator=(const output_buffer&) = delete;
    // What is still gathered is written, as a file buffer does when it is closed.
    ~output_buffer() override;

protected:
    int_type overflow(int_type c) override;
    int sync() override;

private:
    write_function write_;
    std::array<char, 4096> chunk_{};
    bool failed_ = false;
};
