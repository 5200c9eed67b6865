// The scene-graph window on a real display: output <- transform <- card,
// grabbed from the screen, shows red wire pixels between the boxes.

#include <gtest/gtest.h>

#include <cstdlib>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QColor>
#include <QImage>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPixmap>
#include <QTabBar>
#include <algorithm>
#include <vector>

#include "app/OrvaneApp_qt.h"
#include "app/UIKRVScene.h"
#include "compositor/core/CNode.h"
#include "compositor/ui/DisplayCNode.h"
#include "compositor/ui/GraphPrintLayout.h"
#include "compositor/ui/NodePanelFrame_qt.h"
#include "compositor/ui/RepositoryWindow.h"
#include "compositor/ui/SceneGraphDialogBar_qt.h"
#include "compositor/ui/SceneGraphFrame_qt.h"
#include "compositor/ui/SceneGraphWindow.h"
#include "compositor/ui/tests/SceneGraphTestSupport.h"
#include "platform/panelkit/GraphicCanvasView_qt.h"
#include "platform/panelkit/KRVAppTestHarness_qt.h"
#include "platform/panelkit/KRVMDIWindow_qt.h"
#include "platform/panelkit/KRVToolBar_qt.h"

namespace {

bool reddish(const QColor& c) {
    return c.red() > 200 && c.green() < 80 && c.blue() < 80;
}

bool blue(const QColor& c) {
    return c.blue() > 200 && c.red() < 80 && c.green() < 80;
}

// A left click at a widget point, through the events a real one sends.
void click(QWidget* widget, const QPoint& at) {
    const QPointF local(at);
    const QPointF global(widget->mapToGlobal(at));
    QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(widget, &release);
}

}  // namespace

TEST(SceneGraphWindowOnScreen, WiresShowRedBetweenTheBoxes) {
    KRVAppTestHarness harness;
    OrvaneApp app;
    ASSERT_TRUE(harness.start(app));
    app.new_scene();
    UIKRVScene* ui = app.inq_current_ui_scene();
    SceneGraphWindow* window = ui->inq_graph_window();
    CNodeGraph* graph = window->inq_graph();
    CNode* root = graph->inq_root_node();
    // The new scene's camera gives way to a transform fed by a card.
    // The wires go here, not through the window's editor, which takes their
    // shapes off the canvas first: the window lets the graph go meanwhile.
    window->uninstall_graph();
    for (KRVObject* c : root->inq_in_connections_list()) {
        graph->delete_connection(static_cast<CNodeConnection*>(c), true);
    }
    root->set_position(Vector2(0, -40));
    auto* transform = make_node<CNodeTransform>(graph, Vector2(0, -120));
    auto* card = make_node<CNodeScreen>(graph, Vector2(0, -200));
    graph->make_connection(output_of(transform), input_of(root), true);
    graph->make_connection(output_of(card), input_of(transform), true);
    window->install_graph(ui);
    auto* frame = qobject_cast<KRVMDIWindow*>(window->inq_frame_widget());
    ASSERT_NE(frame, nullptr);
    frame->resize(420, 420);
    window->clear_zoom(true);
    harness.process_events();
    harness.run_idle_pass();

    auto* view = frame->inq_client()->findChild<GraphicCanvasView*>();
    ASSERT_NE(view, nullptr);
    const QImage image = view->viewport()->grab().toImage();
    // Down the middle between the card's top and the transform's bottom.
    const double top = transform->inq_position().y - transform->inq_height() / 2 - 8;
    const double bottom = card->inq_position().y + card->inq_height() / 2 + 8;
    ASSERT_GT(top, bottom);
    int red = 0;
    for (double y = bottom + 2; y < top - 2; y += 1) {
        const QPointF at = view->canvas2widget(Vector2(0, y));
        ASSERT_GE(at.y(), 0) << "the wire is not in view";
        ASSERT_LT(at.y(), image.height()) << "the wire is not in view";
        for (int dx = -1; dx <= 1; ++dx) {
            if (reddish(
                    image.pixelColor(static_cast<int>(at.x()) + dx, static_cast<int>(at.y())))) {
                ++red;
                break;
            }
        }
    }
    EXPECT_GT(red, 10);
    // And none beside the wire.
    const QPointF beside = view->canvas2widget(Vector2(60, (top + bottom) / 2));
    EXPECT_FALSE(
        reddish(image.pixelColor(static_cast<int>(beside.x()), static_cast<int>(beside.y()))));
    app.terminated();
}

namespace {

// The middle of a channel's band, in canvas units.
Vector2 channel_point(CNodeChannel* channel) {
    return BoundingBox(channel->inq_border_rect()).inq_rectangle().inq_centre() +
           channel->inq_node()->inq_position();
}

// Reddish pixels on the x = 0 line of the view between two canvas heights.
int red_between(GraphicCanvasView* view, double bottom, double top) {
    const QImage image = view->viewport()->grab().toImage();
    int red = 0;
    for (double y = bottom; y < top; y += 1) {
        const QPointF at = view->canvas2widget(Vector2(0, y));
        for (int dx = -1; dx <= 1; ++dx) {
            if (reddish(
                    image.pixelColor(static_cast<int>(at.x()) + dx, static_cast<int>(at.y())))) {
                ++red;
                break;
            }
        }
    }
    return red;
}

}  // namespace

TEST(SceneGraphWindowOnScreen, ARefusedWireSaysWhyAndTheCutterBandCutsWhatLiesInside) {
    KRVAppTestHarness harness;
    OrvaneApp app;
    ASSERT_TRUE(harness.start(app));
    app.new_scene();
    UIKRVScene* ui = app.inq_current_ui_scene();
    SceneGraphWindow* window = ui->inq_graph_window();
    CNodeGraph* graph = window->inq_graph();
    CNode* root = graph->inq_root_node();
    // The wires go here, not through the window's editor, which takes their
    // shapes off the canvas first: the window lets the graph go meanwhile.
    window->uninstall_graph();
    for (KRVObject* c : root->inq_in_connections_list()) {
        graph->delete_connection(static_cast<CNodeConnection*>(c), true);
    }
    // card -> lower -> upper -> output, one above the other on x = 0.
    root->set_position(Vector2(0, -40));
    auto* upper = make_node<CNodeTransform>(graph, Vector2(0, -120));
    auto* lower = make_node<CNodeTransform>(graph, Vector2(0, -200));
    auto* card = make_node<CNodeScreen>(graph, Vector2(0, -280));
    graph->make_connection(output_of(upper), input_of(root), true);
    graph->make_connection(output_of(lower), input_of(upper), true);
    graph->make_connection(output_of(card), input_of(lower), true);
    window->install_graph(ui);
    SceneGraphFrame* frame = window->inq_scene_graph_frame();
    ASSERT_NE(frame, nullptr);
    frame->resize(520, 620);
    window->clear_zoom(true);
    window->make_key_and_order_to_front();
    harness.process_events();
    harness.run_idle_pass();
    GraphicCanvasView* view = frame->inq_view();
    auto* label = frame->findChild<QLabel*>("message");
    ASSERT_NE(label, nullptr);
    ASSERT_GT(view->canvas2widget(card->inq_position()).y(), 0) << "the graph is not in view";
    ASSERT_LT(view->canvas2widget(card->inq_position()).y(), view->viewport()->height())
        << "the graph is not in view";
    const int nodes = graph->inq_nodes_list()->count();

    struct Refusal {
        const char* name;
        CNodeChannel* from;
        CNodeChannel* to;
        const char* reason;
    };
    const Refusal refusals[] = {
        {"output onto output", output_of(card), output_of(upper),
         "An output can not be connected to another output."},
        {"a loop", output_of(upper), input_of(lower), "No loops allowed."},
    };
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.name);
        harness.drag(view, channel_point(r.from), channel_point(r.to));
        harness.process_events();
        EXPECT_EQ(input_of(lower)->inq_n_connections(), 1);
        EXPECT_EQ(input_of(upper)->inq_n_connections(), 1);
        EXPECT_EQ(output_of(card)->inq_n_connections(), 1);
        EXPECT_EQ(graph->inq_nodes_list()->count(), nodes);
        // The reason stands in the window's status line after the release,
        // and stays while the pointer moves on over empty canvas.
        harness.move_to(view, Vector2(180, -160));
        harness.process_events();
        EXPECT_EQ(frame->inq_message_text(), QString(r.reason));
        ASSERT_TRUE(label->isVisible());
        const QImage text = label->grab().toImage();
        int dark = 0;
        for (int y = 0; y < text.height(); ++y) {
            for (int x = 0; x < text.width(); ++x) {
                dark += text.pixelColor(x, y).lightness() < 100 ? 1 : 0;
            }
        }
        EXPECT_GT(dark, 30) << "no text drawn in the status line";
    }
    const char* cache = std::getenv("XDG_CACHE_HOME");
    // Pictures to look at, beside the test's other scratch files.
    if (cache != nullptr) {
        KRVAppTestHarness::save_screenshot(frame, KRVString(cache) + "/graph-refused-wire.png");
    }

    // The cutter from the window's tool bar; a band drawn across the wire
    // card -> lower leaves it, a band round it (and only it) cuts it.
    QAction* cutter = KRVToolBar::inq_action(frame->inq_tool_bar(), 210);
    ASSERT_NE(cutter, nullptr);
    cutter->trigger();
    const double wire_bottom = card->inq_position().y + card->inq_height() / 2 + 8;
    const double wire_top = lower->inq_position().y - lower->inq_height() / 2 - 8;
    ASSERT_GT(wire_top, wire_bottom);
    const double middle = (wire_bottom + wire_top) / 2;
    const double upper_bottom = lower->inq_position().y + lower->inq_height() / 2 + 8;
    const double upper_top = upper->inq_position().y - upper->inq_height() / 2 - 8;
    EXPECT_GT(red_between(view, wire_bottom + 2, wire_top - 2), 5);
    EXPECT_GT(red_between(view, upper_bottom + 2, upper_top - 2), 5);
    harness.drag(view, Vector2(-70, middle + 3), Vector2(70, middle - 3));
    harness.process_events();
    harness.run_idle_pass();
    EXPECT_EQ(input_of(lower)->inq_n_connections(), 1);
    EXPECT_GT(red_between(view, wire_bottom + 2, wire_top - 2), 5);
    // From the card's middle to the lower transform's: the whole wire
    // between them, and nothing of the wire above.
    harness.drag(view, Vector2(-70, card->inq_position().y), Vector2(70, lower->inq_position().y));
    harness.process_events();
    harness.run_idle_pass();
    EXPECT_EQ(input_of(lower)->inq_n_connections(), 0);
    EXPECT_EQ(input_of(upper)->inq_n_connections(), 1);
    // On screen: the cut wire is gone, the other is still drawn.
    EXPECT_EQ(red_between(view, wire_bottom + 2, wire_top - 2), 0);
    EXPECT_GT(red_between(view, upper_bottom + 2, upper_top - 2), 5);
    if (cache != nullptr) {
        KRVAppTestHarness::save_screenshot(frame, KRVString(cache) + "/graph-wire-cut.png");
    }
    // One Undo (the menu's) brings it back.
    ASSERT_TRUE(harness.choose_menu_item(57643));
    harness.process_events();
    harness.run_idle_pass();
    EXPECT_EQ(input_of(lower)->inq_n_connections(), 1);
    app.terminated();
}

TEST(SceneGraphWindowOnScreen, PrintBordersShowBlueLinesUnderTheDrawnDialogBar) {
    KRVAppTestHarness harness;
    OrvaneApp app;
    ASSERT_TRUE(harness.start(app));
    app.new_scene();
    SceneGraphWindow* window = app.inq_current_ui_scene()->inq_graph_window();
    SceneGraphFrame* frame = window->inq_scene_graph_frame();
    ASSERT_NE(frame, nullptr);
    frame->resize(640, 520);
    window->clear_zoom(true);
    window->inq_dialog_bar()->control<QCheckBox>(SceneGraphDialogBar::print_borders_id)->click();
    ASSERT_TRUE(window->inq_print_borders());
    harness.process_events();
    harness.run_idle_pass();

    const QImage whole = frame->grab().toImage();
    const QRect bar = window->inq_dialog_bar()->geometry();
    ASSERT_GT(bar.height(), 10);
    ASSERT_TRUE(window->inq_dialog_bar()->isVisible());
    // The bar is drawn: its box label has dark pixels.
    const QImage bar_image = window->inq_dialog_bar()->grab().toImage();
    int dark = 0;
    for (int y = 0; y < bar_image.height(); ++y) {
        for (int x = 0; x < bar_image.width(); ++x) {
            dark += bar_image.pixelColor(x, y).lightness() < 80 ? 1 : 0;
        }
    }
    EXPECT_GT(dark, 20);
    EXPECT_GT(whole.width(), 0);

    // A vertical page border lies at x = W / 2 when it is in view.
    auto* view = frame->inq_view();
    const QImage image = view->viewport()->grab().toImage();
    const double border_x = GraphPrintLayout::inq_page_width() / 2;
    const KRVRectangle area = window->get_canvas()->inq_area();
    ASSERT_LT(area.inq_left(), border_x);
    ASSERT_GT(area.inq_right(), border_x);
    int blue_pixels = 0;
    for (int y = 0; y < image.height(); y += 4) {
        const QPointF at = view->canvas2widget(Vector2(border_x, 0));
        for (int dx = -1; dx <= 1; ++dx) {
            if (blue(image.pixelColor(static_cast<int>(at.x()) + dx, y))) {
                ++blue_pixels;
                break;
            }
        }
    }
    EXPECT_GT(blue_pixels, image.height() / 8);

    // Switched off, the line goes.
    window->inq_dialog_bar()->control<QCheckBox>(SceneGraphDialogBar::print_borders_id)->click();
    harness.process_events();
    harness.run_idle_pass();
    const QImage after = view->viewport()->grab().toImage();
    int still_blue = 0;
    for (int y = 0; y < after.height(); y += 4) {
        const QPointF at = view->canvas2widget(Vector2(border_x, 0));
        still_blue += blue(after.pixelColor(static_cast<int>(at.x()), y)) ? 1 : 0;
    }
    EXPECT_EQ(still_blue, 0);
    app.terminated();
}

TEST(NodePanelOnScreen, ShowsItsTabBarAndNodeBoxes) {
    KRVAppTestHarness harness;
    OrvaneApp app;
    ASSERT_TRUE(harness.start(app));
    RepositoryWindow* panel = RepositoryWindow::inq_repository_window();
    panel->make_key_and_order_to_front();
    NodePanelFrame* frame = panel->inq_panel_frame();
    ASSERT_NE(frame, nullptr);
    frame->resize(360, 420);
    harness.process_events();
    panel->rebuild();
    harness.process_events();
    harness.run_idle_pass();
    ASSERT_GT(panel->inq_shown(), 0);

    QTabBar* tabs = frame->inq_tabs();
    ASSERT_TRUE(tabs->isVisible());
    EXPECT_GT(tabs->count(), 1);
    EXPECT_GT(tabs->height(), 5);
    // The view shows boxes: more than one colour, and dark outline pixels.
    const QImage image = frame->inq_view()->viewport()->grab().toImage();
    ASSERT_GT(image.width(), 0);
    const QColor corner = image.pixelColor(0, 0);
    int differing = 0;
    for (int y = 0; y < image.height(); y += 2) {
        for (int x = 0; x < image.width(); x += 2) {
            differing += image.pixelColor(x, y) != corner ? 1 : 0;
        }
    }
    EXPECT_GT(differing, 100);
    app.terminated();
}

// Changing tab as a person does, by clicking it: each tab's first row of
// entries shows whole, with the panel's background above it.
TEST(NodePanelOnScreen, EveryTabShowsItsFirstRowWhole) {
    KRVAppTestHarness harness;
    OrvaneApp app;
    ASSERT_TRUE(harness.start(app));
    RepositoryWindow* panel = RepositoryWindow::inq_repository_window();
    panel->make_key_and_order_to_front();
    NodePanelFrame* frame = panel->inq_panel_frame();
    ASSERT_NE(frame, nullptr);
    frame->resize(300, 360);
    harness.process_events();
    harness.run_idle_pass();
    QTabBar* tabs = frame->inq_tabs();
    ASSERT_GT(tabs->count(), 1);
    GraphicCanvasView* view = frame->inq_view();
    // Back and forth over every tab, so that each follows another.
    std::vector<int> order;
    for (int i = 0; i < tabs->count(); ++i) {
        order.push_back(i);
    }
    for (int i = tabs->count() - 1; i >= 0; --i) {
        order.push_back(i);
    }
    for (int tab : order) {
        SCOPED_TRACE(tabs->tabText(tab).toStdString());
        click(tabs, tabs->tabRect(tab).center());
        harness.process_events();
        harness.run_idle_pass();
        ASSERT_EQ(tabs->currentIndex(), tab);
        if (panel->inq_shown() == 0) {
            continue;
        }
        const QImage image = view->viewport()->grab().toImage();
        ASSERT_GT(image.height(), 0);
        // The first entry sits in the top-left cell; the cell's margin, left
        // of its box, shows the panel's background.
        auto* first = dynamic_cast<DisplayCNode*>(panel->inq_canvas()->inq_first_graphic());
        ASSERT_NE(first, nullptr);
        const QPointF centre = view->canvas2widget(first->inq_node()->inq_position());
        const int cell_width = static_cast<int>(panel->inq_cell_width());
        const int cell_height = static_cast<int>(panel->inq_cell_height());
        ASSERT_GT(centre.y(), 0.0);
        ASSERT_LT(centre.y(), image.height());
        const QColor background = image.pixelColor(1, static_cast<int>(centre.y()));
        int first_ink = -1;
        for (int y = 0; y < std::min(image.height(), cell_height) && first_ink < 0; ++y) {
            for (int x = 5; x < std::min(image.width(), cell_width - 5); ++x) {
                if (image.pixelColor(x, y) != background) {
                    first_ink = y;
                    break;
                }
            }
        }
        // The box is there, and starts below the view's top edge.
        EXPECT_GT(first_ink, 0);
        if (tab == order.back()) {
            image.save(QString::fromStdString(::testing::TempDir() + "node_panel_tab.png"));
        }
    }
    app.terminated();
}
