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

#include <array>
#include <chrono>
#include <optional>
#include <string>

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

// On pipes the runtime buffers standard output (on a console it writes at once): only
// the flush before each read puts the prompt into the pipe while the program waits.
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
        const auto deadline = std::chrono::steady_clock::now() + step_limit;
        while ((settings_of(run).c_lflag & ICANON) != 0 &&
               std::chrono::steady_clock::now() < deadline) {
            read_screen(run, std::chrono::milliseconds{20});
        }
        type(run, keys + "\r");
        return keys + "\n";
    }

    console_run run;
};

TEST_F(windows_console, each_prompt_shows_before_the_program_waits)
{
    start();
    std::string shown = dialogue::menu_text + answer("1");
    const std::array<std::string, 6> answers{"100000", "1", "1", "1", "1", "1"};
    for (std::size_t i = 0; i < answers.size(); ++i) {
        shown += dialogue::prompt(i);
        ASSERT_TRUE(shows_exactly(run, shown)) << visible_text(run.screen);
        shown += answer(answers[i]);
    }
    shown += dialogue::results("100000", "35320", "64680") + dialogue::menu_text;
    EXPECT_TRUE(shows_exactly(run, shown)) << visible_text(run.screen);
}

TEST_F(windows_console, a_calculation_typed_ahead_on_one_line_runs_through)
{
    start();
    const std::string shown = dialogue::menu_text + answer("1 900000 2 1 4 3 8") +
                              dialogue::prompts() +
                              dialogue::results("900000", "75560", "824440") +
                              dialogue::menu_text;
    EXPECT_TRUE(shows_exactly(run, shown)) << visible_text(run.screen);
}

TEST_F(windows_console, choice_2_pauses_until_one_key_then_exits_0)
{
    start();
    const std::string quit = dialogue::menu_text + answer("2");
    ASSERT_TRUE(shows(run, [&](const std::string& screen) {
        const std::string text = visible_text(screen);
        return text.starts_with(visible_text(dialogue::with_crlf(quit))) &&
               text.ends_with("Press any key to continue...");
    }, step_limit)) << visible_text(run.screen);

    EXPECT_FALSE(wait_for_exit(run, seconds{2})) << "the pause must wait for a key";
    type(run, "x"); // one key, no Enter
    const std::optional<int> status = wait_for_exit(run, step_limit);
    ASSERT_TRUE(status) << "one key ends the pause";
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << *status;
}

} // namespace
