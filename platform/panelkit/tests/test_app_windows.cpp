// Windows: MDI child frames, their state, main-window notices, layouts and
// screenshots.

#include <gtest/gtest.h>

#include <QImage>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <filesystem>
#include <fstream>

#include "AppTestFixtures.h"
#include "platform/krvlib/KRVDefaults.h"
#include "platform/panelkit/DisplayGraphic.h"
#include "platform/panelkit/GraphicCanvasPainter_PBC.h"
#include "platform/panelkit/GraphicCanvasView_qt.h"
#include "platform/panelkit/GraphicCanvas_qt.h"
#include "platform/panelkit/GraphicWindow.h"
#include "platform/panelkit/KRVCreateCursor.h"
#include "platform/panelkit/KRVMDIWindow_qt.h"
#include "platform/panelkit/KRVMainFrame_qt.h"
#include "platform/panelkit/KRVWindowManager.h"
#include "platform/panelkit/KRVWindowStyle.h"

using namespace apptest;

namespace {

// Drives windows together with the Qt frames that show them as MDI children of the main frame.
// Tests act on the KRVWindow side and read the result from the frame widget, or act on the frame
// and read the window's state and notices. Qt delivers part of this through its event queue, so
// process_events comes between an action and checks that depend on it. Further tests cover
// destruction in either order, screenshots of frames and canvases, and layouts stored in numbered
// slots and read back from a file.
constexpr unsigned int visible_child = krv_ws_child | krv_ws_visible | krv_ws_overlappedwindow;

// Records the notices a window gets.
class NoticeWindow : public KRVWindow {
  public:
    // The base class handles the change first and the notice is logged afterwards, so an entry
    // means that the handling is done.
    void became_main() override {
        KRVWindow::became_main();
        log.push_back("became_main");
    }
    void resigned_main() override {
        KRVWindow::resigned_main();
        log.push_back("resigned_main");
    }
    // Logged before the base class acts, so the request stands in the log ahead of anything that
    // the closing itself sets off.
    void close_requested() override {
        log.push_back("close_requested");
        KRVWindow::close_requested();
    }
    std::vector<std::string> log;
};

// The frame is made with new and the tests never delete it: it goes with its window or with the
// main frame, whichever is destroyed first. The default rectangle is empty, which asks for no
// particular place.
KRVMDIWindow* make_frame(KRVWindow* window, const char* title, unsigned int style = visible_child,
                         const KRVRectangle& rect = KRVRectangle()) {
    auto* frame = new KRVMDIWindow;
    frame->Create(window, title, style, rect);
    return frame;
}

// Holds the canvas as a member and hands it to the base class through get_canvas, so GraphicWindow
// can work on a canvas it does not store.
class CanvasWindow : public GraphicWindow {
  public:
    GraphicCanvas* get_canvas() override { return &canvas; }
    GraphicCanvas canvas;
};

// A window whose frame shows its canvas, as the drawing windows build
// theirs.
class CanvasFrame : public KRVMDIWindow {
  public:
    // The window is only borrowed. Its canvas supplies the view, so the window has to exist before
    // Create is called.
    explicit CanvasFrame(CanvasWindow* window) : m_window(window) {}

  protected:
    // The canvas makes the view and the frame takes it as its client; both then refer to the same
    // widget.
    void create_client() override { set_client(m_window->canvas.create_view()); }

  private:
    CanvasWindow* m_window;
};

// Its 1000 by 1000 box is larger than the 300 by 200 frame used below, so red also covers the
// centre of the view.
class FilledBox : public DisplayGraphic {
  public:
    FilledBox() : DisplayGraphic(BoundingBox(Vector2(0, 0), Vector2(1000, 1000))) {}
    void draw_self(GraphicCanvasPainter_PBC* painter, KRVDrawState) override {
        painter->setrgbcolor(1, 0, 0);
        painter->rectfill(0, 0, 1000, 1000);
    }
};

}  // namespace

TEST_F(AppTest, ChildWindowIsAnMdiChildOfTheMainFrameAndItsCloseBoxHidesIt) {
    NoticeWindow window;
    KRVMDIWindow* frame = make_frame(&window, "Scene Graph");
    EXPECT_EQ(frame->mdiArea(), app->inq_mdi_area());
    EXPECT_TRUE(window.inq_is_visible());
    // The trailing [*] is Qt's placeholder for the modified mark; Qt shows it only while the
    // window is flagged as modified.
    EXPECT_EQ(frame->windowTitle(), "Scene Graph[*]");
    harness->process_events();
    // Forgets the notices from creating and activating the window, so the comparison below sees
    // only what closing sends.
    window.log.clear();
    frame->close();
    harness->process_events();
    EXPECT_FALSE(window.inq_is_visible());
    EXPECT_EQ(window.inq_frame_widget(), frame);  // hidden, not destroyed
    EXPECT_EQ(window.log, std::vector<std::string>{"close_requested"});
    // Reopening works on the same frame, which is why the close box must hide it and not destroy
    // it.
    window.order_to_front();
    EXPECT_TRUE(window.inq_is_visible());
    EXPECT_TRUE(app->inq_mdi_area()->subWindowList().contains(frame));
}

TEST_F(AppTest, AFrameMadeWithoutTheVisibleStyleStaysHidden) {
    KRVWindow window;
    // The same style as visible_child less krv_ws_visible; the frame exists, but stays hidden
    // until the window is ordered to the front.
    make_frame(&window, "Palette", krv_ws_child | krv_ws_overlappedwindow);
    EXPECT_FALSE(window.inq_is_visible());
    window.make_key_and_order_to_front();
    EXPECT_TRUE(window.inq_is_visible());
}

TEST_F(AppTest, FramesAreYUpRectanglesInTheMainFramesClientArea) {
    // Gives the area a definite size, larger than the rectangles below. The events are processed
    // before the height is read, so the layout has settled by then.
    app->inq_main_frame()->resize(900, 700);
    harness->process_events();
    // Needed to turn Qt's downward y round. QRect::bottom() is the last row inside the rectangle,
    // hence the + 1 below: for a bottom of 120 the lower edge lies at area_height - 120.
    const int area_height = app->inq_mdi_area()->viewport()->height();
    KRVWindow window;
    KRVMDIWindow* frame = make_frame(&window, "Sheet");
    struct Case {
        double left, bottom, width, height;
    };
    for (const Case& c : {Case{0, 0, 300, 200}, Case{50, 120, 250, 180}, Case{10, 300, 400, 100}}) {
        const KRVRectangle r(Vector2(c.left, c.bottom), c.width, c.height);
        window.set_frame_and_display(r, true);
        EXPECT_EQ(window.inq_frame(), r) << c.left << "," << c.bottom;
        // y grows upward: the bottom of the rectangle is measured from the
        // bottom of the area.
        EXPECT_EQ(frame->geometry().bottom() + 1, area_height - static_cast<int>(c.bottom));
        EXPECT_EQ(frame->geometry().left(), static_cast<int>(c.left));
    }
    // An empty rectangle leaves the frame where it is.
    const KRVRectangle before = window.inq_frame();
    window.set_frame_and_display(KRVRectangle(), false);
    EXPECT_EQ(window.inq_frame(), before);
}

TEST_F(AppTest, TitleEditedMarkMessageAndIconizingReachTheFrame) {
    KRVWindow window;
    KRVMDIWindow* frame = make_frame(&window, "Untitled");
    // A [*] typed by the user is doubled, because Qt shows [*][*] as a literal [*]; only the one
    // added at the end is the modified mark. The window itself keeps the title as given.
    window.set_title(KRVString("walk [*] take"));
    EXPECT_EQ(frame->windowTitle(), "walk [*][*] take[*]");
    EXPECT_EQ(window.inq_title(), "walk [*] take");
    window.set_document_edited(true);
    EXPECT_TRUE(frame->isWindowModified());
    EXPECT_TRUE(window.inq_document_edited());
    window.set_message(KRVString("Rendering"));
    EXPECT_EQ(frame->inq_message_text(), "Rendering");
    // The label is found by its object name. isHidden() tells whether the label itself was hidden,
    // while isVisible() would also depend on its parents being shown.
    EXPECT_FALSE(frame->findChild<QLabel*>("message")->isHidden());
    // An empty message hides the label instead of leaving a blank one.
    window.set_message(KRVString());
    EXPECT_TRUE(frame->findChild<QLabel*>("message")->isHidden());
    window.iconize();
    EXPECT_TRUE(window.inq_is_iconized());
    window.deiconize();
    EXPECT_FALSE(window.inq_is_iconized());
}

TEST_F(AppTest, ActivatingAChildMakesItTheMainWindow) {
    NoticeWindow a;
    NoticeWindow b;
    make_frame(&a, "A");
    make_frame(&b, "B");
    // Makes a the main window first, so that activating b has a window to take the role from.
    a.make_key_and_order_to_front();
    harness->process_events();
    a.log.clear();
    b.log.clear();
    b.make_key_and_order_to_front();
    harness->process_events();
    EXPECT_EQ(KRVWindow_PBC::inq_main_window(), &b);
    // Whole logs are compared, so a repeated or extra notice fails as well as a missing one.
    EXPECT_EQ(a.log, std::vector<std::string>{"resigned_main"});
    EXPECT_EQ(b.log, std::vector<std::string>{"became_main"});
    // Activating through the MDI area (the user's click) does the same.
    app->inq_mdi_area()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(a.inq_frame_widget()));
    harness->process_events();
    EXPECT_EQ(KRVWindow_PBC::inq_main_window(), &a);
    EXPECT_TRUE(a.inq_is_main());
    EXPECT_FALSE(b.inq_is_main());
}

TEST_F(AppTest, WindowsAndFramesMayGoInEitherOrder) {
    auto window = std::make_unique<KRVWindow>();
    // QPointer turns null by itself when the frame is deleted, so it can be tested without
    // touching a dead object.
    QPointer<KRVMDIWindow> frame = make_frame(window.get(), "Gone first");
    window.reset();
    // Lets a deletion that was put off to the event queue take place before the checks.
    harness->process_events();
    EXPECT_TRUE(frame.isNull());
    EXPECT_TRUE(app->inq_mdi_area()->subWindowList().isEmpty());

    KRVWindow survivor;
    make_frame(&survivor, "Outlives its frame");
    survivor.set_title(KRVString("Kept"));
    app.reset();  // the main frame and its children go
    // The window must drop its pointer to the destroyed frame. From here on title and visibility
    // come from the window's own state, and order_out must cope without a frame.
    EXPECT_EQ(survivor.inq_frame_widget(), nullptr);
    EXPECT_EQ(survivor.inq_title(), "Kept");
    survivor.order_out();
    EXPECT_FALSE(survivor.inq_is_visible());
}

// Uses TEST and not the AppTest fixture: no frame is made, so each setter has to be answered from
// what the window itself stores.
TEST(WindowWithoutFrameTest, KeepsItsStateAsAPortableWindow) {
    KRVWindow window;
    const KRVRectangle r(Vector2(5, 6), 70, 80);
    window.set_frame_and_display(r, false);
    window.set_title(KRVString("Print"));
    window.set_document_edited(true);
    window.order_to_front();
    EXPECT_EQ(window.inq_frame(), r);
    EXPECT_TRUE(window.inq_is_visible());
    window.iconize();
    EXPECT_TRUE(window.inq_is_iconized());
    window.order_out();
    EXPECT_FALSE(window.inq_is_visible());
    EXPECT_TRUE(window.inq_document_edited());
}

TEST_F(AppTest, GrabbingAWindowSavesANonEmptyPng) {
    KRVWindow window;
    make_frame(&window, "Shot", visible_child, KRVRectangle(Vector2(0, 0), 320, 240));
    window.set_message(KRVString("Ready"));
    harness->process_events();
    AppScratchFolder folder;
    // Covers both forms of save_screenshot, the one given a window and the one given the main
    // frame widget.
    for (const std::string& name : {std::string("window.png"), std::string("main.png")}) {
        const std::string path = folder.file(name);
        const bool saved =
            name == "window.png"
                ? KRVAppTestHarness::save_screenshot(&window, KRVString(path))
                : KRVAppTestHarness::save_screenshot(app->inq_main_frame(), KRVString(path));
        ASSERT_TRUE(saved) << name;
        EXPECT_GT(std::filesystem::file_size(path), 0u);
        const QImage image(QString::fromStdString(path));
        ASSERT_FALSE(image.isNull()) << name;
        EXPECT_GT(image.width(), 0);
    }
    const QImage shot(QString::fromStdString(folder.file("window.png")));
    // The picture takes in the whole frame widget, not just its client, pixel for pixel.
    EXPECT_EQ(shot.size(), window.inq_frame_widget()->size());
    // Without a frame there is nothing to grab, and the call must report false.
    KRVWindow frameless;
    EXPECT_FALSE(KRVAppTestHarness::save_screenshot(&frameless, KRVString(folder.file("x.png"))));
}

TEST_F(AppTest, GraphicWindowUpdatesItsCanvasAndSetsItsCursor) {
    CanvasWindow window;
    window.canvas.initialize(&window);
    window.canvas.need_redraw();
    EXPECT_TRUE(window.canvas.inq_needs_redraw());
    // Called through the base class to show that the override is the one reached.
    GraphicWindow* base = &window;
    EXPECT_EQ(base->get_canvas(), &window.canvas);
    window.set_crosshair_cursor(true);
    // The crosshair is expected to be cursor 7, and switching it off must leave the canvas with a
    // different one.
    EXPECT_EQ(window.canvas.inq_cursor(), KRVCreateCursor::inq_cursor(7));
    window.set_crosshair_cursor(false);
    EXPECT_NE(window.canvas.inq_cursor(), KRVCreateCursor::inq_cursor(7));
}

TEST_F(AppTest, AWindowsFrameShowsItsCanvasAndGrabsWhatTheCanvasDraws) {
    CanvasWindow window;
    window.canvas.initialize(&window);
    window.canvas.add_graphic(new FilledBox);
    auto* frame = new CanvasFrame(&window);
    frame->Create(&window, "Drawing Window", visible_child, KRVRectangle(Vector2(0, 0), 300, 200));
    harness->process_events();
    EXPECT_EQ(window.canvas.inq_window(), &window);
    // The view exists only once Create has had the frame build its client, so this is checked
    // before anything uses it.
    ASSERT_NE(window.canvas.inq_view(), nullptr);
    EXPECT_EQ(frame->inq_client(), window.canvas.inq_view());
    AppScratchFolder folder;
    const std::string path = folder.file("drawing.png");
    ASSERT_TRUE(KRVAppTestHarness::save_screenshot(&window, KRVString(path)));
    const QImage shot(QString::fromStdString(path));
    // Turns the centre of the client into a pixel of the screenshot. The client's geometry is
    // relative to the frame's inner widget, and that widget's to the frame, so the offsets add up:
    // a centre of (146, 80) in a widget at (4, 30) is pixel (150, 110).
    const QPoint centre =
        frame->inq_client()->geometry().center() + frame->widget()->geometry().topLeft();
    EXPECT_EQ(shot.pixelColor(centre), QColor(255, 0, 0));
}

TEST_F(AppTest, LayoutsStoreRestoreAndSurviveTheProgram) {
    KRVDefaults::set_app_name("LayoutTester");
    KRVWindowManager* manager = KRVWindowManager::inq_sys_manager();
    // Clears both the layouts in memory and the file, so that slots left from an earlier run
    // cannot satisfy the checks.
    manager->forget_layouts();
    std::filesystem::remove(KRVWindowManager::inq_layouts_path().str());
    KRVWindow sheet;
    KRVWindow graph;
    // Registered like the others but given no layout name; the lookup with an empty name further
    // down must find nothing for it.
    KRVWindow unnamed;
    make_frame(&sheet, "XSheet");
    make_frame(&graph, "Scene Graph");
    make_frame(&unnamed, "Other");
    sheet.set_layout_name(KRVString("XSheet"));
    graph.set_layout_name(KRVString("Scene Graph"));
    for (KRVWindow* w : {&sheet, &graph, &unnamed}) {
        w->register_with_layout_manager();
    }
    const KRVRectangle sheet_frame(Vector2(10, 20), 300, 200);
    const KRVRectangle graph_frame(Vector2(320, 40), 250, 150);
    sheet.set_frame_and_display(sheet_frame, false);
    graph.set_frame_and_display(graph_frame, false);
    // Hidden before storing, so the slot has to record visibility as well as the rectangle.
    graph.order_out();
    manager->store_layouts(2);
    ASSERT_TRUE(manager->save_layouts());

    // Everything moves, then the slot puts it back.
    sheet.set_frame_and_display(KRVRectangle(Vector2(0, 0), 100, 100), false);
    graph.order_to_front();
    manager->forget_layouts();  // read back from the file
    // The memory was emptied just before, so success here shows that the slot came from the file.
    ASSERT_TRUE(manager->restore_layouts(2));
    EXPECT_EQ(sheet.inq_frame(), sheet_frame);
    EXPECT_TRUE(sheet.inq_is_visible());
    EXPECT_FALSE(graph.inq_is_visible());
    // Nothing was stored in slot 7, so restoring it must report failure.
    EXPECT_FALSE(manager->restore_layouts(7));
    KRVWindowManager::Placement p;
    EXPECT_FALSE(manager->inq_placement(2, KRVString(""), p));
    ASSERT_TRUE(manager->inq_placement(2, KRVString("Scene Graph"), p));
    // The hidden window's rectangle is kept too, not only the fact that it was hidden.
    EXPECT_EQ(p.frame, graph_frame);

    // Damaged lines in the file are skipped, the rest still reads.
    {
        std::ofstream out(KRVWindowManager::inq_layouts_path().str(), std::ios::app);
        // The first line holds no numbers, the second has one number fewer than the third, and the
        // third ends without a name. They start with 3 and 4, the slots that must still be unknown
        // below.
        out << "garbage line\n3 1 0 0 10\n4 1 0 0 10 10\n";
    }
    // Forces the file to be read again; otherwise the layouts already in memory would answer and
    // the damaged lines would go untested.
    manager->forget_layouts();
    EXPECT_TRUE(manager->inq_placement(2, KRVString("XSheet"), p));
    EXPECT_FALSE(manager->restore_layouts(3));
    EXPECT_FALSE(manager->restore_layouts(4));
}
