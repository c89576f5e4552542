// The console dialogue on the page: the program's own dialogue over the page's terminal,
// then the pause, and after a key a new dialogue, since a page cannot close its own
// window. The terminal's line editing, echo and end of input (Ctrl-D at the start of a
// line) live in console.js.

#include "dialogue.hpp"

#include <emscripten/emscripten.h>

#include <cstddef>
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

// The last byte of everything the player has handed over so far, all of it echoed,
// though a line longer than one read leaves the rest for the next.
EM_JS(int, page_last_handed_over, (), {
    return Module.lastHandedOver();
});

// Drops whatever was typed ahead and waits for the next key.
EM_ASYNC_JS(void, page_wait_for_key, (), {
    await Module.waitForKey();
});

std::ptrdiff_t read_from_page(char* into, std::size_t size)
{
    return page_read(into, static_cast<int>(size));
}

// The terminal takes everything.
std::ptrdiff_t write_to_page(const char* from, std::size_t size)
{
    page_write(from, static_cast<int>(size));
    return static_cast<std::ptrdiff_t>(size);
}

char last_handed_over()
{
    return static_cast<char>(page_last_handed_over());
}

void show(std::string_view text)
{
    write_to_page(text.data(), text.size());
}

} // namespace

int main()
{
    for (;;) {
        show(pause_prompt(run_dialogue(read_from_page, write_to_page, last_handed_over)));
        page_wait_for_key();
        show("\n");
    }
}
