// The dialogue's stream buffers over transports the test controls: scripted ones that
// answer each call as told, and real descriptors.

#include "descriptors.hpp"
#include "process.hpp"
#include "stream_buffers.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstddef>
#include <deque>
#include <fstream>
#include <istream>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// What the other side does with one call: moves up to `bytes`, or fails with `error`.
struct answer {
    std::ptrdiff_t bytes = 0;
    int error = 0;
};

constexpr std::ptrdiff_t everything = 1 << 20;

// A write transport that answers each call with the next of `answers`, and takes
// everything once they are used up.
struct scripted_writes {
    std::deque<answer> answers;
    std::string taken;
    int calls = 0;

    write_function function()
    {
        return [this](const char* from, std::size_t size) -> std::ptrdiff_t {
            // A buffer that took no answer for a failure would call for ever.
            if (++calls > 100000) {
                ADD_FAILURE() << "still writing after " << calls << " calls";
                errno = EIO;
                return -1;
            }
            answer next{everything};
            if (!answers.empty()) {
                next = answers.front();
                answers.pop_front();
            }
            if (next.error != 0) {
                errno = next.error;
                return -1;
            }
            const std::size_t moved = std::min(size, static_cast<std::size_t>(next.bytes));
            taken.append(from, moved);
            return static_cast<std::ptrdiff_t>(moved);
        };
    }
};

// More than one chunk of the buffer, and no two neighbours alike, so that a lost or
// doubled character shows.
std::string long_text()
{
    std::string text;
    for (int i = 0; text.size() < 10000; ++i) {
        text += std::to_string(i) + (i % 7 == 0 ? "\n" : " ");
    }
    return text;
}

struct write_case {
    const char* name;
    std::vector<answer> answers;
    bool fails;
};

void PrintTo(const write_case& c, std::ostream* out)
{
    *out << c.name;
}

class output_buffer_answered : public testing::TestWithParam<write_case> {};

// Everything arrives, in order and once, or the flush fails and the output stops for good.
TEST_P(output_buffer_answered, delivers_all_or_fails_for_good)
{
    const write_case& expected = GetParam();
    scripted_writes transport{{expected.answers.begin(), expected.answers.end()}, {}, 0};
    output_buffer buffer{transport.function()};
    std::ostream out{&buffer};
    const std::string text = long_text();
    out << text;
    out.flush();
    if (!expected.fails) {
        EXPECT_TRUE(out.good());
        EXPECT_EQ(transport.taken, text);
        return;
    }
    EXPECT_TRUE(out.bad());
    EXPECT_EQ(buffer.pubsync(), -1) << "a failure stays a failure";
    const int calls = transport.calls;
    const std::size_t taken = transport.taken.size();
    out.clear();
    out << "more" << std::flush;
    EXPECT_TRUE(out.bad());
    EXPECT_EQ(transport.calls, calls) << "nothing more is written after a failure";
    EXPECT_EQ(transport.taken.size(), taken);
}

INSTANTIATE_TEST_SUITE_P(
    transports, output_buffer_answered,
    testing::Values(write_case{"takes_all", {}, false},
                    write_case{"takes_a_little_at_a_time", {{1}, {3}, {100}, {1}, {4095}, {7}}, false},
                    write_case{"interrupted_by_signals", {{-1, EINTR}, {5}, {-1, EINTR}}, false},
                    write_case{"takes_nothing", {{10}, {0}}, true},
                    write_case{"disk_full", {{-1, ENOSPC}}, true},
                    write_case{"reader_gone_midway", {{4000}, {-1, EPIPE}}, true}),
    [](const testing::TestParamInfo<write_case>& c) { return c.param.name; });

TEST(output_buffer, writes_what_is_left_when_it_goes)
{
    scripted_writes transport;
    {
        output_buffer buffer{transport.function()};
        std::ostream out{&buffer};
        out << "Enter Number Choice:";
        EXPECT_EQ(transport.taken, "") << "gathered until a flush";
    }
    EXPECT_EQ(transport.taken, "Enter Number Choice:");
}

// Waits until the thread `tid` of this process is blocked in a system call.
bool blocks(pid_t tid)
{
    return within(std::chrono::seconds{10},
                  [tid] { return blocking_call("self/task/" + std::to_string(tid)).has_value(); });
}

pid_t this_thread_id()
{
    return static_cast<pid_t>(::syscall(SYS_gettid));
}

// Standard output left non-blocking by whoever started the program, with a reader that
// comes late and takes a little at a time: the output waits for it rather than stopping.
TEST(output_buffer, waits_for_a_non_blocking_descriptor_that_is_full)
{
    const pipe_ends pipe = make_pipe();
    ASSERT_EQ(::fcntl(pipe.write, F_SETFL, O_NONBLOCK), 0);
    const pid_t writer = this_thread_id();
    std::string received;
    std::thread reader{[&] {
        // Only once the writer waits, so that the pipe is surely full.
        EXPECT_TRUE(blocks(writer));
        std::array<char, 512> chunk{};
        for (;;) {
            const ssize_t got = ::read(pipe.read, chunk.data(), chunk.size());
            if (got <= 0) {
                break;
            }
            received.append(chunk.data(), static_cast<std::size_t>(got));
        }
    }};
    std::string text;
    for (int i = 0; i < 20; ++i) {
        text += long_text();
    }
    bool good = false;
    {
        output_buffer buffer{[&](const char* from, std::size_t size) {
            return write_descriptor(pipe.write, from, size);
        }};
        std::ostream out{&buffer};
        out << text << std::flush;
        good = out.good();
    }
    ::close(pipe.write);
    reader.join();
    ::close(pipe.read);
    EXPECT_TRUE(good);
    EXPECT_TRUE(received == text) << received.size() << " of " << text.size() << " bytes";
}

// Descriptors that refuse every write.
TEST(output_buffer, fails_on_a_full_disk_and_a_closed_descriptor)
{
    const int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
    ASSERT_GE(full, 0);
    const pipe_ends pipe = make_pipe();
    ::close(pipe.read);
    ::close(pipe.write);
    for (const int descriptor : {full, pipe.write}) {
        output_buffer buffer{[descriptor](const char* from, std::size_t size) {
            return write_descriptor(descriptor, from, size);
        }};
        std::ostream out{&buffer};
        out << "Menu\n" << std::flush;
        EXPECT_TRUE(out.bad()) << descriptor;
    }
    ::close(full);
}

// A read transport that answers each call with the next of `answers`: text, the end of
// the input (""), or an error.
struct scripted_read {
    std::string text;
    int error = 0;
};

TEST(input_buffer, asks_again_after_the_end_of_input_and_after_a_signal)
{
    std::deque<scripted_read> answers{{"12", 0}, {"", 0}, {"", EINTR}, {"5\n", 0}, {"", EIO}};
    input_buffer buffer{[&](char* into, std::size_t size) -> std::ptrdiff_t {
        const scripted_read next = answers.empty() ? scripted_read{} : answers.front();
        answers.pop_front();
        if (next.error != 0) {
            errno = next.error;
            return -1;
        }
        const std::size_t moved = std::min(size, next.text.size());
        next.text.copy(into, moved);
        return static_cast<std::ptrdiff_t>(moved);
    }};
    std::string seen;
    for (int c = buffer.sbumpc(); c != EOF; c = buffer.sbumpc()) {
        seen += static_cast<char>(c);
    }
    EXPECT_EQ(seen, "12") << "the end of the input";
    for (int c = buffer.sbumpc(); c != EOF; c = buffer.sbumpc()) {
        seen += static_cast<char>(c);
    }
    EXPECT_EQ(seen, "125\n") << "asked again, through the signal, up to the read error";
    EXPECT_TRUE(answers.empty());
}

// Standard input left non-blocking: the read waits for the player rather than ending.
TEST(input_buffer, waits_for_a_non_blocking_descriptor_that_is_empty)
{
    const pipe_ends pipe = make_pipe();
    ASSERT_EQ(::fcntl(pipe.read, F_SETFL, O_NONBLOCK), 0);
    const pid_t reader = this_thread_id();
    std::thread player{[&] {
        EXPECT_TRUE(blocks(reader));
        EXPECT_EQ(::write(pipe.write, "42\n", 3), 3);
        ::close(pipe.write);
    }};
    input_buffer buffer{[&](char* into, std::size_t size) {
        return read_descriptor(pipe.read, into, size);
    }};
    std::istream in{&buffer};
    std::string line;
    std::getline(in, line);
    player.join();
    ::close(pipe.read);
    EXPECT_EQ(line, "42");
}

} // namespace
