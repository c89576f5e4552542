#pragma once

#include <array>
#include <streambuf>

// Standard input, read straight from its file descriptor in the platform's default text
// mode. An end of input is not remembered: each time the buffer runs dry it asks the
// descriptor again, so after digits ended by Ctrl-D a terminal is asked once more.
// C stdio, which some standard libraries read std::cin through, keeps its end-of-file
// indicator instead, and every later read would end at once.
class standard_input_buffer : public std::streambuf {
public:
    standard_input_buffer() = default;
    // A copy would read through the original's chunk.
    standard_input_buffer(const standard_input_buffer&) = delete;
    standard_input_buffer& operator=(const standard_input_buffer&) = delete;
    ~standard_input_buffer() override = default;

protected:
    int_type underflow() override;

private:
    std::array<char, 4096> chunk_{};
};
