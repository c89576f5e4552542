#pragma once

#include <array>
#include <streambuf>

// Standard output, written straight to its file descriptor in the platform's default
// text mode. What is written gathers here and leaves in one write when the stream is
// flushed, as the number reader does before each read, so that each prompt reaches a
// console or a pipe whole, however a C library would buffer it. After a write fails
// nothing more is written: the flush reports the failure, the stream goes bad, and the
// program carries on without its output.
class standard_output_buffer : public std::streambuf {
public:
    standard_output_buffer() noexcept;
    standard_output_buffer(const standard_output_buffer&) = delete;
    standard_output_buffer& operator=(const standard_output_buffer&) = delete;
    // What is still gathered is written, as a file buffer does when it is closed.
    ~standard_output_buffer() override;

protected:
    int_type overflow(int_type c) override;
    int sync() override;

private:
    std::array<char, 4096> chunk_{};
    bool failed_ = false;
};
