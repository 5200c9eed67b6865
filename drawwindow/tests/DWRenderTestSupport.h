#pragma once
// Scenes for the background render: colour cards of a chosen colour, a card
// whose evaluation can be slowed or held (to catch the worker at work), and a
// pump that runs the drawing window's update pass and timer until a
// condition holds.

#include <QApplication>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "compositor/imagenodes/CNodeScreenOp.h"
#include "drawwindow/DWRenderGlyph.h"
#include "drawwindow/DWSceneEditor.h"
#include "drawwindow/DrawingWindow_qt.h"
#include "drawwindow/tests/DWTestSupport.h"
#include "platform/krvlib/AbortPanel.h"

class ColourCard : public CNodeScreen {
  public:
    ColourCard() = default;
    KRVColour inq_colour(int) override { return colour; }
    KRVColour colour{1.0, 0.0, 0.0};
};

// A card whose generated pass waits on the worker thread first: delay_ms of
// sleep (room for races), and while held, until released or, holding until
// aborted, until the evaluation's abort query answers true. A held card
// keeps the worker at work for as long as a test needs it there, so tests
// catch the worker in a state instead of racing the clock.
class SlowCard : public ColourCard {
  public:
    enum class Hold { none, until_released, until_aborted };

    class Op : public CNodeScreenOp {
      public:
        Op(CNode* node, SlowCard* card) : CNodeScreenOp(node), m_card(card) {}
        void generate_data(AbortPanel* panel) override {
            m_card->started.fetch_add(1);
            m_card->wait_while_held(panel);
            std::this_thread::sleep_for(std::chrono::milliseconds(m_card->delay_ms));
            CNodeScreenOp::generate_data(panel);
        }

      private:
        SlowCard* m_card;
    };

    CNodeOp* new_nodeop(int) override { return new Op(this, this); }

    // Operations that begin from now on wait as told.
    void hold(Hold how) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_hold = how;
    }
    // Lets every waiting and later operation go on.
    void release() {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_hold = Hold::none;
        }
        m_released.notify_all();
    }

    int delay_ms = 150;
    std::atomic<int> started{0};

  private:
    void wait_while_held(AbortPanel* panel) {
        std::unique_lock<std::mutex> lock(m_mutex);
        for (;;) {
            if (m_hold == Hold::none ||
                (m_hold == Hold::until_aborted && panel != nullptr && panel->inq_user_abort())) {
                return;
            }
            // The abort query sends no word when it turns: ask it again soon.
            m_released.wait_for(lock, std::chrono::milliseconds(2));
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_released;
    Hold m_hold = Hold::none;
};

// Releases a held card when it goes, so a test that stops early never leaves
// the worker waiting on it (destruction would wait for ever).
struct ReleaseAtEnd {
    SlowCard* card;
    ~ReleaseAtEnd() { card->release(); }
};

// Waits, without running the window's cycle, until done() holds by the
// worker thread's own progress; false after 20 s, a bound only against a
// worker that never gets there.
template <class Done>
bool wait_for_worker(Done done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done()) {
        if (std::chrono::steady_clock::now() >= end) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Runs the canvas's update pass and fires the 0.25 s timer until done()
// holds; false after `seconds` of real time.
template <class Done>
bool pump_render(DWScene& s, Done done, double seconds = 10) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
        s.canvas->update();
        s.clock.advance(0.25);
        if (done()) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return done();
}

// Whether the render glyph shows its frame fully rendered, with nothing
// asked of the worker still pending.
inline bool shows_full_render(DWRenderGlyph* render) {
    return render->inq_current_image() != nullptr && render->inq_showing() &&
           !render->inq_request_pending() && !render->inq_full_render_pending();
}

// Runs a shown drawing window's update pass, its render's timer and the
// event loop until the frame shows fully rendered; false after 20 s, a
// bound only against a render that never ends.
inline bool wait_until_rendered(DrawingWindow* window) {
    DWRenderGlyph* render = window->inq_editor()->inq_render_glyph();
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < end) {
        window->update();
        render->poll(true);
        QApplication::processEvents();
        if (shows_full_render(render)) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
}

// output <- camera <- card.
template <class Card>
Card* card_scene(DWScene& s) {
    auto* card = add_dw_node<Card>(s.graph);
    connect(s.graph, card, s.camera_node);
    s.open();
    return card;
}
