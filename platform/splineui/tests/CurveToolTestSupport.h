/*
 * Drives the curve tools with real objects: the fixture joins a 400 by 300 canvas, a squidge set
 * and a toolkit, and sends its mouse events in through the canvas. Both cargos append to one log,
 * so the order between set and segment notifications can be compared as a single vector. The curve
 * builders change the set directly, tell the toolkit about it and then empty the log, so what
 * follows comes from the test's own steps. TearDown undoes the connections of SetUp in reverse
 * order.
 */
#pragma once
// A glyph canvas with a curve toolkit over one squidge set, cargos that log
// every notification as text, and synthetic mouse gestures.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/panelkit/CameraGlyph.h"
#include "platform/panelkit/GlyphCanvas.h"
#include "platform/panelkit/KRVMouseEvent.h"
#include "platform/splinelib/Bead.h"
#include "platform/splinelib/Knot.h"
#include "platform/splinelib/SetCargo.h"
#include "platform/splinelib/SetSquidge.h"
#include "platform/splinelib/SquidgeCargo.h"
#include "platform/splinelib/SquidgeSet.h"
#include "platform/splineui/GlyphCurveToolkit.h"

using Log = std::vector<std::string>;

// Building a std::string from a null pointer is undefined, so a null label is logged as visible
// text instead.
inline std::string label_text(const char* label) {
    return label ? label : "(null)";
}

class LogSetCargo : public SetCargo {
  public:
    explicit LogSetCargo(Log* log) : m_log(log) {}
    void segment_added(SetSquidge* s) override {
        m_log->push_back("added " + std::to_string(s->inq_label()));
    }
    void segment_removed(SetSquidge* s) override {
        m_log->push_back("removed " + std::to_string(s->inq_label()));
    }
    void edit_started(const char* label) override {
        m_log->push_back("started " + label_text(label));
    }
    void edit_finished(const char* label) override {
        m_log->push_back("finished " + label_text(label));
    }
    void marker_added(Bead*) override { m_log->push_back("marker added"); }
    void marker_being_removed(Bead*) override { m_log->push_back("marker removed"); }

  private:
    Log* m_log;
};

class LogSegmentCargo : public SquidgeCargo {
  public:
    explicit LogSegmentCargo(Log* log) : m_log(log) {}
    void segment_changed(SetSquidge* s) override {
        m_log->push_back("changed " + std::to_string(s->inq_label()));
    }
    // Worded differently from the set cargo's "removed" line, so the shared log shows which of the
    // two cargos was told first.
    void segment_removed(SetSquidge* s) override {
        m_log->push_back("segment told removed " + std::to_string(s->inq_label()));
    }

  private:
    Log* m_log;
};

class CurveToolTest : public ::testing::Test {
  protected:
    void SetUp() override {
        canvas.resized(Vector2(400, 300));
        canvas.inq_camera()->set_master_toolkit(&toolkit);
        set.add_cargo(&set_cargo);
    }
    // The toolkit is declared after the canvas and so destroyed before it; the camera must let go
    // of the pointer first.
    void TearDown() override {
        set.remove_cargo(&set_cargo);
        canvas.inq_camera()->set_master_toolkit(nullptr);
    }

    // An open curve of three knots (a smooth middle one) from (50, 50) to
    // (250, 50), watched by segment_cargo.
    SetSquidge* add_wave() {
        auto* s = new SetSquidge();
        s->add_knot(new Knot(Vector2(50, 50), Vector2(50, 50), Vector2(80, 100)));
        s->add_knot(new Knot(Vector2(150, 50), Vector2(120, 100), Vector2(180, 0)));
        s->add_knot(new Knot(Vector2(250, 50), Vector2(220, 0), Vector2(250, 50)));
        s->set_cargo(&segment_cargo);
        set.add(s);
        toolkit.segments_changed();
        log.clear();
        return s;
    }
    // A closed axis-aligned square of straight sides.
    SetSquidge* add_square(const Vector2& lo, double side) {
        // No segment cargo is attached, so edits to a square log set notifications only.
        auto* s = new SetSquidge();
        for (const Vector2& p :
             {lo, lo + Vector2(side, 0), lo + Vector2(side, side), lo + Vector2(0, side)}) {
            s->add_knot(new Knot(p));
        }
        s->set_closed(true);
        set.add(s);
        toolkit.segments_changed();
        log.clear();
        return s;
    }

    // A failed ASSERT returns from this helper only; the calling test carries on with the failure
    // recorded.
    void use(int tool) { ASSERT_TRUE(toolkit.activate_tool(tool)); }
    void send(KRVMouseEvent::Kind kind, const Vector2& p, int modifiers = 0) {
        KRVMouseEvent e(kind, p, modifiers, 1, KRVMouseEvent::LeftButton, &canvas);
        if (kind == KRVMouseEvent::MouseDown) {
            canvas.mouse_down(&e);
        } else if (kind == KRVMouseEvent::MouseDragged) {
            canvas.mouse_dragged(&e);
        } else {
            canvas.mouse_up(&e);
        }
    }
    void click(const Vector2& p, int modifiers = 0) {
        send(KRVMouseEvent::MouseDown, p, modifiers);
        send(KRVMouseEvent::MouseUp, p, modifiers);
    }
    // The halfway point gives the tool two moves per gesture: (20, 30) to (120, 90) passes through
    // (70, 60), and the release repeats the last position.
    void drag(const Vector2& from, const Vector2& to) {
        send(KRVMouseEvent::MouseDown, from);
        send(KRVMouseEvent::MouseDragged, (from + to) * 0.5);
        send(KRVMouseEvent::MouseDragged, to);
        send(KRVMouseEvent::MouseUp, to);
    }

    // Declaration order matters: the cargos take the log's address, and the toolkit takes the
    // camera and the set, so each must be declared after what it uses.
    Log log;
    LogSetCargo set_cargo{&log};
    LogSegmentCargo segment_cargo{&log};
    SquidgeSet set;
    GlyphCanvas canvas;
    GlyphCurveToolkit toolkit{canvas.inq_camera(), nullptr, &set};
};
