/*
 * Checks read_number on in-memory streams: the value it stores, the stream flags it sets and the
 * characters it leaves unread. Three tables share one parameterised test, for accepted formats,
 * wrapping and failures. The remaining tests cover what a table row cannot show: all byte values,
 * several reads in a row, buffers that throw, and flushing of a tied stream. Targets mostly start
 * at -99, so an untouched value can be told from a stored one.
 */
#include "number_input.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <ios>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

// One read and its full outcome. The flags are those seen right after the read, and left_unread is
// the rest of the input, white space included.
struct read_case {
    std::string input;
    std::int32_t value;      // what the target holds after the read; it starts at -99
    bool fail;
    bool eof;
    std::string left_unread;
};

void PrintTo(const read_case& c, std::ostream* out)
{
    *out << testing::PrintToString(c.input);
}

// Drives each case through one read on a string stream.
class read_number_cases : public testing::TestWithParam<read_case> {};

TEST_P(read_number_cases, value_flags_and_rest)
{
    const read_case& expected = GetParam();
    std::istringstream in{expected.input};
    std::int32_t value = -99;
    read_number(in, value);
    EXPECT_EQ(value, expected.value);
    EXPECT_EQ(in.fail(), expected.fail);
    EXPECT_EQ(in.eof(), expected.eof);
    EXPECT_FALSE(in.bad());
    in.clear();
    // Stream buffer iterators take raw characters without skipping white space, so a newline left
    // behind by the read shows up in the comparison.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>{in}, {}), expected.left_unread);
}

// No row expects a successful read of -99, so this value in a table always means that the target
// was not written.
constexpr std::int32_t unchanged = -99;

// White space may stand before the sign and also between sign and digits: "-\n5" gives -5. The
// number stops at the first character that is not a digit, so "0x1A" gives 0 and leaves "x1A".
// Reaching the end of input right after a digit sets no flag, as the row for 7 shows.
INSTANTIATE_TEST_SUITE_P(
    formats, read_number_cases,
    testing::Values(
        read_case{"  42\n", 42, false, false, "\n"},
        read_case{"\n\n\n7", 7, false, false, ""},
        read_case{"\t\v\f\r\n 9 ", 9, false, false, " "},
        read_case{"-\n5", -5, false, false, ""},
        read_case{"+ 5x", 5, false, false, "x"},
        read_case{"-0", 0, false, false, ""},
        read_case{"007\n", 7, false, false, "\n"},
        read_case{"0x1A", 0, false, false, "x1A"},
        read_case{"12abc", 12, false, false, "abc"},
        read_case{"3.7", 3, false, false, ".7"},
        read_case{"1 2 3", 1, false, false, " 2 3"},
        read_case{"\r\n8\r\n", 8, false, false, "\r\n"}));

// Values too large for 32 bits are reduced modulo 2^32 and do not fail. 4294967338 - 4294967296 =
// 42, and 2147483648 lands on INT32_MIN. All digits are consumed even after the value has wrapped,
// so only what follows them stays unread.
INSTANTIATE_TEST_SUITE_P(
    wrapping, read_number_cases,
    testing::Values(
        read_case{"2147483647", 2147483647, false, false, ""},
        read_case{"2147483648", INT32_MIN, false, false, ""},
        read_case{"-2147483648", INT32_MIN, false, false, ""},
        read_case{"-2147483649", 2147483647, false, false, ""},
        read_case{"4294967295", -1, false, false, ""},
        read_case{"4294967296", 0, false, false, ""},
        read_case{"4294967338 ", 42, false, false, " "},
        // 10^40 is 2^40 * 5^40; 2^40 leaves nothing below 2^32.
        read_case{"1" + std::string(40, '0') + "!", 0, false, false, "!"},
        read_case{"-00000000000000000000000000000000001", -1, false, false, ""}));

// eof is set only when the input runs out before a digit; an unsuitable character sets fail alone
// and stays unread. White space and one sign are consumed even so: "--5" leaves "-5". The literals
// after \xa0 are split so that the 5 does not join the hex escape, and the row with a zero byte
// passes its length because a plain literal would end there.
INSTANTIATE_TEST_SUITE_P(
    failures, read_number_cases,
    testing::Values(
        read_case{"", unchanged, true, true, ""},
        read_case{" \n\t\r\n", unchanged, true, true, ""},
        read_case{"-", unchanged, true, true, ""},
        read_case{"+ \n", unchanged, true, true, ""},
        read_case{"abc 5", unchanged, true, false, "abc 5"},
        read_case{"  x", unchanged, true, false, "x"},
        read_case{"--5", unchanged, true, false, "-5"},
        read_case{"+-5", unchanged, true, false, "-5"},
        read_case{" - x", unchanged, true, false, "x"},
        read_case{".5", unchanged, true, false, ".5"},
        read_case{"\xa0" "5", unchanged, true, false, "\xa0" "5"},
        read_case{"\xb9", unchanged, true, false, "\xb9"},
        read_case{std::string{"\0 5", 3}, unchanged, true, false, std::string{"\0 5", 3}}));

// Every byte before a 7: white space is skipped, a sign is taken, a digit starts the
// number, and anything else fails and stays unread. All 256 values, so that a class
// that reaches one character too far or too short shows up.
TEST(read_number, each_byte_value_falls_in_its_class)
{
    const std::string spaces{" \t\n\v\f\r"};
    for (int code = 0; code < 256; ++code) {
        const char c = static_cast<char>(code);
        std::istringstream in{std::string{c} + "7"};
        std::int32_t value = unchanged;
        read_number(in, value);
        // Stays at -99 for bytes that must fail. The successful results are 7, -7 and 7 to 97, so
        // comparing with -99 below also tells whether the read should have failed.
        std::int32_t expected = unchanged;
        if (spaces.find(c) != std::string::npos || c == '+') {
            expected = 7;
        } else if (c == '-') {
            expected = -7;
        } else if (c >= '0' && c <= '9') {
            // The byte is the first digit and the 7 the second: '3' gives 3 * 10 + 7 = 37.
            expected = (c - '0') * 10 + 7;
        }
        EXPECT_EQ(value, expected) << "byte " << code;
        EXPECT_EQ(in.fail(), expected == unchanged) << "byte " << code;
    }
}

std::vector<std::int32_t> read_all(std::istream& in, std::size_t count)
{
    std::vector<std::int32_t> values;
    for (std::size_t i = 0; i < count; ++i) {
        // Reset for each read, so that a failed read appears as -99 and not as the number before
        // it.
        std::int32_t value = -99;
        read_number(in, value);
        values.push_back(value);
    }
    return values;
}

TEST(read_number, later_reads_take_what_the_earlier_ones_left)
{
    // The last newline stays unread after -3, so the stream has not met its end and is still good.
    std::istringstream in{"1 2\n\n  -3\n"};
    EXPECT_EQ(read_all(in, 3), (std::vector<std::int32_t>{1, 2, -3}));
    EXPECT_TRUE(in.good());
}

TEST(read_number, once_failed_every_read_fails_without_taking_input)
{
    std::istringstream in{"x 4 5"};
    EXPECT_EQ(read_all(in, 3), (std::vector<std::int32_t>{-99, -99, -99}));
    EXPECT_TRUE(in.fail());
    EXPECT_FALSE(in.eof());
    in.clear();
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>{in}, {}), "x 4 5");
}

TEST(read_number, a_number_at_the_end_of_input_sets_no_flag_until_the_next_read)
{
    std::istringstream in{"42"};
    std::int32_t value = 0;
    // The first read stops after the 2 without reporting the end. The second finds nothing, sets
    // eof and fail, and must leave the earlier 42 in place.
    EXPECT_TRUE(read_number(in, value).good());
    EXPECT_EQ(value, 42);
    EXPECT_TRUE(read_number(in, value).fail());
    EXPECT_TRUE(in.eof());
    EXPECT_EQ(value, 42);
}

// A type of its own, so that EXPECT_THROW can tell the buffer's original exception from one that
// the stream library raises.
struct read_error : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Gives a few characters, then fails as a file buffer may when reading goes wrong.
struct failing_input : std::streambuf {
    std::string before_failure;
    explicit failing_input(std::string text) : before_failure{std::move(text)}
    {
        // The get area points into the member string, so characters are served from there and
        // underflow is called only once they are used up. An empty text fails at the first
        // character.
        setg(before_failure.data(), before_failure.data(),
             before_failure.data() + before_failure.size());
    }
    int_type underflow() override { throw read_error{"read error"}; }
};

TEST(read_number, a_read_error_leaves_the_stream_bad_and_the_value_unchanged)
{
    // The error strikes before anything, after white space, after a sign and after digits. Even
    // "12" must not be stored, because the read failed before the number's end was known.
    for (const char* before : {"", "  ", "-", "12"}) {
        failing_input buffer{before};
        std::istream in{&buffer};
        std::int32_t value = -99;
        EXPECT_NO_THROW(read_number(in, value)) << before;
        EXPECT_TRUE(in.bad()) << before;
        EXPECT_EQ(value, -99) << before;
        EXPECT_TRUE(read_number(in, value).fail()) << "a bad stream stays failed";
    }
}

TEST(read_number, a_read_error_reaches_a_caller_who_asked_for_exceptions_as_thrown)
{
    failing_input buffer{"1"};
    std::istream in{&buffer};
    // With badbit in the mask the stream must set the flag and let the buffer's own exception
    // through, not swallow it as in the test above.
    in.exceptions(std::ios_base::badbit);
    std::int32_t value = -99;
    EXPECT_THROW(read_number(in, value), read_error);
    EXPECT_TRUE(in.bad());
    EXPECT_EQ(value, -99);
}

// Counts the flushes that reach it.
struct flush_counter : std::stringbuf {
    int flushes = 0;
    // Flushing an ostream calls sync on its buffer, so each flush of the tied stream adds one
    // here.
    int sync() override
    {
        ++flushes;
        return 0;
    }
};

TEST(read_number, flushes_the_tied_stream_only_while_the_input_is_good)
{
    flush_counter screen;
    std::ostream out{&screen};
    std::istringstream in{"5 x 6"};
    in.tie(&out);
    std::int32_t value = 0;

    read_number(in, value);
    EXPECT_EQ(screen.flushes, 1);
    read_number(in, value); // fails at the x, after flushing
    EXPECT_EQ(screen.flushes, 2);
    // The x is still unread and fail is still set, so these two reads must return before they
    // touch the tied stream.
    read_number(in, value);
    read_number(in, value);
    EXPECT_EQ(screen.flushes, 2) << "a failed stream must not flush";
}

} // namespace
