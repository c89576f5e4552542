// The program on a real pseudo-terminal, as a person at a console meets it.

#include "console.hpp"
#include "transcripts.hpp"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <csignal>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include <sys/wait.h>
#include <termios.h>

namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

const std::string program = MAGE_POWER_PROGRAM;

// Waits until the pause has switched the terminal to single keys without echo.
bool waits_for_a_single_key(const console_run& run)
{
    for (int i = 0; i < 200; ++i) {
        if ((settings_of(run).c_lflag & (ICANON | ECHO)) == 0) {
            return true;
        }
        std::this_thread::sleep_for(milliseconds{10});
    }
    return false;
}

constexpr std::string_view pause_prompt = "Press any key to continue . . . ";

// The terminal turns each line break written into CR LF and echoes what is typed.
using dialogue::with_crlf;

TEST(terminal, each_prompt_shows_before_the_program_waits)
{
    console_run run = start_on_terminal({program});
    ASSERT_GT(run.pid, 0);
    ASSERT_TRUE(shows_at_end(run, with_crlf(dialogue::menu_text))) << run.screen;
    type(run, "1\n");
    const std::array<std::pair<std::string_view, std::string_view>, 6> steps{{
        {"\n\nEnter Mage NetPower:", "100000\n"},
        {"\nEnter Forts:", "1\n"},
        {"\nEnter number of Allies:", "1\n"},
        {"\nEnter Barriers:", "1\n"},
        {"\nEnter Acres:", "1\n"},
        {"Enter Spell Level:", "1\n"},
    }};
    for (const auto& [prompt, answer] : steps) {
        ASSERT_TRUE(shows_at_end(run, with_crlf(prompt))) << run.screen;
        type(run, answer);
    }
    ASSERT_TRUE(shows_at_end(run, with_crlf(dialogue::results("100000", "35320", "64680") +
                                           dialogue::menu_text)))
        << run.screen;
    finish(run);
}

TEST(terminal, the_pause_takes_one_key_without_enter_and_restores_the_terminal)
{
    console_run run = start_on_terminal({program});
    ASSERT_GT(run.pid, 0);
    const termios before = settings_of(run);
    ASSERT_TRUE(shows_at_end(run, with_crlf(dialogue::menu_text)));
    type(run, "2\n");
    ASSERT_TRUE(shows_at_end(run, with_crlf("2\n") + std::string{pause_prompt})) << run.screen;
    ASSERT_TRUE(waits_for_a_single_key(run));

    EXPECT_FALSE(wait_for_exit(run, milliseconds{300})) << "the pause must wait for a key";
    type(run, "x");
    const std::optional<int> status = wait_for_exit(run, seconds{10});
    ASSERT_TRUE(status);
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << *status;
    EXPECT_TRUE(same_settings(settings_of(run), before));
    while (read_screen(run, milliseconds{100}) && !run.screen.ends_with("\r\n")) {
    }
    EXPECT_EQ(run.screen,
              with_crlf(dialogue::menu_text + "2\n") + std::string{pause_prompt} + "\r\n")
        << "the key is not echoed";
    finish(run);
}

TEST(terminal, ctrl_c_in_the_pause_ends_the_program_and_restores_the_terminal)
{
    console_run run = start_on_terminal({program});
    ASSERT_GT(run.pid, 0);
    const termios before = settings_of(run);
    ASSERT_TRUE(shows_at_end(run, with_crlf(dialogue::menu_text)));
    type(run, "2\n");
    ASSERT_TRUE(shows_at_end(run, pause_prompt));
    ASSERT_TRUE(waits_for_a_single_key(run));

    type(run, "\x03");
    const std::optional<int> status = wait_for_exit(run, seconds{10});
    ASSERT_TRUE(status);
    EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == SIGINT) << *status;
    EXPECT_TRUE(same_settings(settings_of(run), before));
    finish(run);
}

// Ctrl-D after digits hands them over without a line break; the next Ctrl-D is then an
// end of input right after the digits, which takes the number and is not remembered.
TEST(terminal, end_of_input_after_digits_takes_the_number_and_asks_again)
{
    console_run run = start_on_terminal({program});
    ASSERT_GT(run.pid, 0);
    ASSERT_TRUE(shows_at_end(run, with_crlf(dialogue::menu_text)));
    type(run, "1\x04");
    type(run, "\x04");
    ASSERT_TRUE(shows_at_end(run, with_crlf(dialogue::prompts(1)))) << run.screen;
    type(run, "100000 1 1 1 1 1\n");
    ASSERT_TRUE(shows_at_end(run, with_crlf(dialogue::prompts().substr(dialogue::prompts(1).size()) +
                                           dialogue::results("100000", "35320", "64680") +
                                           dialogue::menu_text)))
        << run.screen;
    finish(run);
}

// Under a shell with job control: Ctrl-Z in the pause stops the program with the
// terminal as it was before, and `fg` brings back the wait for a single key.
TEST(terminal, ctrl_z_in_the_pause_hands_back_the_terminal_and_fg_resumes_the_wait)
{
    console_run run = start_on_terminal(
        {"bash", "-c", "set -m; \"$0\"; echo job stopped; read -r line; fg", program});
    ASSERT_GT(run.pid, 0);
    ASSERT_TRUE(shows_at_end(run, with_crlf(dialogue::menu_text)));
    const termios before = settings_of(run);
    type(run, "2\n");
    ASSERT_TRUE(shows_at_end(run, pause_prompt));
    ASSERT_TRUE(waits_for_a_single_key(run));

    type(run, "\x1a");
    ASSERT_TRUE(shows_at_end(run, with_crlf("job stopped\n"))) << run.screen;
    EXPECT_TRUE(same_settings(settings_of(run), before)) << "the shell gets its terminal back";

    type(run, "\n"); // the shell's read returns, and fg continues the program
    ASSERT_TRUE(waits_for_a_single_key(run)) << run.screen;
    type(run, "x");
    const std::optional<int> status = wait_for_exit(run, seconds{10});
    ASSERT_TRUE(status);
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << *status << run.screen;
    EXPECT_TRUE(same_settings(settings_of(run), before));
    finish(run);
}

TEST(terminal, end_of_input_at_the_menu_ends_the_dialogue_and_pauses)
{
    console_run run = start_on_terminal({program});
    ASSERT_GT(run.pid, 0);
    ASSERT_TRUE(shows_at_end(run, with_crlf(dialogue::menu_text)));
    type(run, "\x04"); // Ctrl-D on an empty line: the end of input
    ASSERT_TRUE(shows_at_end(run, pause_prompt)) << run.screen;
    ASSERT_TRUE(waits_for_a_single_key(run));
    type(run, " ");
    const std::optional<int> status = wait_for_exit(run, seconds{10});
    ASSERT_TRUE(status);
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << *status;
    finish(run);
}

} // namespace
