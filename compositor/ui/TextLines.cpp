/*
 * Breaks a text by growing a candidate one character at a time, measuring it and cutting when it
 * is too wide. Both constructors and set_width fix the maximum and then run split, which rebuilds
 * the list from the kept text. Even an empty text gives one line.
 */
#include "compositor/ui/TextLines.h"

#include <algorithm>
#include <string>

TextLines::TextLines(const KRVString& text, const KRVFont& font)
    : m_text(text), m_font(font), m_max_width(font.inq_string_width(text)) {
    split();
}

TextLines::TextLines(const KRVString& text, const KRVFont& font, double max_width)
    : m_text(text), m_font(font), m_max_width(std::max(0.0, max_width)) {
    split();
}

void TextLines::set_width(double max_width) {
    m_max_width = std::max(0.0, max_width);
    split();
}

void TextLines::split() {
    m_lines.clear();
    const std::string text(m_text.c_str());
    const int n = static_cast<int>(text.size());
    int start = 0;
    int space = -1;
    int steps = 0;
    for (int i = 0; i < n && steps < 10000; ++i, ++steps) {
        if (text[i] == ' ') {
            space = i;
            continue;
        }
        const std::string candidate = text.substr(start, i - start);
        if (m_font.inq_string_width(KRVString(candidate.c_str())) <= m_max_width) {
            continue;
        }
        std::string line;
        if (space >= start) {
            line = text.substr(start, space - start);
            start = space + 1;
        } else {
            // Two characters back, but never behind the line start: a
            // width narrower than two characters would otherwise walk
            // backwards for ever.
            const int next = std::max(i - 2, start + 1);
            // At 10 units a character and a maximum of 30, "abcdefgh" overflows at i = 4 with
            // "abcd", so next is 2 and the line is "ab-".
            line = text.substr(start, next - start) + "-";
            start = next;
        }
        m_lines.emplace_back(line.c_str());
        space = -1;
        // The loop's increment brings i back to start, so the characters carried over are measured
        // again.
        i = start - 1;
    }
    m_lines.emplace_back(text.substr(std::min(start, n)).c_str());
}
