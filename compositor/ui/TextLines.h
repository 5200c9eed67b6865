#pragma once
// TextLines: a text split into lines no wider than a maximum width in a
// font, breaking at the last space before the overflow, or, inside a word
// too long for the width, two characters before the overflow with a "-".
// Every line holds at least one character of the text, so even a width
// smaller than one character ends (each character then gets a line).

#include <vector>

#include "platform/krvlib/KRVString.h"
#include "platform/panelkit/KRVFont.h"

class TextLines {
  public:
    // Without a width the text is one line (its own width is the maximum).
    TextLines(const KRVString& text, const KRVFont& font);
    // A negative maximum counts as 0.
    TextLines(const KRVString& text, const KRVFont& font, double max_width);

    const std::vector<KRVString>& inq_lines() const { return m_lines; }
    int inq_number_of_lines() const { return static_cast<int>(m_lines.size()); }
    // Splits the text again for another width.
    void set_width(double max_width);

  private:
    void split();

    KRVString m_text;
    KRVFont m_font;
    double m_max_width;
    std::vector<KRVString> m_lines;
};
