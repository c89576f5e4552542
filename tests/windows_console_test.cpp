// The Windows build under wine in an interactive dialogue: on pipes, and on a real
// pseudo-terminal, which wine makes the program's console, as a person meets
// mage-power.exe in a console window. Wine draws
// the console with control sequences, so the test compares the text they leave on the
// screen. Wine switches the terminal to raw mode only once the program first reads, so
// each answer is typed once its prompt shows, as a person would, and ends with the CR
// that the Enter key sends.

#include "console.hpp"
#include "process.hpp"
#include "transcripts.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <sys/wait.h>
#include <termios.h>

namespace {

using std::chrono::seconds;

const std::string program = MAGE_POWER_WINDOWS_PROGRAM;

// Wine's start takes its time, the more so on a loaded machine.
constexpr seconds start_limit{60};
constexpr seconds step_limit{20};

// Waits until the screen shows `text` (with "\n" for each line break) and nothing else.
bool shows_exactly(console_run& run, const std::string& text, seconds limit = step_limit)
{
    const std::string wanted = visible_text(dialogue::with_crlf(text));
    return shows(run, [&](const std::string& screen) { return visible_text(screen) == wanted; },
                 limit);
}

// Wine's console draws each write of the program as an update of its own, set off by
// the control sequences that hide and show the cursor. A prompt written in one piece
// reaches the terminal as one unbroken run of its lines; one written in several pieces
// is cut up by the updates between them. Line breaks ahead of the first line are drawn
// as cursor moves before the update, whole or not, so they are left out.
bool arrived_in_one_piece(const std::string& screen, std::string_view written)
{
    std::string bytes;
    std::ranges::copy_if(screen, std::back_inserter(bytes), [](char c) { return c != '\r'; });
    written.remove_prefix(std::min(written.find_first_not_of('\n'), written.size()));
    return bytes.find(written) != std::string::npos;
}

// Standard output is gathered until it is flushed: only the flush before each read puts
// the prompt into the pipe while the program waits.
TEST(windows_pipes, each_prompt_arrives_before_the_program_waits)
{
    console_run run = start_on_pipes(wine_command(program));
    std::string shown = dialogue::menu_text;
    const auto shows_all = [&](seconds limit) {
        return shows(run, [&](const std::string& screen) {
            return screen == dialogue::with_crlf(shown);
        }, limit);
    };
    ASSERT_TRUE(shows_all(start_limit)) << run.screen;
    type(run, "1\n");
    const std::array<std::string, 6> answers{"100000", "1", "1", "1", "1", "1"};
    for (std::size_t i = 0; i < answers.size(); ++i) {
        shown += dialogue::prompt(i);
        ASSERT_TRUE(shows_all(step_limit)) << run.screen;
        type(run, answers[i] + "\n");
    }
    shown += dialogue::results("100000", "35320", "64680") + dialogue::menu_text;
    ASSERT_TRUE(shows_all(step_limit)) << run.screen;
    finish(run);
}

class windows_console : public testing::Test {
protected:
    void TearDown() override { finish(run); }

    // Starts the program and waits for its menu.
    void start()
    {
        run = start_on_terminal(wine_command(program));
        ASSERT_TRUE(shows_exactly(run, dialogue::menu_text, start_limit))
            << visible_text(run.screen);
    }

    // Types an answer and its Enter once the console reads the terminal in raw mode;
    // returns what the console echoes.
    std::string answer(const std::string& keys)
    {
        const auto line_mode = [this] { return (settings_of(run).c_lflag & ICANON) != 0; };
        const auto deadline = std::chrono::steady_clock::now() + step_limit;
        while (line_mode() && std::chrono::steady_clock::now() < deadline) {
            read_screen(run, std::chrono::milliseconds{20});
        }
        // Typed in line mode, the keys would be echoed by the terminal as well.
        EXPECT_FALSE(line_mode()) << "the console never read the terminal in raw mode";
        type(run, keys + "\r");
        return keys + "\n";
    }

    console_run run;
};

TEST_F(windows_console, each_prompt_shows_in_one_piece_before_the_program_waits)
{
    ASSERT_NO_FATAL_FAILURE(start());
    std::vector<std::string> cut_up; // what the program wrote in more than one piece
    const auto check_one_piece = [&](const std::string& written) {
        if (!arrived_in_one_piece(run.screen, written)) {
            cut_up.push_back(written);
        }
    };
    check_one_piece(dialogue::menu_text);
    std::string shown = dialogue::menu_text + answer("1");
    const std::array<std::string, 6> answers{"100000", "1", "1", "1", "1", "1"};
    for (std::size_t i = 0; i < answers.size(); ++i) {
        shown += dialogue::prompt(i);
        ASSERT_TRUE(shows_exactly(run, shown)) << visible_text(run.screen);
        check_one_piece(dialogue::prompt(i));
        shown += answer(answers[i]);
    }
    // The results and the next menu leave together, with the flush before the next read.
    const std::string last = dialogue::results("100000", "35320", "64680") + dialogue::menu_text;
    shown += last;
    ASSERT_TRUE(shows_exactly(run, shown)) << visible_text(run.screen);
    check_one_piece(last);
    EXPECT_TRUE(cut_up.empty()) << testing::PrintToString(cut_up) << "\nin the terminal's bytes "
                                << testing::PrintToString(run.screen);
}

TEST_F(windows_console, a_calculation_typed_ahead_on_one_line_runs_through)
{
    ASSERT_NO_FATAL_FAILURE(start());
    const std::string shown = dialogue::menu_text + answer("1 900000 2 1 4 3 8") +
                              dialogue::prompts() +
                              dialogue::results("900000", "75560", "824440") +
                              dialogue::menu_text;
    EXPECT_TRUE(shows_exactly(run, shown)) << visible_text(run.screen);
}

// The interpreter's pause text, as wine's console shows it.
const std::string pause_text = "Press any key to continue...";

// The pause after the dialogue starts a line of its own and waits for one key, which
// ends the program with status 0. After choice 2 alone the echoed Enter has started the
// line; after choices typed ahead the dialogue ends right after its last prompt, and
// the program starts the line, with no empty line in either case.
TEST_F(windows_console, the_pause_starts_a_line_of_its_own_and_one_key_ends_it_with_status_0)
{
    struct ending {
        std::string typed;
        std::string shown_after_it; // between the echoed answer and the pause text
    };
    const std::array<ending, 2> endings{{
        {"2", ""},
        {"0 3 2", dialogue::menu_text + dialogue::menu_text + "\n"},
    }};
    for (const ending& quit : endings) {
        SCOPED_TRACE(quit.typed);
        ASSERT_NO_FATAL_FAILURE(start());
        const std::string shown = dialogue::menu_text + answer(quit.typed) + quit.shown_after_it;
        ASSERT_TRUE(shows_exactly(run, shown + pause_text)) << visible_text(run.screen);

        EXPECT_FALSE(wait_for_exit(run, seconds{2})) << "the pause must wait for a key";
        type(run, "x"); // one key, no Enter
        const std::optional<int> status = wait_for_exit(run, step_limit);
        ASSERT_TRUE(status) << "one key ends the pause";
        EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << *status;
        finish(run);
    }
}

} // namespace
