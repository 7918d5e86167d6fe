// Rewriting a binding's text for the options: names swapped, forms replaced.
#include <string>
#include <vector>

#include <vesk/base/string_util.h>

#include "actions/options/option_rows.h"

namespace vesk {
namespace input {
namespace detail {
namespace {

bool isSeparator(char c) { return c == ',' || c == '(' || c == ')'; }

// The arguments of a text at the commas outside parentheses.
std::vector<std::string_view> splitTop(std::string_view text) {
    std::vector<std::string_view> items;
    int depth = 0;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '(') ++depth;
        if (text[i] == ')') --depth;
        if (text[i] == ',' && depth == 0) {
            items.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    }
    items.push_back(text.substr(start));
    return items;
}

std::string rewriteItem(std::string_view item, FormRewrite rewrite, double factor) {
    const std::size_t open = item.find('(');
    if (open == std::string_view::npos || item.back() != ')') return std::string(item);
    const std::string name = StringUtil::toLowerCase(item.substr(0, open));
    std::vector<std::string> arguments;
    for (std::string_view argument : splitTop(item.substr(open + 1, item.size() - open - 2)))
        arguments.push_back(rewriteItem(argument, rewrite, factor));
    std::string replaced = rewrite(name, arguments, factor);
    if (!replaced.empty()) return replaced;
    std::string text = name + '(';
    for (std::size_t i = 0; i < arguments.size(); ++i) text += (i > 0 ? "," : "") + arguments[i];
    return text + ')';
}

}  // namespace

std::string swapNames(std::string_view text, const std::vector<std::pair<std::string_view, std::string_view>>& swaps) {
    std::string out;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = start;
        while (end < text.size() && !isSeparator(text[end])) ++end;
        const std::string word = StringUtil::toLowerCase(text.substr(start, end - start));
        std::string_view put = text.substr(start, end - start);
        for (const auto& [a, b] : swaps) {
            if (word == a) put = b;
            if (word == b) put = a;
        }
        out += put;
        if (end < text.size()) out += text[end];
        start = end + 1;
    }
    return out;
}

std::string rewriteForms(std::string_view text, FormRewrite rewrite, double factor) {
    std::string out;
    const std::vector<std::string_view> items = splitTop(text);
    for (std::size_t i = 0; i < items.size(); ++i) out += (i > 0 ? "," : "") + rewriteItem(items[i], rewrite, factor);
    return out;
}

}  // namespace detail
}  // namespace input
}  // namespace vesk
