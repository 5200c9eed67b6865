/*
 * Walks a text held in memory by a single position: peek copies the line there without consuming
 * it, and next steps over it together with its end.
 */
#include "xsheet/ui/MotionLineSource.h"

size_t MotionLineSource::line_end() const {
    const size_t end = m_text.find_first_of("\r\n", m_pos);
    return end == std::string::npos ? m_text.size() : end;
}

bool MotionLineSource::peek(std::string& line, bool& too_long) const {
    if (at_end()) {
        return false;
    }
    const size_t end = line_end();
    too_long = end - m_pos > max_line_length;
    line = too_long ? std::string() : m_text.substr(m_pos, end - m_pos);
    return true;
}

void MotionLineSource::next() {
    if (at_end()) {
        return;
    }
    size_t end = line_end();
    // Skipping an optional "\r" and then an optional "\n" makes "\r\n" one line end, while "\n\n"
    // still leaves an empty line between.
    if (end < m_text.size() && m_text[end] == '\r') {
        ++end;
    }
    if (end < m_text.size() && m_text[end] == '\n') {
        ++end;
    }
    m_pos = end;
}
