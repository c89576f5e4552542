// The console dialogue on the page: the program's own `menu` over stream buffers that
// talk to the page's terminal, then the pause, and after a key a new dialogue, since a
// page cannot close its own window. The terminal's line editing, echo and end of input
// (Ctrl-D at the start of a line) live in console.js.

#include "menu.hpp"

#include <emscripten/emscripten.h>

#include <array>
#include <istream>
#include <ostream>
#include <streambuf>
#include <string_view>

namespace {

// Waits until the player hands over a line (Enter) or ends the input, then copies up to
// `size` bytes of what was handed over to `into`: their number, or 0 at the end of input.
EM_ASYNC_JS(int, page_read, (char* into, int size), {
    return await Module.readInput(into, size);
});

EM_JS(void, page_write, (const char* text, int size), {
    Module.writeOutput(HEAPU8.slice(text, text + size));
});

// Drops whatever was typed ahead and waits for the next key.
EM_ASYNC_JS(void, page_wait_for_key, (), {
    await Module.waitForKey();
});

void write(std::string_view text)
{
    page_write(text.data(), static_cast<int>(text.size()));
}

// What the player types, as it is handed over. Like the console's own buffer, an end of
// input is not remembered: the next read asks the page again.
class page_input_buffer : public std::streambuf {
public:
    page_input_buffer() = default;
    // A copy would read through the original's chunk.
    page_input_buffer(const page_input_buffer&) = delete;
    page_input_buffer& operator=(const page_input_buffer&) = delete;
    ~page_input_buffer() override = default;

protected:
    int_type underflow() override
    {
        if (gptr() < egptr()) {
            return traits_type::to_int_type(*gptr());
        }
        const int got = page_read(chunk_.data(), static_cast<int>(chunk_.size()));
        if (got <= 0) {
            return traits_type::eof();
        }
        setg(chunk_.data(), chunk_.data(), chunk_.data() + got);
        return traits_type::to_int_type(*gptr());
    }

private:
    std::array<char, 4096> chunk_{};
};

// The dialogue's output, handed to the terminal at each flush or when the buffer fills.
class page_output_buffer : public std::streambuf {
public:
    page_output_buffer()
    {
        setp(chunk_.data(), chunk_.data() + chunk_.size());
    }
    // A copy would write into the original's chunk.
    page_output_buffer(const page_output_buffer&) = delete;
    page_output_buffer& operator=(const page_output_buffer&) = delete;
    ~page_output_buffer() override = default;

protected:
    int_type overflow(int_type c) override
    {
        hand_over();
        if (!traits_type::eq_int_type(c, traits_type::eof())) {
            sputc(traits_type::to_char_type(c));
        }
        return traits_type::not_eof(c);
    }

    int sync() override
    {
        hand_over();
        return 0;
    }

private:
    void hand_over()
    {
        write({pbase(), static_cast<std::size_t>(pptr() - pbase())});
        setp(chunk_.data(), chunk_.data() + chunk_.size());
    }

    std::array<char, 4096> chunk_{};
};

} // namespace

int main()
{
    for (;;) {
        page_input_buffer input;
        page_output_buffer output;
        std::istream in{&input};
        std::ostream out{&output};
        in.tie(&out);
        menu(in, out);
        out.flush();
        // The same words as the Linux program's pause, and the line break after the key.
        // Ctrl-D at the start of an entry leaves the cursor right after its prompt.
        write(in.eof() ? "\nPress any key to continue . . . " : "Press any key to continue . . . ");
        page_wait_for_key();
        write("\n");
    }
}
