#include "utf16.hpp"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <memory>
#include <optional>

namespace {

enum class byte_order { little_endian, big_endian };

// UTF-16 read through `read` after its mark, handed on as UTF-8.
struct utf16_reader {
    utf16_reader(const read_function& source, byte_order source_order) : read{source}, order{source_order} {}

    const read_function& read;
    byte_order order;
    std::array<unsigned char, std::size_t{1} << 14> raw{};
    std::size_t at = 0;
    std::size_t end = 0;
    bool over = false;
    int read_error = 0;
    // The UTF-8 bytes of a character that did not fit the caller's room.
    std::array<char, 4> pending{};
    std::size_t pending_at = 0;
    std::size_t pending_end = 0;
    std::optional<char> odd_byte;

    std::ptrdiff_t operator()(char* into, std::size_t size)
    {
        std::size_t given = 0;
        while (given < size) {
            if (pending_at < pending_end) {
                into[given++] = pending[pending_at++];
                continue;
            }
            if (!decode_next()) {
                break;
            }
        }
        if (given == 0 && read_error != 0) {
            errno = read_error;
            read_error = 0;
            return -1;
        }
        return static_cast<std::ptrdiff_t>(given);
    }

    // Makes at least `wanted` raw bytes ready, unless the text ends first.
    bool ready(std::size_t wanted)
    {
        while (end - at < wanted && !over) {
            if (at > 0) {
                std::copy(raw.begin() + static_cast<std::ptrdiff_t>(at), raw.begin() + static_cast<std::ptrdiff_t>(end),
                          raw.begin());
                end -= at;
                at = 0;
            }
            const std::ptrdiff_t got =
                read_some(read, reinterpret_cast<char*>(raw.data()) + end, raw.size() - end);
            if (got > 0) {
                end += static_cast<std::size_t>(got);
                continue;
            }
            if (got < 0) {
                read_error = errno != 0 ? errno : EIO;
            }
            over = true;
        }
        return end - at >= wanted;
    }

    std::uint32_t unit_at(std::size_t offset) const noexcept
    {
        const std::uint32_t first = raw[at + offset];
        const std::uint32_t second = raw[at + offset + 1];
        return order == byte_order::little_endian ? first | second << 8U : first << 8U | second;
    }

    // Decodes the next character into `pending`: false at the end of the text.
    bool decode_next()
    {
        if (!ready(2)) {
            if (end - at == 1) {
                odd_byte = static_cast<char>(raw[at]);
                at = end;
            }
            return false;
        }
        std::uint32_t code = unit_at(0);
        std::size_t length = 2;
        if (code >= 0xD800U && code <= 0xDBFFU && ready(4)) {
            const std::uint32_t low = unit_at(2);
            if (low >= 0xDC00U && low <= 0xDFFFU) {
                code = 0x10000U + ((code - 0xD800U) << 10U) + (low - 0xDC00U);
                length = 4;
            }
        }
        at += length;
        encode(code);
        return true;
    }

    void encode(std::uint32_t code) noexcept
    {
        const auto byte = [](std::uint32_t bits) { return static_cast<char>(static_cast<unsigned char>(bits)); };
        pending_at = 0;
        if (code < 0x80U) {
            pending[0] = byte(code);
            pending_end = 1;
        } else if (code < 0x800U) {
            pending[0] = byte(0xC0U | code >> 6U);
            pending[1] = byte(0x80U | (code & 0x3FU));
            pending_end = 2;
        } else if (code < 0x10000U) {
            pending[0] = byte(0xE0U | code >> 12U);
            pending[1] = byte(0x80U | (code >> 6U & 0x3FU));
            pending[2] = byte(0x80U | (code & 0x3FU));
            pending_end = 3;
        } else {
            pending[0] = byte(0xF0U | code >> 18U);
            pending[1] = byte(0x80U | (code >> 12U & 0x3FU));
            pending[2] = byte(0x80U | (code >> 6U & 0x3FU));
            pending[3] = byte(0x80U | (code & 0x3FU));
            pending_end = 4;
        }
    }
};

// UTF-8 written as UTF-16 through `write`, the mark first.
struct utf16_writer {
    utf16_writer(const write_function& destination, byte_order destination_order)
        : write{destination}, order{destination_order}
    {
    }

    const write_function& write;
    byte_order order;
    bool mark_written = false;
    std::uint32_t code = 0;       // the character being gathered
    std::size_t continuations = 0; // bytes it still needs
    std::array<char, std::size_t{1} << 15> units{};
    std::size_t used = 0;

    std::ptrdiff_t operator()(const char* from, std::size_t size)
    {
        if (!mark_written) {
            mark_written = true;
            put_unit(0xFEFFU);
        }
        for (std::size_t i = 0; i < size; ++i) {
            take(static_cast<unsigned char>(from[i]));
            if (units.size() - used < 8 && !flush()) {
                return -1;
            }
        }
        return flush() ? static_cast<std::ptrdiff_t>(size) : -1;
    }

    // The table writes back what was read as UTF-8 and adds text of its own, so every
    // byte here belongs to a character; one that does not is written as U+FFFD.
    void take(std::uint32_t byte)
    {
        if (continuations > 0) {
            if ((byte & 0xC0U) == 0x80U) {
                code = code << 6U | (byte & 0x3FU);
                if (--continuations == 0) {
                    put_code(code);
                }
                return;
            }
            continuations = 0;
            put_unit(0xFFFDU);
        }
        if (byte < 0x80U) {
            put_unit(byte);
        } else if (byte >= 0xC0U && byte < 0xE0U) {
            code = byte & 0x1FU;
            continuations = 1;
        } else if (byte >= 0xE0U && byte < 0xF0U) {
            code = byte & 0x0FU;
            continuations = 2;
        } else if (byte >= 0xF0U && byte < 0xF8U) {
            code = byte & 0x07U;
            continuations = 3;
        } else {
            put_unit(0xFFFDU);
        }
    }

    void put_code(std::uint32_t character)
    {
        if (character < 0x10000U) {
            put_unit(character);
            return;
        }
        const std::uint32_t above = character - 0x10000U;
        put_unit(0xD800U + (above >> 10U));
        put_unit(0xDC00U + (above & 0x3FFU));
    }

    void put_unit(std::uint32_t unit)
    {
        const auto low = static_cast<char>(static_cast<unsigned char>(unit & 0xFFU));
        const auto high = static_cast<char>(static_cast<unsigned char>(unit >> 8U & 0xFFU));
        units.at(used++) = order == byte_order::little_endian ? low : high;
        units.at(used++) = order == byte_order::little_endian ? high : low;
    }

    bool flush()
    {
        const bool written = write_all(write, units.data(), used);
        used = 0;
        return written;
    }

    // What the end of the table still owes: a character cut short, the mark of a table
    // with nothing else in it, and the odd byte that ended the input.
    bool finish(std::optional<char> odd_byte)
    {
        if (continuations > 0) {
            continuations = 0;
            put_unit(0xFFFDU);
        }
        if (!mark_written) {
            mark_written = true;
            put_unit(0xFEFFU);
        }
        if (!flush()) {
            return false;
        }
        return !odd_byte || write_all(write, &*odd_byte, 1);
    }
};

} // namespace

table_outcome through_text_encoding(const read_function& read, const write_function& write,
                                    const table_pass_function& pass)
{
    // The first two bytes tell; what was read to see them is handed back before anything
    // else is read. One read of a good size takes them, as the table's own would.
    std::array<char, std::size_t{1} << 12> start{};
    std::size_t started = 0;
    int start_error = 0;
    while (started < 2) {
        const std::ptrdiff_t got = read_some(read, start.data() + started, start.size() - started);
        if (got <= 0) {
            start_error = got < 0 ? (errno != 0 ? errno : EIO) : 0;
            break;
        }
        started += static_cast<std::size_t>(got);
    }
    // The bytes read to look are handed over first, then a failure met while looking,
    // then the rest.
    std::size_t replayed = 0;
    const read_function replaying = [&](char* into, std::size_t size) -> std::ptrdiff_t {
        if (replayed < started) {
            const std::size_t count = std::min(size, started - replayed);
            std::copy_n(start.data() + replayed, count, into);
            replayed += count;
            return static_cast<std::ptrdiff_t>(count);
        }
        if (start_error != 0) {
            errno = start_error;
            start_error = 0;
            return -1;
        }
        return started < 2 ? 0 : read(into, size);
    };
    const auto first = static_cast<unsigned char>(start[0]);
    const auto second = static_cast<unsigned char>(start[1]);
    if (started >= 2 && ((first == 0xFF && second == 0xFE) || (first == 0xFE && second == 0xFF))) {
        const byte_order order = first == 0xFF ? byte_order::little_endian : byte_order::big_endian;
        replayed = 2; // the mark is no text; the writer puts its own
        // The readers keep state between calls and are large: they live here, and the
        // functions handed on only refer to them.
        const auto reader = std::make_unique<utf16_reader>(replaying, order);
        const auto writer = std::make_unique<utf16_writer>(write, order);
        const table_outcome outcome = pass([&](char* into, std::size_t size) { return (*reader)(into, size); },
                                           [&](const char* from, std::size_t size) { return (*writer)(from, size); });
        if (outcome == table_outcome::bad_header || outcome == table_outcome::unwritable) {
            return outcome;
        }
        if (!writer->finish(reader->odd_byte)) {
            return table_outcome::unwritable;
        }
        return outcome;
    }
    return pass(replaying, write);
}
