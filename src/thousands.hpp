#pragma once

#include "number_input.hpp"

#include <cstdint>
#include <optional>

// A number as a spreadsheet shows it, its digits in groups of three: 1,234,567 or
// 1.234.567 or 1 234 567, the groups set apart by a comma, a point, a space, a no-break
// space (U+00A0) or a thin space (U+2009, U+202F, as French writes it), one kind in a
// number. Taken a byte at a time, as a cell's text comes, with nothing kept but the
// value, so that a cell of any length costs no memory.
//
// Around it, the white space and the one sign that the number reader takes; the digits
// wrap modulo 2^32 as that reader's do. A first group of one to three digits that does
// not start with 0, and at least one separator: without one, the number reader has
// read the cell whole already, and 0,5 is no thousand of anything.
struct grouped_number {
    // Takes the next byte of the cell.
    constexpr void add(int c) noexcept
    {
        switch (state) {
        case stage::before:
            if (is_number_space(c)) {
                return;
            }
            if (c == '+' || c == '-') {
                negative = c == '-';
                state = stage::after_sign;
                return;
            }
            start_first_group(c);
            return;
        case stage::after_sign:
            if (!is_number_space(c)) {
                start_first_group(c);
            }
            return;
        case stage::digits:
            if (is_number_digit(c)) {
                // The first group takes one to three digits, every other group three.
                if (in_group == 3) {
                    state = stage::refused;
                    return;
                }
                take_digit(c);
                return;
            }
            // A separator, or the end, only after a whole group.
            if (groups > 0 && in_group != 3) {
                state = stage::refused;
                return;
            }
            start_separator(c);
            return;
        case stage::separator:
            continue_separator(c);
            return;
        case stage::space_or_end:
            // A space after a group: a separator if digits follow, else the end.
            if (is_number_digit(c) && (kind == separator::none || kind == separator::space)) {
                kind = separator::space;
                ++groups;
                in_group = 0;
                state = stage::digits;
                take_digit(c);
                return;
            }
            state = is_number_space(c) ? stage::after : stage::refused;
            return;
        case stage::after:
            if (!is_number_space(c)) {
                state = stage::refused;
            }
            return;
        case stage::refused:
            return;
        }
    }

    // The number, when everything added was one written with separators.
    constexpr std::optional<std::int32_t> value() const noexcept
    {
        const bool whole = (state == stage::digits || state == stage::space_or_end || state == stage::after) &&
                           groups > 0 && in_group == 3;
        if (!whole) {
            return std::nullopt;
        }
        // As the number reader: unsigned arithmetic wraps, and the conversion keeps the
        // low 32 bits.
        return static_cast<std::int32_t>(negative ? 0U - magnitude : magnitude);
    }

private:
    enum class stage { before, after_sign, digits, separator, space_or_end, after, refused };
    enum class separator { none, comma, point, space, no_break, thin, narrow_no_break };

    constexpr void start_first_group(int c) noexcept
    {
        if (!is_number_digit(c) || c == '0') {
            state = stage::refused;
            return;
        }
        state = stage::digits;
        take_digit(c);
    }
    constexpr void take_digit(int c) noexcept
    {
        magnitude = magnitude * 10U + static_cast<std::uint32_t>(c - '0');
        ++in_group;
    }
    // The byte after a group's digits.
    constexpr void start_separator(int c) noexcept
    {
        if (c == ' ') {
            state = stage::space_or_end;
            return;
        }
        if (is_number_space(c)) {
            state = stage::after;
            return;
        }
        pending = c == ',' ? separator::comma : c == '.' ? separator::point : separator::none;
        if (pending != separator::none) {
            end_separator();
            return;
        }
        // The first byte of U+00A0 (C2 A0) or of U+2009 and U+202F (E2 80 89, E2 80 AF).
        if (c == 0xC2 || c == 0xE2) {
            lead = c;
            continued = 0;
            state = stage::separator;
            return;
        }
        state = stage::refused;
    }
    constexpr void continue_separator(int c) noexcept
    {
        ++continued;
        if (lead == 0xC2 && c == 0xA0) {
            pending = separator::no_break;
        } else if (lead == 0xE2 && continued == 1 && c == 0x80) {
            return;
        } else if (lead == 0xE2 && continued == 2 && (c == 0x89 || c == 0xAF)) {
            pending = c == 0x89 ? separator::thin : separator::narrow_no_break;
        } else {
            state = stage::refused;
            return;
        }
        end_separator();
    }
    // A whole separator was read: it must be the number's one kind, and digits follow.
    constexpr void end_separator() noexcept
    {
        if (kind != separator::none && kind != pending) {
            state = stage::refused;
            return;
        }
        kind = pending;
        ++groups;
        in_group = 0;
        state = stage::digits;
    }

    stage state = stage::before;
    separator kind = separator::none;
    separator pending = separator::none;
    int lead = 0;
    int continued = 0;
    bool negative = false;
    int groups = 0;   // separators read
    int in_group = 0; // digits read since the last separator, or of the first group
    std::uint32_t magnitude = 0;
};
