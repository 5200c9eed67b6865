#pragma once
// MotionLineSource: the lines of a motion-data file held in memory, taken
// one at a time. A reader may look at a line and leave it for the next
// reader (a block stops at a line that is not data, which the file's line
// loop then handles). Line ends are "\n", "\r\n" or "\r".

#include <cstddef>
#include <string>

class MotionLineSource {
  public:
    // The longest line taken as a line of a motion file.
    static constexpr size_t max_line_length = 64 * 1024;

    explicit MotionLineSource(std::string text) : m_text(std::move(text)) {}

    // The next line without its end; false at the end of the text. A line
    // longer than max_line_length comes back empty with too_long set.
    bool peek(std::string& line, bool& too_long) const;
    // Moves past the line peek gives.
    void next();
    bool at_end() const { return m_pos >= m_text.size(); }

  private:
    // Where the next line ends (its end-of-line characters not included).
    size_t line_end() const;

    std::string m_text;
    size_t m_pos = 0;
};
