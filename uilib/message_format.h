#pragma once
// printf-style formatting of texts that come from data files, safe against texts
// that do not fit their arguments: each directive is applied only when the next
// argument is of the type the directive converts; otherwise it is shown as it
// stands and consumes nothing.
#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <variant>

struct FormatArg {
    std::variant<long, double, std::string_view> value;
    FormatArg(int v) : value(static_cast<long>(v)) {}
    FormatArg(long v) : value(v) {}
    FormatArg(double v) : value(v) {}
    FormatArg(const char* v) : value(std::string_view(v)) {}
    FormatArg(std::string_view v) : value(v) {}
    FormatArg(const std::string& v) : value(std::string_view(v)) {}
};

// Formats at most max_out characters of output.
std::string format_text(std::string_view format, std::initializer_list<FormatArg> args, size_t max_out = 79);
