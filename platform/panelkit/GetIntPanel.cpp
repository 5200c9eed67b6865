/*
 * Shows a text prompt holding the preset and converts the answer to an int. The value starts as
 * the preset and changes only after a successful parse, so a cancel or an unreadable answer leaves
 * the previous value.
 */
#include "platform/panelkit/GetIntPanel.h"

#include <charconv>
#include <string>

#include "platform/krvlib/KRVUIServices.h"

GetIntPanel::GetIntPanel(const char* title, const char* prompt, int preset)
    : m_title(title), m_prompt(prompt), m_preset(preset), m_value(preset) {}

bool GetIntPanel::run_modal() {
    KRVString answer;
    if (!KRVUIServices::inq_ui_services()->run_string_panel(m_title, m_prompt, KRVString(m_preset),
                                                            answer)) {
        return false;
    }
    int value = 0;
    if (!parse(answer, value)) {
        return false;
    }
    m_value = value;
    return true;
}

bool GetIntPanel::parse(const KRVString& text, int& value) {
    std::string s = text.str();
    const auto first = s.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) {
        return false;
    }
    // Both positions are inclusive, hence the + 1: " 42 " has first 1 and last 2, which gives two
    // characters.
    const auto last = s.find_last_not_of(" \t\r\n");
    s = s.substr(first, last - first + 1);
    const char* begin = s.c_str();
    // std::from_chars accepts a minus sign but no plus sign, so a leading plus is stepped over.
    if (*begin == '+') {
        ++begin;
    }
    const char* end = s.c_str() + s.size();
    int v = 0;
    auto [ptr, ec] = std::from_chars(begin, end, v);
    // Stopping before the end refuses "12a" and "1.5", and a number too large for an int sets ec.
    // value is left untouched on each failure.
    if (ec != std::errc() || ptr != end || begin == end) {
        return false;
    }
    value = v;
    return true;
}
