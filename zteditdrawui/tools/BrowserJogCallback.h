#pragma once
// BrowserJogCallback: plays the drawings of the current browser window for
// the painting window's jogging controls: each tick steps the browser one
// drawing on (or back), going round at the ends, and shows the new drawing
// on the painting canvas. One timer at a time; 25 frames a second unless
// set otherwise. Made and owned by the ink-and-paint service; destroying it
// stops playback.

#include <memory>

#include "zteditdrawui/tools/JogCallback.h"

class TimedEvent;

class BrowserJogCallback : public JogCallback {
  public:
    BrowserJogCallback();
    ~BrowserJogCallback() override;
    BrowserJogCallback(const BrowserJogCallback&) = delete;
    BrowserJogCallback& operator=(const BrowserJogCallback&) = delete;

    void jog_fwd() override;
    void jog_bwd() override;
    // Stops playback and enables the browser's previous and next buttons.
    void jog_stop() override;
    // Rates of 0 or less are ignored; a running timer takes the new period.
    void set_jog_speed(int fps) override;
    int inq_rate() const { return m_rate; }
    bool inq_playing() const { return m_timer != nullptr; }

    // One step, as each tick of the timer makes it.
    static void jog_tick_forward(void* data);
    static void jog_tick_backward(void* data);

  private:
    void start(void (*tick)(void*));

    std::unique_ptr<TimedEvent> m_timer;
    int m_rate = 25;
};
