#pragma once
// BrowserJogCallback: what the painting window's jog control calls to step
// the current browser by a number of drawings (negative: back). Made and
// owned by the ink-and-paint service; the window only borrows it.

#include <functional>

class BrowserJogCallback {
  public:
    explicit BrowserJogCallback(std::function<void(int)> step) : m_step(std::move(step)) {}
    void jog(int step) const {
        if (m_step) {
            m_step(step);
        }
    }

  private:
    std::function<void(int)> m_step;
};
