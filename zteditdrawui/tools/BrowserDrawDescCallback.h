#pragma once
// BrowserDrawDescCallback: what the painting window calls for the text
// describing the current drawing (its browser's name for it). Made and
// owned by the ink-and-paint service; the window only borrows it. Answers
// empty text when nothing describes the drawing.

#include <functional>
#include <string>

class BrowserDrawDescCallback {
  public:
    explicit BrowserDrawDescCallback(std::function<std::string()> describe)
        : m_describe(std::move(describe)) {}
    std::string describe() const { return m_describe ? m_describe() : std::string(); }

  private:
    std::function<std::string()> m_describe;
};
