// The program on a real pseudo-terminal, as a person at a console meets it.

#include "console.hpp"
#include "transcripts.hpp"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <csignal>
#include <fstream>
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
    const auto deadline = std::chrono::steady_clock::now() + seconds{10};
    while ((settings_of(run).c_lflag & (ICANON | ECHO)) != 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(milliseconds{10});
    }
    return true;
}

// Waits until the process `pid`, a child of the shell under test, is stopped.
bool is_stopped(pid_t pid)
{
    const std::string stat_file = "/proc/" + std::to_string(pid) + "/stat";
    const auto deadline = std::chrono::steady_clock::now() + seconds{10};
    while (std::chrono::steady_clock::now() < deadline) {
        std::ifstream stat{stat_file};
        std::string line;
        std::getline(stat, line);
        // pid (name) state ...: the name may hold anything, the state follows its last ')'.
        const std::size_t name_end = line.rfind(')');
        if (name_end != std::string::npos && line.compare(name_end, 3, ") T") == 0) {
            return true;
        }
        std::this_thread::sleep_for(milliseconds{10});
    }
    return false;
}

bool exited_with_0(const std::optional<int>& status)
{
    return status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0;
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

// The program, or a shell that runs it, waiting in the pause after choice 2 at the menu.
class pause : public testing::Test {
protected:
    void TearDown() override { finish(run); }

    void start_pausing(const std::vector<std::string>& command = {program})
    {
        run = start_on_terminal(command);
        ASSERT_GT(run.pid, 0);
        ASSERT_TRUE(shows_at_end(run, with_crlf(dialogue::menu_text))) << run.screen;
        before = settings_of(run);
        type(run, "2\n");
        ASSERT_TRUE(shows_at_end(run, with_crlf("2\n") + std::string{pause_prompt})) << run.screen;
        ASSERT_TRUE(waits_for_a_single_key(run));
    }

    console_run run;
    termios before{};
};

TEST_F(pause, takes_one_key_without_enter_and_restores_the_terminal)
{
    ASSERT_NO_FATAL_FAILURE(start_pausing());
    EXPECT_FALSE(wait_for_exit(run, milliseconds{300})) << "the pause must wait for a key";
    type(run, "x");
    EXPECT_TRUE(exited_with_0(wait_for_exit(run, seconds{10})));
    EXPECT_TRUE(same_settings(settings_of(run), before));
    while (read_screen(run, milliseconds{100}) && !run.screen.ends_with("\r\n")) {
    }
    EXPECT_EQ(run.screen,
              with_crlf(dialogue::menu_text + "2\n") + std::string{pause_prompt} + "\r\n")
        << "the key is not echoed";
}

// Keys that reach the terminal before the prompt shows were not meant for it.
TEST_F(pause, drops_keys_typed_before_its_prompt)
{
    run = start_on_terminal({program});
    ASSERT_TRUE(shows_at_end(run, with_crlf(dialogue::menu_text))) << run.screen;
    type(run, "2\nx"); // the reader takes the line; the x waits in the terminal
    ASSERT_TRUE(shows_at_end(run, pause_prompt)) << run.screen;
    ASSERT_TRUE(waits_for_a_single_key(run));
    EXPECT_FALSE(wait_for_exit(run, milliseconds{300})) << "the x must not end the pause";
    type(run, "y");
    EXPECT_TRUE(exited_with_0(wait_for_exit(run, seconds{10})));
}

// Ctrl-D at the start of an entry ends the input with the cursor after the prompt.
TEST_F(pause, after_the_end_of_input_starts_on_a_line_of_its_own)
{
    run = start_on_terminal({program});
    ASSERT_TRUE(shows_at_end(run, with_crlf(dialogue::menu_text))) << run.screen;
    type(run, "1\n");
    ASSERT_TRUE(shows_at_end(run, with_crlf(dialogue::prompt(0)))) << run.screen;
    type(run, "\x04");
    ASSERT_TRUE(shows_at_end(run, with_crlf(dialogue::prompt(0) + "\n") +
                                      std::string{pause_prompt}))
        << run.screen;
    ASSERT_TRUE(waits_for_a_single_key(run));
    type(run, " ");
    EXPECT_TRUE(exited_with_0(wait_for_exit(run, seconds{10})));
}

// A signal that ends the process puts the terminal back first, from a key or from a
// kill. The program runs with no core file, which SIGQUIT would leave behind.
struct ending_signal {
    const char* name;
    int number;
    const char* key; // typed, or else the signal is sent with kill
};

void PrintTo(const ending_signal& signal, std::ostream* out)
{
    *out << signal.name;
}

class pause_ended_by : public pause, public testing::WithParamInterface<ending_signal> {};

TEST_P(pause_ended_by, restores_the_terminal_and_takes_its_default_action)
{
    const ending_signal& signal = GetParam();
    ASSERT_NO_FATAL_FAILURE(start_pausing({"sh", "-c", "ulimit -c 0; exec \"$0\"", program}));
    if (signal.key != nullptr) {
        type(run, signal.key);
    } else {
        ASSERT_EQ(::kill(run.pid, signal.number), 0);
    }
    const std::optional<int> status = wait_for_exit(run, seconds{10});
    ASSERT_TRUE(status);
    EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == signal.number) << *status;
    EXPECT_TRUE(same_settings(settings_of(run), before));
}

INSTANTIATE_TEST_SUITE_P(
    signals, pause_ended_by,
    testing::Values(ending_signal{"ctrl_c", SIGINT, "\x03"},
                    ending_signal{"ctrl_backslash", SIGQUIT, "\x1c"},
                    ending_signal{"hang_up", SIGHUP, nullptr},
                    ending_signal{"terminate", SIGTERM, nullptr},
                    ending_signal{"quit", SIGQUIT, nullptr}),
    [](const testing::TestParamInfo<ending_signal>& signal) { return signal.param.name; });

// Started with hang-ups ignored, as nohup starts a program, the pause leaves them so.
TEST_F(pause, keeps_a_signal_ignored_that_was_ignored_at_the_start)
{
    ASSERT_NO_FATAL_FAILURE(start_pausing({"sh", "-c", "trap '' HUP; exec \"$0\"", program}));
    ASSERT_EQ(::kill(run.pid, SIGHUP), 0);
    EXPECT_FALSE(wait_for_exit(run, milliseconds{300})) << "the hang-up must change nothing";
    ASSERT_TRUE(waits_for_a_single_key(run));
    type(run, "x");
    EXPECT_TRUE(exited_with_0(wait_for_exit(run, seconds{10})));
    EXPECT_TRUE(same_settings(settings_of(run), before));
}

// Under a shell with job control: Ctrl-Z in the pause stops the program with the
// terminal as it was before, and `fg` brings back the wait for a single key, with its
// prompt again below what the shell wrote meanwhile.
TEST_F(pause, ctrl_z_hands_back_the_terminal_and_fg_resumes_the_wait)
{
    ASSERT_NO_FATAL_FAILURE(start_pausing(
        {"bash", "-c", "set -m; \"$0\"; echo job stopped; read -r line; fg", program}));
    type(run, "\x1a");
    ASSERT_TRUE(shows_at_end(run, with_crlf("job stopped\n"))) << run.screen;
    EXPECT_TRUE(same_settings(settings_of(run), before)) << "the shell gets its terminal back";

    type(run, "\n"); // the shell's read returns, and fg continues the program
    ASSERT_TRUE(shows(run, [](const std::string& screen) {
        return screen.ends_with("\r\n" + std::string{pause_prompt}) &&
               screen.find(pause_prompt, screen.find("job stopped")) != std::string::npos;
    })) << run.screen;
    ASSERT_TRUE(waits_for_a_single_key(run)) << run.screen;
    type(run, "x");
    EXPECT_TRUE(exited_with_0(wait_for_exit(run, seconds{10}))) << run.screen;
    EXPECT_TRUE(same_settings(settings_of(run), before));
}

// In the background, the switch to single keys stops the program (SIGTTOU) until `fg`,
// and then fails with EINTR: the pause makes it again and waits as always. With SIGTTIN
// ignored, the read at the menu fails in the background and ends the dialogue.
TEST_F(pause, an_interrupted_switch_to_single_keys_is_made_again)
{
    run = start_on_terminal({"bash", "-c",
                             "set -m; (trap '' TTIN; exec \"$0\") & echo \"job $!.\"; "
                             "read -r line; fg",
                             program});
    ASSERT_TRUE(shows(run, [](const std::string& screen) {
        return screen.find('.', screen.find("job ")) != std::string::npos;
    })) << run.screen;
    const std::size_t job_at = run.screen.find("job ") + 4;
    const pid_t job = std::stoi(run.screen.substr(job_at));
    ASSERT_TRUE(is_stopped(job)) << run.screen;
    EXPECT_EQ(run.screen.find(pause_prompt), std::string::npos) << run.screen;

    type(run, "\n"); // the shell's read returns, and fg continues the program
    ASSERT_TRUE(shows_at_end(run, pause_prompt)) << run.screen;
    ASSERT_TRUE(waits_for_a_single_key(run)) << run.screen;
    type(run, "x");
    EXPECT_TRUE(exited_with_0(wait_for_exit(run, seconds{10}))) << run.screen;
}

} // namespace
