/*
 * Steps the current browser through its drawings on a timer and repaints the painting canvas after
 * each step. Both directions begin in start, which ends any earlier playback before making a new
 * timer. The ticks keep no window of their own but look up the current one each time, so playback
 * moves to whichever browser is current.
 */
#include "zteditdrawui/tools/BrowserJogCallback.h"

#include "pigmora/app/PGBrowserWindow_PBC.h"
#include "platform/drawstore/ztstore/DrawingList.h"
#include "platform/panelkit/TimedEvent.h"
#include "platform/pgfvui/SeqBrowserCanvas_PBC.h"
#include "zteditdrawui/tools/ZtDrawCanvas.h"

namespace {

SeqBrowserCanvas_PBC* current_browser_canvas() {
    PGBrowserWindow_PBC* window = PGBrowserWindow_PBC::inq_curr_window();
    return window != nullptr ? window->inq_browser_canvas() : nullptr;
}

void show_on_painting_canvas() {
    if (ZtDrawCanvas* canvas = ZtDrawCanvas::inq_curr_canvas()) {
        canvas->update();
    }
}

}  // namespace

BrowserJogCallback::BrowserJogCallback() = default;

BrowserJogCallback::~BrowserJogCallback() {
    jog_stop();
}

void BrowserJogCallback::start(void (*tick)(void*)) {
    jog_stop();
    // Stepping by hand while playing would fight the timer.
    if (SeqBrowserCanvas_PBC* canvas = current_browser_canvas()) {
        canvas->set_prev_next_frame_disabled(true);
    }
    m_timer = std::make_unique<TimedEvent>(tick, this);
    m_timer->set_give_time_to_system(true);
    // The period is in seconds: 25 frames a second gives 0.04.
    m_timer->start_timer(1.0 / m_rate);
}

void BrowserJogCallback::jog_fwd() {
    start(&BrowserJogCallback::jog_tick_forward);
}

void BrowserJogCallback::jog_bwd() {
    start(&BrowserJogCallback::jog_tick_backward);
}

void BrowserJogCallback::jog_stop() {
    if (m_timer) {
        m_timer->stop_timer();
        m_timer.reset();
    }
    if (SeqBrowserCanvas_PBC* canvas = current_browser_canvas()) {
        canvas->set_prev_next_frame_disabled(false);
    }
}

void BrowserJogCallback::set_jog_speed(int fps) {
    if (fps <= 0) {
        return;
    }
    // Stored even when nothing plays, for the next start to use. Since only positive rates get
    // here, the division is never by zero.
    m_rate = fps;
    if (m_timer && m_timer->inq_is_running()) {
        m_timer->start_timer(1.0 / m_rate);
    }
}

void BrowserJogCallback::jog_tick_forward(void*) {
    if (SeqBrowserCanvas_PBC* canvas = current_browser_canvas()) {
        // Set again at each tick, as another window may have become current since the last.
        canvas->set_prev_next_frame_disabled(true);
        if (!canvas->f_forward()) {
            canvas->set_sel(0, 1);
        }
    }
    show_on_painting_canvas();
}

void BrowserJogCallback::jog_tick_backward(void*) {
    if (SeqBrowserCanvas_PBC* canvas = current_browser_canvas()) {
        canvas->set_prev_next_frame_disabled(true);
        if (!canvas->f_backward()) {
            const int n = canvas->inq_list() != nullptr ? canvas->inq_list()->size() : 0;
            // The selection runs from its first index to one past its last, so 8 drawings wrap to
            // (7, 8). An empty or absent list has nothing to select.
            if (n > 0) {
                canvas->set_sel(n - 1, n);
            }
        }
    }
    show_on_painting_canvas();
}
