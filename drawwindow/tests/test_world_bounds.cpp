// The "W" view: the area the scene covers over all its frames, computed on
// the user-interface thread with the shared message panel, which appears
// only after half a second and can stop it.

#include <gtest/gtest.h>

#include "coversheet/KRVCamera.h"
#include "drawwindow/DWWorldBounds.h"
#include "drawwindow/tests/DWTestSupport.h"
#include "platform/panelkit/MessageAbortPanel.h"

namespace {

// output <- {camera, image, moved <- image2}.
struct WorldScene : DWScene {
    explicit WorldScene(int length) : DWScene(false, length) {
        image = add_dw_node<BoxSource>(graph);
        image->box = BoundingBox(Vector2(-2000, 0), Vector2(-1900, 50));
        moved = add_dw_node<TestTransform>(graph);
        moved->transform = translation(5000, 0);
        image2 = add_dw_node<BoxSource>(graph);
        image2->box = BoundingBox(Vector2(0, 0), Vector2(10, 3000));
        connect(graph, image, output);
        connect(graph, image2, moved);
        connect(graph, moved, output);
        open();
    }
    BoundingBox expected() const {
        BoundingBox box(scene->inq_camera()->inq_camera_rect());
        box.add(image->box);
        box.add(moved->transform * image2->box);
        return box;
    }
    BoxSource* image = nullptr;
    TestTransform* moved = nullptr;
    BoxSource* image2 = nullptr;
};

// Runs while the panel polls: moves the clock on and counts the polls.
struct Pump {
    Pump(ManualTimerDriver& clock, double step, int abort_at)
        : m_clock(clock), m_step(step), m_abort_at(abort_at) {
        MessageAbortPanel::set_event_pump([this] { poll(); });
    }
    ~Pump() { MessageAbortPanel::set_event_pump(nullptr); }
    void poll() {
        ++polls;
        // The pump runs at most every 50 ms of the clock.
        m_clock.advance(m_step);
        if (m_abort_at > 0 && polls >= m_abort_at) {
            MessageAbortPanel::inq_message_abort_panel()->set_user_abort(true);
        }
    }
    int polls = 0;

  private:
    ManualTimerDriver& m_clock;
    double m_step;
    int m_abort_at;
};

}  // namespace

TEST(WorldBounds, OneFrameGivesTheCameraRectangleAndTheImages) {
    WorldScene s(1);
    DWWorldBounds bounds(s.editor());
    ASSERT_TRUE(bounds.compute());
    EXPECT_EQ(bounds.inq_bounds(), s.expected());
    // Nothing ran long: the panel never showed.
    EXPECT_TRUE(s.alerts.inq_abort_messages().empty());
}

TEST(WorldBounds, TheWButtonZoomsToTheBoundsWithATenthToSpare) {
    WorldScene s(3);
    s.editor()->set_world_view_button_pressed();
    const BoundingBox want = s.expected();
    const double z = s.camera()->inq_zoom();
    const double w = s.camera()->inq_visible_rect().inq_width() / z;
    const double h = s.camera()->inq_visible_rect().inq_height() / z;
    // One side fits exactly 1.1 times the bounds, the other holds them.
    EXPECT_TRUE(std::abs(w - 1.1 * want.inq_width()) < 1e-6 ||
                std::abs(h - 1.1 * want.inq_height()) < 1e-6);
    EXPECT_GE(w + 1e-6, 1.1 * want.inq_width());
    EXPECT_GE(h + 1e-6, 1.1 * want.inq_height());
    EXPECT_EQ(s.editor()->inq_view_node_instance(), nullptr);
}

TEST(WorldBounds, ALongCalculationShowsThePanelAndCanBeStopped) {
    WorldScene s(40);
    {
        Pump pump(s.clock, 0.1, 0);
        DWWorldBounds bounds(s.editor());
        ASSERT_TRUE(bounds.compute());
        ASSERT_FALSE(s.alerts.inq_abort_messages().empty());
        EXPECT_EQ(s.alerts.inq_abort_messages().front(), KRVString("Calculating world bounds"));
        // Hidden again at the end.
        EXPECT_TRUE(s.alerts.inq_abort_messages().back().is_null());
        EXPECT_FALSE(MessageAbortPanel::inq_message_abort_panel()->inq_is_shown());
    }
    s.camera()->set_zoom(7, 9, 3, false);
    {
        Pump pump(s.clock, 0.1, 8);
        DWWorldBounds bounds(s.editor());
        EXPECT_FALSE(bounds.compute());
        // A stopped calculation leaves the view alone.
        MessageAbortPanel::inq_message_abort_panel()->set_user_abort(false);
        Pump again(s.clock, 0.1, 8);
        s.editor()->set_world_view_button_pressed();
        EXPECT_EQ(s.camera()->inq_zoom(), 3);
        EXPECT_EQ(s.camera()->inq_zoom_origin(), Vector2(7, 9));
    }
}
