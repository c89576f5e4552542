// The program on a real pseudo-terminal, as a person at a console meets it.

#include "console.hpp"
#include "process.hpp"
#include "transcripts.hpp"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>

#include <sys/syscall.h>
#include <sys/wait.h>
#include <termios.h>

namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

const std::string program = MAGE_POWER_PROGRAM;

// Waits until the pause has switched the terminal to single keys without echo.
bool waits_for_a_single_key(const console_run& run)
{
    return within(seconds{10}, [&run] { return (settings_of(run).c_lflag & (ICANON | ECHO)) == 0; });
}

// The first line of /proc/<pid>/<file>, or "" once the process has gone.
std::string proc_line(pid_t pid, const char* file)
{
    std::ifstream in{"/proc/" + std::to_string(pid) + "/" + file};
    std::string line;
    std::getline(in, line);
    return line;
}

// Waits until the process `pid`, a child of the shell under test, is stopped.
bool is_stopped(pid_t pid)
{
    return within(seconds{10}, [pid] {
        // pid (name) state ...: the name may hold anything, the state follows its last ')'.
        const std::string line = proc_line(pid, "stat");
        const std::size_t name_end = line.rfind(')');
        return name_end != std::string::npos && line.compare(name_end, 3, ") T") == 0;
    });
}

// Waits until the process `pid`, a child of the shell under test, has ended: a zombie, or
// gone once the shell has reaped it.
bool has_ended(pid_t pid)
{
    return within(seconds{10}, [pid] {
        const std::string line = proc_line(pid, "stat");
        const std::size_t name_end = line.rfind(')');
        return name_end == std::string::npos || line.compare(name_end, 3, ") Z") == 0;
    });
}

// How often the process has gone to sleep so far.
long sleeps_of(pid_t pid)
{
    std::ifstream status{"/proc/" + std::to_string(pid) + "/status"};
    std::string line;
    while (std::getline(status, line)) {
        if (line.starts_with("voluntary_ctxt_switches:")) {
            return std::stol(line.substr(line.find(':') + 1));
        }
    }
    return -1;
}

// Waits until the program is asleep in a wait for input, having gone to sleep more often
// than `sleeps_before`: the sign that it has dealt with whatever woke it, and that
// whatever it had already been given did not end its wait.
bool waits_for_input(pid_t pid, long sleeps_before = -1)
{
    return within(seconds{10}, [pid, sleeps_before] {
        const std::optional<long> call = blocking_call(std::to_string(pid));
        return call && (*call == SYS_read || *call == SYS_pselect6 || *call == SYS_ppoll) &&
               sleeps_of(pid) > sleeps_before;
    });
}

// Whether `signal_number` is among the signals that the process `pid` ignores, from the
// mask /proc/<pid>/status shows for them (SigIgn, in hexadecimal).
bool ignores(pid_t pid, int signal_number)
{
    std::ifstream status{"/proc/" + std::to_string(pid) + "/status"};
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with("SigIgn:")) {
            const unsigned long long mask = std::stoull(line.substr(line.find(':') + 1), nullptr, 16);
            return ((mask >> static_cast<unsigned>(signal_number - 1)) & 1U) != 0;
        }
    }
    return false;
}

// How often `text` stands in `screen`.
std::size_t count_of(std::string_view text, const std::string& screen)
{
    std::size_t count = 0;
    for (std::size_t at = screen.find(text); at != std::string::npos;
         at = screen.find(text, at + text.size())) {
        ++count;
    }
    return count;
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

    // The pause showed its prompt once, after the choice, took one key without echo and
    // ended with status 0, the terminal as it was.
    void ends_after_one_prompt_and_a_key(std::string_view key = "x")
    {
        type(run, key);
        EXPECT_TRUE(exited_with_0(wait_for_exit(run, seconds{10}))) << run.screen;
        EXPECT_TRUE(same_settings(settings_of(run), before));
        EXPECT_TRUE(shows_at_end(run, "\r\n"));
        EXPECT_EQ(run.screen,
                  with_crlf(dialogue::menu_text + "2\n") + std::string{pause_prompt} + "\r\n")
            << "one prompt, and the key not echoed";
    }

    console_run run;
    termios before{};
};

TEST_F(pause, takes_one_key_without_enter_and_restores_the_terminal)
{
    ASSERT_NO_FATAL_FAILURE(start_pausing());
    ASSERT_TRUE(waits_for_input(run.pid)) << "the pause must wait for a key";
    ends_after_one_prompt_and_a_key();
}

// Keys that reach the terminal before the prompt shows were not meant for it.
TEST_F(pause, drops_keys_typed_before_its_prompt)
{
    run = start_on_terminal({program});
    ASSERT_TRUE(shows_at_end(run, with_crlf(dialogue::menu_text))) << run.screen;
    type(run, "2\nx"); // the reader takes the line; the x waits in the terminal
    ASSERT_TRUE(shows_at_end(run, pause_prompt)) << run.screen;
    ASSERT_TRUE(waits_for_a_single_key(run));
    ASSERT_TRUE(waits_for_input(run.pid)) << "the x must not end the pause";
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

// Started with hang-ups ignored, as nohup starts a program, the pause leaves them so:
// the disposition the kernel shows while the pause waits says it, whatever the timing of
// a hang-up sent, which then changes nothing.
TEST_F(pause, keeps_a_signal_ignored_that_was_ignored_at_the_start)
{
    ASSERT_NO_FATAL_FAILURE(start_pausing({"sh", "-c", "trap '' HUP; exec \"$0\"", program}));
    ASSERT_TRUE(waits_for_input(run.pid));
    EXPECT_TRUE(ignores(run.pid, SIGHUP)) << "the pause handles a hang-up it was started to ignore";
    EXPECT_FALSE(ignores(run.pid, SIGINT));
    ASSERT_EQ(::kill(run.pid, SIGHUP), 0);
    type(run, "x");
    EXPECT_TRUE(exited_with_0(wait_for_exit(run, seconds{10}))) << "the hang-up must change nothing";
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
    EXPECT_EQ(count_of(pause_prompt, run.screen.substr(run.screen.find("job stopped"))), 1U)
        << run.screen;
}

// A job killed while it is stopped in the pause ends at once, by the signal sent, with
// the terminal as the shell has it: the shell continues the job to deliver the signal,
// and the pause, now in the background, neither takes up its single keys nor holds the
// signal behind a switch that the background forbids.
TEST_F(pause, a_job_killed_while_stopped_ends_at_once)
{
    ASSERT_NO_FATAL_FAILURE(start_pausing(
        {"bash", "-c",
         "set -m; \"$0\"; echo \"job $(jobs -p).\"; read -r line; kill %1; read -r line; wait %1; "
         "echo \"status $?.\"",
         program}));
    type(run, "\x1a");
    ASSERT_TRUE(shows(run, [](const std::string& screen) {
        return screen.find('.', screen.find("job ")) != std::string::npos;
    })) << run.screen;
    const pid_t job = std::stoi(run.screen.substr(run.screen.find("job ") + 4));
    ASSERT_TRUE(is_stopped(job));
    type(run, "\n"); // the shell's read returns, and it kills the job
    EXPECT_TRUE(has_ended(job)) << "still not ended: " << proc_line(job, "stat");
    EXPECT_TRUE(same_settings(settings_of(run), before));
    type(run, "\n");
    EXPECT_TRUE(shows_at_end(run, with_crlf("status 143.\n"))) << "ended by SIGTERM: " << run.screen;
    EXPECT_EQ(count_of(pause_prompt, run.screen.substr(run.screen.find("job "))), 0U) << run.screen;
}

// Stopped and brought back twice: each `fg` shows the prompt once and the wait is for a
// single key again, so that the handler is armed for the second Ctrl-Z as for the first.
TEST_F(pause, ctrl_z_again_after_fg_stops_and_resumes_the_wait_again)
{
    ASSERT_NO_FATAL_FAILURE(start_pausing(
        {"bash", "-c",
         "set -m; \"$0\"; echo job stopped; read -r line; fg; echo job stopped again; read -r line; fg",
         program}));
    for (const std::string_view stopped : {"job stopped\n", "job stopped again\n"}) {
        type(run, "\x1a");
        ASSERT_TRUE(shows_at_end(run, with_crlf(std::string{stopped}))) << run.screen;
        EXPECT_TRUE(same_settings(settings_of(run), before)) << stopped;
        type(run, "\n"); // the shell's read returns, and fg continues the program
        const std::size_t after = run.screen.rfind(with_crlf(std::string{stopped}));
        ASSERT_TRUE(shows(run, [after](const std::string& screen) {
            return screen.ends_with("\r\n" + std::string{pause_prompt}) &&
                   screen.find(pause_prompt, after) != std::string::npos;
        })) << run.screen;
        ASSERT_TRUE(waits_for_a_single_key(run)) << stopped << run.screen;
        EXPECT_EQ(count_of(pause_prompt, run.screen.substr(after)), 1U) << run.screen;
    }
    type(run, "x");
    EXPECT_TRUE(exited_with_0(wait_for_exit(run, seconds{10}))) << run.screen;
    EXPECT_TRUE(same_settings(settings_of(run), before));
}

// With its output sent to a file, the pause still talks to the player at the terminal
// the key comes from; the file ends with the dialogue's own last prompt.
TEST_F(pause, talks_on_the_terminal_when_the_output_goes_to_a_file)
{
    const temporary_file output_file{"mage-power-output"};
    run = start_on_terminal({"sh", "-c", "exec \"$0\" > \"$1\"", program, output_file.path.string()});
    ASSERT_GT(run.pid, 0);
    before = settings_of(run);
    ASSERT_TRUE(waits_for_input(run.pid)) << "the menu's read";
    type(run, "2\n");
    ASSERT_TRUE(shows_at_end(run, "2\r\n" + std::string{pause_prompt})) << run.screen;
    ASSERT_TRUE(waits_for_a_single_key(run));
    type(run, "x");
    EXPECT_TRUE(exited_with_0(wait_for_exit(run, seconds{10}))) << run.screen;
    EXPECT_TRUE(same_settings(settings_of(run), before));
    EXPECT_TRUE(shows_at_end(run, "\r\n"));
    EXPECT_EQ(run.screen, "2\r\n" + std::string{pause_prompt} + "\r\n");
    std::ifstream output{output_file.path, std::ios::binary};
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>{output}, {}), dialogue::menu_text);
}

// In a window of its own (a terminal emulator, or a desktop launcher, starts the program
// as the leader of a new session) no shell is there to take the terminal: the kernel
// discards the stop, and for the player the pause goes on as if Ctrl-Z had not come.
TEST_F(pause, ctrl_z_without_a_shell_to_come_back_to_changes_nothing)
{
    ASSERT_NO_FATAL_FAILURE(start_pausing());
    ASSERT_TRUE(waits_for_input(run.pid));
    const long sleeps_before = sleeps_of(run.pid);
    type(run, "\x1a");
    ASSERT_TRUE(waits_for_input(run.pid, sleeps_before)) << run.screen;
    ends_after_one_prompt_and_a_key();
}

// A switch of the terminal that a signal cuts short (EINTR) is made again, to single keys
// and back alike. No real signal can do it on cue: the pause holds the signals it handles
// around each switch, and no other has a handler. So the program as built is given, by
// LD_PRELOAD, a tcsetattr that fails each call once with EINTR: every switch is sure to
// be cut short once, and a switch not made again shows as no wait or no restore. The fully
// static program loads no library, and goes without this test.
#ifdef MAGE_POWER_INTERRUPTED_TCSETATTR
TEST_F(pause, a_switch_of_the_terminal_cut_short_by_a_signal_is_made_again)
{
    // A sanitizer build's AddressSanitizer wants its runtime loaded first, and is told not to.
    const char* const asan_options = std::getenv("ASAN_OPTIONS");
    ASSERT_NO_FATAL_FAILURE(start_pausing(
        {"env", "LD_PRELOAD=" MAGE_POWER_INTERRUPTED_TCSETATTR,
         "ASAN_OPTIONS=" + std::string{asan_options != nullptr ? asan_options : ""} +
             ":verify_asan_link_order=0",
         program}));
    ASSERT_TRUE(waits_for_input(run.pid));
    ends_after_one_prompt_and_a_key();
}
#endif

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
    EXPECT_EQ(count_of(pause_prompt, run.screen), 1U) << run.screen;
}

// Killed there instead, as `kill %1` kills a stopped job (SIGTERM, then SIGCONT), the job
// ends at once, by the SIGTERM, with the terminal as the shell has it: its switch was
// never made, and its handler must not set the terminal in the background, which would
// stop the job again (SIGTTOU) with the SIGTERM held. The test sends both itself, in that
// order: bash's `kill %1` adds the SIGCONT only for a job it has seen stop, which it may
// not have yet while it reads.
TEST_F(pause, a_job_killed_while_its_switch_waits_in_the_background_ends_at_once)
{
    run = start_on_terminal({"bash", "-c",
                             "set -m; (trap '' TTIN; exec \"$0\") & echo \"job $!.\"; "
                             "read -r line; wait $!; echo \"status $?.\"",
                             program});
    ASSERT_GT(run.pid, 0);
    before = settings_of(run);
    ASSERT_TRUE(shows(run, [](const std::string& screen) {
        return screen.find('.', screen.find("job ")) != std::string::npos;
    })) << run.screen;
    const pid_t job = std::stoi(run.screen.substr(run.screen.find("job ") + 4));
    ASSERT_TRUE(is_stopped(job)) << run.screen;

    ASSERT_EQ(::kill(job, SIGTERM), 0);
    ASSERT_EQ(::kill(job, SIGCONT), 0);
    ASSERT_TRUE(has_ended(job)) << "still not ended: " << proc_line(job, "stat");
    EXPECT_TRUE(same_settings(settings_of(run), before));
    type(run, "\n"); // the shell's read returns, and it waits for the job
    EXPECT_TRUE(shows_at_end(run, "status 143.\r\n")) << "ended by SIGTERM: " << run.screen;
    EXPECT_EQ(run.screen.find(pause_prompt), std::string::npos) << run.screen;
}

// The rest of a key that sends several bytes, such as an arrow key, goes with the pause:
// none of it reaches what reads the terminal next.
TEST_F(pause, drops_the_rest_of_a_key_of_several_bytes)
{
    ASSERT_NO_FATAL_FAILURE(start_pausing(
        {"sh", "-c", "\"$0\"; read -r line; echo \"next read: $line.\"", program}));
    type(run, "\x1b[A");
    // The pause's last line break follows the restore of the terminal.
    ASSERT_TRUE(shows_at_end(run, std::string{pause_prompt} + "\r\n")) << run.screen;
    type(run, "ok\n");
    EXPECT_TRUE(shows_at_end(run, "next read: ok.\r\n")) << run.screen;
}

// The pause's prompt stands at the start of a line: after a line break if the screen
// does not end with one, and without an empty line if it does.
struct ending {
    const char* name;
    const char* keys; // typed at the menu
    std::string screen; // what shows once the pause waits, with "\n" for each line break
};

void PrintTo(const ending& end, std::ostream* out)
{
    *out << end.name;
}

class pause_after : public pause, public testing::WithParamInterface<ending> {};

TEST_P(pause_after, starts_its_prompt_on_a_line_of_its_own)
{
    const ending& end = GetParam();
    run = start_on_terminal({program});
    ASSERT_TRUE(shows_at_end(run, with_crlf(dialogue::menu_text))) << run.screen;
    type(run, end.keys);
    const std::string screen = with_crlf(end.screen) + std::string{pause_prompt};
    ASSERT_TRUE(shows(run, [&](const std::string& shown) { return shown == screen; }))
        << run.screen;
    ASSERT_TRUE(waits_for_input(run.pid));
    type(run, "x");
    EXPECT_TRUE(exited_with_0(wait_for_exit(run, seconds{10})));
}

INSTANTIATE_TEST_SUITE_P(
    endings, pause_after,
    testing::Values(
        // The first Ctrl-D hands the 2 over without a line break, the second ends the
        // number: the cursor stands after the 2.
        ending{"digits_then_ctrl_d_twice", "2\x04\x04", dialogue::menu_text + "2\n"},
        ending{"enter", "2\n", dialogue::menu_text + "2\n"},
        ending{"ctrl_d_at_the_start_of_an_entry", "\x04", dialogue::menu_text + "\n"},
        // The read that ends the input hands over nothing: the line break before it is
        // still the screen's last.
        ending{"enter_then_ctrl_d", "\n\x04", dialogue::menu_text + "\n"},
        // Choices typed ahead: the menu's prompt, and no line break, comes last.
        ending{"choices_typed_ahead", "0 3 2\n",
               dialogue::menu_text + "0 3 2\n" + dialogue::menu_text + dialogue::menu_text +
                   "\n"},
        // The letter fails the read after the next prompt, from what was typed ahead.
        ending{"a_letter_typed_ahead", "1 x\n",
               dialogue::menu_text + "1 x\n" + dialogue::prompt(0) + "\n"}),
    [](const testing::TestParamInfo<ending>& end) { return end.param.name; });

} // namespace
