#pragma once

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <system_error>
#include <type_traits>

namespace engine {

// std::from_chars and std::to_chars for every number type on every build: the web build's
// standard library (libc++ 13) has them for whole numbers only. There floating-point numbers go
// through strtod and snprintf, held to what the standard functions accept and write: no leading
// space or '+', no hexadecimal, and "%.Pg" in the C locale (the only locale in the browser).

template <typename T> std::from_chars_result FromChars(const char* first, const char* last, T& value) {
#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 14000
    if constexpr (std::is_floating_point_v<T>) {
        const char* digits = first != last && *first == '-' ? first + 1 : first;
        bool refused = digits == last || *digits == ' ' || *digits == '\t' || *digits == '\n' ||
                       *digits == '+' ||
                       (last - digits >= 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X'));
        if (refused || *digits == '-') {
            return {first, std::errc::invalid_argument};
        }
        const std::string text(first, last);
        char* end = nullptr;
        errno = 0;
        const double parsed = std::strtod(text.c_str(), &end);
        if (end == text.c_str()) {
            return {first, std::errc::invalid_argument};
        }
        const char* stop = first + (end - text.c_str());
        if (errno == ERANGE) {
            return {stop, std::errc::result_out_of_range};
        }
        value = static_cast<T>(parsed);
        return {stop, std::errc{}};
    } else {
        return std::from_chars(first, last, value);
    }
#else
    return std::from_chars(first, last, value);
#endif
}

// The number in std::chars_format::general with `precision` significant digits (printf's %.Pg).
inline std::to_chars_result ToCharsGeneral(char* first, char* last, double value, int precision) {
#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 14000
    const int length = std::snprintf(first, static_cast<std::size_t>(last - first), "%.*g", precision, value);
    if (length < 0 || length >= last - first) {
        return {last, std::errc::value_too_large};
    }
    return {first + length, std::errc{}};
#else
    return std::to_chars(first, last, value, std::chars_format::general, precision);
#endif
}

} // namespace engine
