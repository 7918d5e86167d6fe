// String helpers of the engine's base library: trimming, lower-casing, prefix tests.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>

namespace vesk {

/// Static helpers on byte strings; letters are ASCII, other bytes pass unchanged.
class StringUtil {
public:
    StringUtil() = delete;

    /// True for the blanks that `trim` removes: space, tab, line feed, carriage return, vertical tab, form feed.
    static bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

    /// Removes the blanks at the start (when `left`) and at the end (when `right`) of `s`, in place.
    static void trim(std::string& s, bool left = true, bool right = true) {
        if (right) {
            std::size_t end = s.size();
            while (end > 0 && isBlank(s[end - 1])) --end;
            s.erase(end);
        }
        if (left) {
            std::size_t begin = 0;
            while (begin < s.size() && isBlank(s[begin])) ++begin;
            s.erase(0, begin);
        }
    }

    /// The part of `s` left after removing the blanks at its start and end; a view into `s`.
    static std::string_view trimmed(std::string_view s) {
        std::size_t begin = 0, end = s.size();
        while (begin < end && isBlank(s[begin])) ++begin;
        while (end > begin && isBlank(s[end - 1])) --end;
        return s.substr(begin, end - begin);
    }

    /// A copy of `s` with the letters A to Z turned into a to z.
    static std::string toLowerCase(std::string_view s) {
        std::string result(s);
        std::transform(result.begin(), result.end(), result.begin(), [](char c) { return toLower(c); });
        return result;
    }

    /// True when `s` begins with `prefix`. With `lowerCase`, both are compared lower-cased.
    static bool startsWith(std::string_view s, std::string_view prefix, bool lowerCase = true) {
        if (prefix.size() > s.size()) return false;
        if (!lowerCase) return s.compare(0, prefix.size(), prefix) == 0;
        return std::equal(prefix.begin(), prefix.end(), s.begin(),
                          [](char a, char b) { return toLower(a) == toLower(b); });
    }

    /// True when `a` and `b` are equal once lower-cased.
    static bool equalsIgnoreCase(std::string_view a, std::string_view b) {
        return a.size() == b.size() &&
               std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return toLower(x) == toLower(y); });
    }

    /// `c` with A to Z turned into a to z.
    static char toLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
};

}  // namespace vesk
