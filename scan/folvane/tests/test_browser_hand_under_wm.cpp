// Folvane's drawing browser worked by a hand on a real X display under a
// window manager, which decides where the keyboard goes: a name typed into
// "Move Selection to:" with Return, then Delete, with or without a click on
// a drawing between; clicks on every part of a name's text; and how a
// selected name and a selected drawing look on the screen.

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QWindow>
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/drawstore/ztstore/Drawing.h"
#include "platform/drawstore/ztstore/DrawingList.h"
#include "platform/drawstore/ztstore/DrawingListUtils.h"
#include "platform/drawstore/ztstore/DrawingProvider.h"
#include "platform/drawstore/ztstore/RefDrawing.h"
#include "platform/krvlib/KRVFile.h"
#include "platform/krvlib/KRVScriptedUIServices.h"
#include "platform/panelkit/GraphicCanvasView_qt.h"
#include "platform/panelkit/KRVAppTestHarness_qt.h"
#include "platform/panelkit/KRVMainFrame_qt.h"
#include "platform/pgfvui/DisplaySeqDraw.h"
#include "platform/pgfvui/MFCZtWindow_qt.h"
#include "platform/pgfvui/SeqBrowserCanvas_PBC.h"
#include "platform/rasterkit/AlignedImage.h"
#include "platform/rasterkit/KRVPixmap.h"
#include "scan/folvane/FVApp_qt.h"
#include "scan/folvane/FVBrowserInfoForm_qt.h"
#include "scan/folvane/FVPrefs.h"
#include "scan/folvane/FVSeqBrowserWindow_qt.h"
#include "scan/folvane/tests/RingLevels.h"
#include "tests/fixtures/HarnessHand.h"
#include "tests/fixtures/PlacedWindows.h"
#include "tests/fixtures/ScratchFolder.h"
#include "tests/fixtures/WaitUntil.h"
#include "tests/fixtures/WindowManager.h"
#include "tests/fixtures/XTestInput.h"

namespace browser_hand {

// The selection colour of the browser's marks, and whether a pixel is it.
bool selection_blue(QRgb p) {
    return qBlue(p) > 180 && qRed(p) < 80 && qGreen(p) < 140;
}

class BrowserHandUnderWindowManager : public ::testing::Test {
  protected:
    void SetUp() override {
        if (const std::string lacking = harness_hand::lacking(wm, &hand); !lacking.empty()) {
            GTEST_SKIP() << lacking;
        }
        ASSERT_TRUE(harness.start(app));
        dynamic_cast<FVPrefs*>(app.inq_preferences())->set_auto_save(false);
        // Level B: B 10, B 20, ... B 60, opened as File > Open opens it.
        ASSERT_TRUE(
            ring_levels::make_level(harness, app, level, "B", ring_levels::numbered(10, 6, 10)));

        window = app.inq_browser_window();
        view = ring_levels::show_browser(app, QRect(40, 60, 1200, 700));
        ASSERT_NE(view, nullptr);
        KRVMainFrame* main = app.inq_main_frame();
        ASSERT_TRUE(comes([&] {
            return framed(main) && QApplication::activeWindow() == main &&
                   wm.active_title() == main->windowTitle().toStdString();
        })) << "the main frame never came up with the keyboard";
        ASSERT_TRUE(placed_windows::settled(main));
    }
    void TearDown() override {
        if (app.inq_document() != nullptr) {
            app.close_document("Closing");
        }
    }

    bool comes(const std::function<bool()>& done) { return harness_hand::comes(harness, done); }

    // A canvas point of the browser on the screen.
    QPoint on_screen(const Vector2& p) const {
        return view->viewport()->mapToGlobal(view->canvas2widget(p).toPoint());
    }
    QPoint on_image(int pos) const {
        const KRVRectangle cell = window->inq_browser_canvas()->inq_cell(pos);
        return on_screen(cell.inq_origin() + Vector2(cell.inq_width() / 2, cell.inq_height() / 2));
    }
    // A click of the hand at a point of the browser, once it has taken it.
    bool click_at(const QPoint& at, bool shift = false) {
        const ClicksTaken taken(view->viewport());
        return (!shift || hand.key("Shift_L", true)) && hand.click(at.x(), at.y()) &&
               (!shift || hand.key("Shift_L", false)) && comes([&] { return taken.count() == 1; });
    }
    std::pair<int, int> selection() const {
        return {app.inq_selection_start(), app.inq_selection_end()};
    }
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (int pos = 0; pos < app.inq_drawings()->size(); ++pos) {
            out.push_back(
                DrawingProvider::inq_header(app.inq_drawings()->inq_id(pos))->inq_name().str());
        }
        return out;
    }
    // The browser as the screen shows it, and a canvas point in it.
    QImage shown() const { return view->viewport()->grab().toImage(); }
    QPoint in_shown(const Vector2& p) const { return view->canvas2widget(p).toPoint(); }

    xtestinput::Input hand;
    window_manager::Display wm;
    ScratchFolder home;
    ScopedEnv env{"CELVAN_HOME", home.path().c_str()};
    ScratchFolder folder;
    const std::string level = folder / "b.lvl";
    KRVAppTestHarness harness;
    FVApp app;
    FVSeqBrowserWindow* window = nullptr;
    GraphicCanvasView* view = nullptr;
};

}  // namespace browser_hand

using browser_hand::BrowserHandUnderWindowManager;

// Two drawings Shift-clicked, "b 40" typed into "Move Selection to:" and
// Return: they move after B 40. The first Delete after that asks to delete
// what is selected, whether a drawing was clicked first or not.
TEST_F(BrowserHandUnderWindowManager, TheFirstDeleteAfterAMoveByNameAsks) {
    struct Case {
        const char* what;
        int clicked;  // -1: none; the moved drawings stay selected
        std::pair<int, int> deleting;
    };
    const Case cases[] = {{"a drawing clicked after the move", 5, {5, 6}},
                          {"Delete straight after Return", -1, {3, 5}}};
    const std::vector<std::string> before = names();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(click_at(on_image(0)));
        ASSERT_TRUE(click_at(on_image(1), true));
        ASSERT_TRUE(comes([&] { return selection() == std::make_pair(0, 2); }));
        const int first = app.inq_drawings()->inq_id(0);
        const int second = app.inq_drawings()->inq_id(1);

        QLineEdit* field = window->inq_form()->inq_field(2214);
        ASSERT_TRUE(field->isEnabled());
        ASSERT_TRUE(harness_hand::click(harness, hand, field));
        ASSERT_TRUE(comes([&] { return QApplication::focusWidget() == field; }));
        ASSERT_TRUE(harness_hand::control(hand, "a"));
        for (const char* key : {"b", "space", "4", "0"}) {
            ASSERT_TRUE(hand.tap(key));
        }
        ASSERT_TRUE(comes([&] { return field->text() == QStringLiteral("b 40"); }));
        ASSERT_TRUE(hand.tap("Return"));
        // Before B 50, whose place is the fourth once they are out.
        ASSERT_TRUE(comes([&] { return app.inq_drawings()->index_of(first) == 3; }))
            << "the drawings did not move";
        EXPECT_EQ(app.inq_drawings()->index_of(second), 4);
        EXPECT_EQ(selection(), std::make_pair(3, 5));
        // The names stay in their places.
        EXPECT_EQ(names(), before);

        if (c.clicked >= 0) {
            ASSERT_TRUE(click_at(on_image(c.clicked)));
        }
        ASSERT_TRUE(comes([&] { return selection() == c.deleting; }));
        const std::size_t asked = harness.ui().inq_questions().size();
        harness.ui().queue_alert_answer(0);  // Cancel
        ASSERT_TRUE(hand.tap("Delete"));
        ASSERT_TRUE(comes([&] { return harness.ui().inq_questions().size() == asked + 1; }))
            << "the first Delete was not taken";
        EXPECT_EQ(harness.ui().inq_questions().back().title.str(), "Delete Drawings");
        EXPECT_EQ(app.inq_drawings()->size(), 6);
        // The level as it was, for the next case.
        harness.ui().queue_alert_answer(0);  // Don't save
        ASSERT_TRUE(app.close_document("Closing"));
        app.open_document_file(KRVString(level));
        ASSERT_NE(app.inq_drawings(), nullptr);
    }
}

// A click anywhere on a name's text, its highest dark pixel to its lowest,
// selects the name; a click on the picture selects the drawing. A selected
// name is written on the selection colour and its picture keeps its grey
// frame; a selected drawing's picture is framed in that colour and its name
// stays black on white.
TEST_F(BrowserHandUnderWindowManager, AClickOnANamesTextSelectsTheNameAndEachSelectionLooksItsOwn) {
    SeqBrowserCanvas_PBC* canvas = window->inq_browser_canvas();
    const int pos = 2;
    const DisplaySeqDraw* thumb = canvas->inq_thumbnail(pos);
    ASSERT_NE(thumb, nullptr);
    const KRVRectangle box = thumb->inq_box();
    const KRVRectangle name_box = thumb->inq_name_box();

    // The name's dark pixels, with nothing selected there.
    ASSERT_TRUE(click_at(on_image(0)));
    ASSERT_TRUE(comes([&] { return selection() == std::make_pair(0, 1); }));
    QImage image = shown();
    const QPoint name_top_left = in_shown(name_box.inq_top_left());
    const QPoint name_bottom_right = in_shown(name_box.inq_bottom_right());
    std::vector<QPoint> text;
    for (int y = name_top_left.y(); y <= name_bottom_right.y(); ++y) {
        for (int x = name_top_left.x() + 1; x < name_bottom_right.x(); ++x) {
            if (qGray(image.pixel(x, y)) < 100) {
                text.push_back(QPoint(x, y));
            }
        }
    }
    ASSERT_FALSE(text.empty()) << "no name written under the picture";
    const auto [top, bottom] = std::minmax_element(
        text.begin(), text.end(), [](const QPoint& a, const QPoint& b) { return a.y() < b.y(); });
    const QPoint middle = text[text.size() / 2];

    struct Case {
        const char* what;
        QPoint at;  // in the browser's view
        bool names;
    };
    const Case cases[] = {
        {"the name's highest pixel", *top, true},
        {"the picture", in_shown(box.inq_centre()), false},
        {"the middle of the name", middle, true},
        {"the picture again", in_shown(box.inq_centre()), false},
        {"the name's lowest pixel", *bottom, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(click_at(view->viewport()->mapToGlobal(c.at)));
        ASSERT_TRUE(comes([&] {
            return selection() == std::make_pair(pos, pos + 1) &&
                   app.inq_names_selected() == c.names && app.inq_images_selected() == !c.names;
        })) << "names selected: "
            << app.inq_names_selected();

        // What the screen shows: the name line's middle, left of the text
        // (white paper or the selection colour), and the picture's frame.
        ASSERT_TRUE(comes([&] {
            image = shown();
            const QPoint name_ground =
                in_shown(Vector2(name_box.inq_left() + 1, name_box.inq_centre().y));
            const QPoint frame = in_shown(Vector2(box.inq_centre().x, box.inq_top()));
            return browser_hand::selection_blue(image.pixel(name_ground)) == c.names &&
                   browser_hand::selection_blue(image.pixel(frame)) == !c.names;
        })) << "the marks do not say what is selected";
    }
}
