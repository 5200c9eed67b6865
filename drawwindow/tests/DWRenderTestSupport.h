#pragma once
// Scenes for the background render: colour cards of a chosen colour, a card
// whose evaluation is slow (to catch the worker at work), and a pump that
// runs the drawing window's update pass and timer until a condition holds.

#include <QApplication>
#include <atomic>
#include <chrono>
#include <thread>

#include "compositor/imagenodes/CNodeScreenOp.h"
#include "drawwindow/DWRenderGlyph.h"
#include "drawwindow/DWSceneEditor.h"
#include "drawwindow/DrawingWindow_qt.h"
#include "drawwindow/tests/DWTestSupport.h"

class ColourCard : public CNodeScreen {
  public:
    ColourCard() = default;
    KRVColour inq_colour(int) override { return colour; }
    KRVColour colour{1.0, 0.0, 0.0};
};

// A card whose generated pass sleeps delay_ms on the worker thread first.
class SlowCard : public ColourCard {
  public:
    class Op : public CNodeScreenOp {
      public:
        Op(CNode* node, SlowCard* card) : CNodeScreenOp(node), m_card(card) {}
        void generate_data(AbortPanel* panel) override {
            m_card->started.fetch_add(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(m_card->delay_ms));
            CNodeScreenOp::generate_data(panel);
        }

      private:
        SlowCard* m_card;
    };

    CNodeOp* new_nodeop(int) override { return new Op(this, this); }

    int delay_ms = 150;
    std::atomic<int> started{0};
};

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
