#pragma once
// Helpers shared by the canvas, painter, glyph and tool tests.

#include <QApplication>
#include <vector>

#include "platform/krvlib/KRVColour.h"
#include "platform/panelkit/DisplayGraphic.h"
#include "platform/panelkit/GraphicCanvasPainter_PBC.h"
#include "platform/panelkit/GraphicTool.h"
#include "platform/panelkit/KRVKeyEvent.h"
#include "platform/panelkit/KRVMouseEvent.h"

// The process's QApplication (made on first use, offscreen in the tests).
inline QApplication* canvas_test_app() {
    // Qt allows one application object per process, so one made elsewhere, by a harness for
    // instance, is used again.
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) {
        return app;
    }
    // QApplication keeps references to argc and argv, so they must live as long as it does; hence
    // the statics.
    static int argc = 1;
    static char name[] = "panelkit_tests";
    static char* argv[] = {name, nullptr};
    // Never deleted, so it lasts until the process ends.
    static QApplication* app = new QApplication(argc, argv);
    return app;
}

// A filled rectangle graphic that counts its draws.
class BoxGraphic : public DisplayGraphic {
  public:
    BoxGraphic(const Vector2& a, const Vector2& b, const KRVColour& colour = KRVColour(1, 0, 0))
        : DisplayGraphic(BoundingBox(a, b)), m_colour(colour) {}

    void draw_self(GraphicCanvasPainter_PBC* painter, KRVDrawState) override {
        // Counts calls, whatever part of the box is visible. The painter must not be null.
        ++draws;
        painter->setcolour(m_colour);
        painter->rectfill(m_bounds.inq_rectangle());
    }
    int draws = 0;

  private:
    KRVColour m_colour;
};

// A graphic that answers a fixed pick distance (or -1).
class FixedPickGraphic : public DisplayGraphic {
  public:
    FixedPickGraphic(double distance2, const BoundingBox& bounds)
        : DisplayGraphic(bounds), m_distance2(distance2) {}
    // Ignores the point and the other arguments, so a test can decide which graphic is nearest
    // without working out geometry.
    double get_selection_distance(const Vector2&, unsigned, bool) override { return m_distance2; }

  private:
    double m_distance2;
};

// A tool that records every event it receives.
class RecordingTool : public GraphicTool {
  public:
    struct Seen {
        KRVMouseEvent::Kind kind;
        Vector2 location;
        int click_count;
        int modifiers;
        int button;
    };
    explicit RecordingTool(int id = 1) : GraphicTool(id) {}
    void mouse_down(const KRVMouseEvent* e) override { record(e); }
    void mouse_dragged(const KRVMouseEvent* e) override { record(e); }
    void mouse_up(const KRVMouseEvent* e) override { record(e); }
    void mouse_moved(const KRVMouseEvent* e) override { record(e); }
    bool key_down(const KRVKeyEvent* e) override {
        keys.push_back(e->inq_key_code());
        key_modifiers.push_back(e->inq_modifiers());
        // Reports each key as taken, which keeps it from going on to the application.
        return true;
    }
    void modifiers_changed(const KRVKeyEvent* e) override {
        modifier_changes.push_back(e->inq_modifiers());
    }
    std::vector<Seen> seen;
    std::vector<int> keys;
    std::vector<int> key_modifiers;
    std::vector<int> modifier_changes;

  private:
    void record(const KRVMouseEvent* e) {
        // The fields are copied, so nothing refers to the event after the call. The four mouse
        // handlers share this one list, which keeps their order of arrival; kind tells them apart.
        seen.push_back({e->inq_kind(), e->inq_location(), e->inq_click_count(), e->inq_modifiers(),
                        e->inq_button()});
    }
};
