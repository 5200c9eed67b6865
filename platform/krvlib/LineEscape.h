#pragma once
// LineEscape: one field of a line-oriented text file written so that it
// stays on its line and keeps its separators.
//
// escape writes backslash, tab, line feed and carriage return as "\\",
// "\t", "\n" and "\r"; every other character stands for itself. unescape
// reverses that; a backslash before any other character, or at the end,
// stands for itself, so text written by hand reads as it looks. For every
// text t, unescape(escape(t)) == t.
#include <string>
#include <string_view>

namespace LineEscape {

std::string escape(std::string_view text);
std::string unescape(std::string_view text);

}  // namespace LineEscape
