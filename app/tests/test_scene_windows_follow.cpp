// The example scene opened in Orvane, its windows kept in step with one
// another as a user works: a node renamed in the sheet shows in the scene
// graph, a key's inspector comes forward, the window
// layouts and titles take in the drawing window, and a scene undone back
// to the state it was opened in is not marked changed.

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QWidget>
#include <chrono>
#include <functional>
#include <thread>

#include "DrawingWindowAppSupport.h"
#include "app/OrvaneColourPrefs.h"
#include "app/WindowFrames.h"
#include "app/WindowLayoutShotbox.h"
#include "compositor/affine/CNodeCamera.h"
#include "compositor/imagenodes/CNodeRasterImage.h"
#include "compositor/imagenodes/CNodeScreen.h"
#include "compositor/ui/AutoLayout.h"
#include "compositor/ui/DisplayCNode.h"
#include "compositor/ui/RepositoryWindow.h"
#include "compositor/ui/SceneGraphFrame_qt.h"
#include "compositor/ui/SceneGraphWindow.h"
#include "drawwindow/DWMoveEditGlyph.h"
#include "platform/panelkit/InspectorWindow_qt.h"
#include "xsheet/model/BaseCell.h"
#include "xsheet/model/CellData.h"
#include "xsheet/model/Column.h"
#include "xsheet/model/KeyCell.h"
#include "xsheet/model/MoveColumn.h"
#include "xsheet/model/WidthSubColumn.h"
#include "xsheet/model/XSheet.h"
#include "xsheet/ui/BaseDisplayCell.h"
#include "xsheet/ui/CellTextEditor_qt.h"
#include "xsheet/ui/DisplayColumn.h"
#include "xsheet/ui/DisplayXSheet.h"
#include "xsheet/ui/XSheetCanvas.h"
#include "xsheet/ui/XSheetMDIWindow_qt.h"
#include "xsheet/ui/XSheetWindow_qt.h"

using namespace orvanetest;

namespace {

constexpr int add_notes_column = 51057;
constexpr int undo_item = 57643;
constexpr int exit_item = 51001;

template <class N>
N* node_of(UIKRVScene* ui) {
    for (KRVObject* o : *ui->inq_scene()->inq_graph()->inq_nodes_list()) {
        if (auto* n = dynamic_cast<N*>(o)) {
            return n;
        }
    }
    return nullptr;
}

void send_key(QWidget* w, int key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &release);
}

// The example scene with its exposure sheet in front, big enough to show
// every column.
struct SheetOfExample : ExampleInOrvane {
    explicit SheetOfExample(const std::string& name) : ExampleInOrvane(name) {
        if (ui == nullptr) {
            return;
        }
        sheet = ui->inq_xsheet_window();
        sheet->inq_frame_widget()->resize(900, 560);
        sheet->make_key_and_order_to_front();
        settle();
    }
    void settle() {
        harness.process_events();
        harness.run_idle_pass();
        harness.process_events();
    }
    // The program left alone for a while: its timers (the drawing window's
    // render among them) run, and idle passes between them.
    void let_time_pass() {
        for (int i = 0; i < 12; ++i) {
            harness.advance_time(0.25);
            settle();
        }
    }
    GraphicCanvasView* sheet_view() const { return sheet->inq_mdi_frame()->inq_canvas_view(); }
    static Vector2 centre_of(const BoundingBox& b) {
        return Vector2((b.inq_min().x + b.inq_max().x) / 2, (b.inq_min().y + b.inq_max().y) / 2);
    }
    // The header cell of a node's column, as the sheet shows it.
    static BaseDisplayCell* header_of(XSNode* node) {
        BaseCell* header = node->inq_column()->inq_header_cell();
        return header != nullptr ? header->inq_display_cell() : nullptr;
    }
    static DisplayColumn* column_display_of(XSNode* node) {
        return dynamic_cast<DisplayColumn*>(node->inq_column()->inq_display_graphic());
    }
    SceneGraphWindow* graph() const { return ui->inq_graph_window(); }

    XSheetWindow* sheet = nullptr;
};

}  // namespace

// Renaming a node in its column's header resizes its box in the graph;
// with "AutoLayout" on the graph is laid out again in the same step, with
// it off nothing moves. One Undo puts the name, the box and the places
// back.
TEST(SceneWindowsFollow, RenamingANodeInTheSheetResizesItsBoxAndLaysOutWhenAsked) {
    struct Case {
        bool auto_layout;
    };
    for (const Case c : {Case{false}, Case{true}}) {
        SheetOfExample e(c.auto_layout ? "follow-rename-auto" : "follow-rename");
        ASSERT_NE(e.ui, nullptr);
        // A picture feeding the camera, not a sink: a layout places it.
        auto* picture = node_of<CNodeRasterImage>(e.ui);
        ASSERT_NE(picture, nullptr);
        // The picture dragged far out of the graph's order.
        const Vector2 astray(900.0, 700.0);
        picture->set_position(astray);
        picture->inq_display_node()->copy_node_position();
        picture->inq_display_node()->set_bounds();
        const bool was = AutoLayout::is_enabled();
        AutoLayout::set_enabled(c.auto_layout);
        DisplayCNode* box = e.move->inq_display_node();
        const BoundingBox box_before = box->inq_bounds();
        const KRVString name_before = e.move->inq_name();
        KRVString label_before;
        e.ui->can_undo(&label_before);

        BaseDisplayCell* header = SheetOfExample::header_of(e.move);
        ASSERT_NE(header, nullptr);
        e.harness.double_click(e.sheet_view(), SheetOfExample::centre_of(header->inq_bounds()));
        auto* editor = dynamic_cast<CellTextEditor*>(e.sheet->inq_main_canvas()->inq_cell_editor());
        ASSERT_NE(editor, nullptr);
        QLineEdit* line = editor->inq_control();
        ASSERT_NE(line, nullptr);
        ASSERT_TRUE(line->isVisibleTo(e.sheet_view())) << "the header opens for typing";
        line->setText("The bouncing ball's long travelling move");
        send_key(line, Qt::Key_Return);
        e.settle();

        EXPECT_EQ(e.move->inq_name(), KRVString("The bouncing ball's long travelling move"));
        // The long name wraps onto more lines: the box grows to hold them.
        const BoundingBox renamed = box->inq_bounds();
        EXPECT_GT(renamed.inq_width() * renamed.inq_height(),
                  box_before.inq_width() * box_before.inq_height() + 100.0)
            << c.auto_layout;
        if (c.auto_layout) {
            EXPECT_NE(picture->inq_position(), astray) << "laid out again";
        } else {
            EXPECT_EQ(picture->inq_position(), astray) << "nothing moves";
        }
        KRVString label;
        ASSERT_TRUE(e.ui->can_undo(&label));
        EXPECT_EQ(label, KRVString("edit cell text"));

        ASSERT_TRUE(e.harness.choose_menu_item(undo_item));
        e.settle();
        EXPECT_EQ(e.move->inq_name(), name_before);
        EXPECT_NEAR(box->inq_bounds().inq_width(), box_before.inq_width(), 0.5);
        EXPECT_NEAR(box->inq_bounds().inq_height(), box_before.inq_height(), 0.5);
        EXPECT_EQ(picture->inq_position(), astray) << "one Undo puts the places back";
        KRVString after_undo;
        e.ui->can_undo(&after_undo);
        EXPECT_EQ(after_undo, label_before);
        AutoLayout::set_enabled(was);
    }
}

// A node column chosen by its name in the sheet chooses the node's box in
// the scene graph and scrolls the graph to show it; Shift adds the next
// column and its box, the sheet keeping both; a plain click on a column not
// chosen leaves only that one and its box chosen.
TEST(SceneWindowsFollow, ChoosingANodeColumnInTheSheetChoosesItsBoxAndShowsIt) {
    SheetOfExample e("follow-choose-column");
    ASSERT_NE(e.ui, nullptr);
    auto* camera = node_of<CNodeCamera>(e.ui);
    ASSERT_NE(camera, nullptr);
    auto* picture = node_of<CNodeRasterImage>(e.ui);
    ASSERT_NE(picture, nullptr);
    GraphicCanvas_PBC* graph_canvas = e.graph()->get_canvas();
    ASSERT_NE(graph_canvas, nullptr);
    const auto shown = [&](XSNode* node) {
        const KRVRectangle area = graph_canvas->inq_area();
        const Vector2 at = node->inq_display_node()->inq_position();
        return at.x >= area.inq_left() && at.x <= area.inq_right() && at.y >= area.inq_bottom() &&
               at.y <= area.inq_top();
    };
    // The graph looks far away from every box.
    const Vector2 origin = graph_canvas->inq_zoom_xy();
    graph_canvas->set_zoom_xy(origin.x + 5000.0, origin.y + 5000.0);
    ASSERT_FALSE(shown(e.move));
    const auto click_name = [&](XSNode* node, int modifiers) {
        BaseDisplayCell* header = SheetOfExample::header_of(node);
        ASSERT_NE(header, nullptr);
        e.harness.click(e.sheet_view(), SheetOfExample::centre_of(header->inq_bounds()), modifiers);
        e.settle();
    };
    struct Step {
        const char* what;
        XSNode* node;
        int modifiers;
        bool move_chosen;
        bool camera_chosen;
    } steps[] = {
        {"the move column", e.move, 0, true, false},
        {"Shift: the camera column too", camera, 1, true, true},
        {"the picture's column alone", picture, 0, false, false},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        click_name(s.node, s.modifiers);
        EXPECT_EQ(e.move->inq_display_node()->is_selected(), s.move_chosen);
        EXPECT_EQ(camera->inq_display_node()->is_selected(), s.camera_chosen);
        EXPECT_EQ(graph_canvas->inq_is_in_selection(e.move->inq_display_node()), s.move_chosen);
        EXPECT_EQ(SheetOfExample::column_display_of(e.move)->is_selected(), s.move_chosen);
        EXPECT_EQ(SheetOfExample::column_display_of(camera)->is_selected(), s.camera_chosen);
        EXPECT_TRUE(s.node->inq_display_node()->is_selected());
        EXPECT_TRUE(shown(s.node));
    }
}

// A double-click on a key that has an inspector of its own (a number, a
// colour) brings the inspector window forward; a plain key does not.
TEST(SceneWindowsFollow, DoubleClickingAKeyWithAnInspectorBringsTheInspectorForward) {
    SheetOfExample e("follow-inspector");
    ASSERT_NE(e.ui, nullptr);
    auto* camera = node_of<CNodeCamera>(e.ui);
    auto* card = node_of<CNodeScreen>(e.ui);
    ASSERT_NE(camera, nullptr);
    ASSERT_NE(card, nullptr);
    InspectorWindow* inspector = InspectorWindow::inq_inspector_window();
    ASSERT_NE(inspector, nullptr);

    // A notes key at frame 3 of a new notes column.
    e.harness.choose_menu_item(add_notes_column);
    e.settle();
    auto* notes_column =
        static_cast<Column*>(e.sheet->inq_xsheet()->inq_sub_column_list()->inq_last());
    auto* notes = static_cast<SubColumn*>(notes_column->inq_sub_column_list()->inq_first());
    notes->make_key(3)->inq_data()->set_string("note");
    e.sheet->inq_display_xsheet()->install_contents();
    e.settle();

    struct Case {
        const char* what;
        KeyCell* key;
        bool comes_forward;
    };
    const Case cases[] = {
        {"camera width", camera->inq_width_subcolumn()->inq_first_key(), true},
        {"card colour", card->inq_subcolumn()->inq_first_key(), true},
        {"note", notes->inq_first_key(), false},
    };
    for (const Case& c : cases) {
        ASSERT_NE(c.key, nullptr) << c.what;
        inspector->order_out();
        e.settle();
        ASSERT_FALSE(inspector->inq_is_visible()) << c.what;
        BaseDisplayCell* cell = c.key->inq_display_cell();
        ASSERT_NE(cell, nullptr) << c.what;
        e.harness.double_click(e.sheet_view(), SheetOfExample::centre_of(cell->inq_bounds()));
        e.settle();
        EXPECT_EQ(inspector->inq_is_visible(), c.comes_forward) << c.what;
        e.sheet->finish_text_edit();
        e.settle();
    }
}

// A layout stored with the drawing window open puts it back where it was,
// shown, when recalled; the default arrangement places it bottom left.
TEST(SceneWindowsFollow, AStoredLayoutBringsTheDrawingWindowBack) {
    SheetOfExample e("follow-layout");
    ASSERT_NE(e.ui, nullptr);
    DrawingWindow* drawing = e.open_drawing_window(420, 300);
    ASSERT_NE(drawing, nullptr);
    const KRVRectangle placed(Vector2(30, 40), 420, 300);
    drawing->set_frame_and_display(placed, true);
    e.settle();
    const KRVRectangle stored = drawing->inq_frame();

    WindowLayoutShotbox* shotbox =
        OrvaneColourPrefs::inq_global_prefs()->inq_window_layout_shotbox();
    ASSERT_NE(shotbox, nullptr);
    // Slots 0 and 7 empty for the test, the user's layouts back after it.
    struct Kept {
        WindowLayoutShotbox* box;
        WindowFrames* kept_slots[2];
        explicit Kept(WindowLayoutShotbox* b) : box(b) {
            for (int i : {0, 1}) {
                WindowFrames* f = box->inq_layout(i == 0 ? 0 : 7);
                kept_slots[i] = f != nullptr ? new WindowFrames(*f) : nullptr;
                box->set_layout(i == 0 ? 0 : 7, nullptr);
            }
        }
        ~Kept() {
            box->set_layout(0, kept_slots[0]);
            box->set_layout(7, kept_slots[1]);
        }
    } kept(shotbox);
    shotbox->store_layout(7);
    WindowFrames* layout = shotbox->inq_layout(7);
    ASSERT_NE(layout, nullptr);
    EXPECT_TRUE(layout->inq_flag(WindowFrames::drawing_window));
    EXPECT_EQ(layout->inq_frame(WindowFrames::drawing_window), stored);

    // Moved and hidden, then the layout recalled.
    drawing->set_frame_and_display(KRVRectangle(Vector2(200, 10), 300, 200), true);
    drawing->order_out();
    e.settle();
    shotbox->recall_layout(7);
    e.settle();
    EXPECT_TRUE(drawing->inq_is_visible());
    EXPECT_EQ(drawing->inq_frame(), stored);

    // The default arrangement: the lower half of the client area's left
    // side, under the scene graph and the node panel.
    shotbox->recall_layout(0);
    e.settle();
    const Vector2 area = e.app.inq_client_area_size();
    const KRVRectangle at = drawing->inq_frame();
    EXPECT_NEAR(at.inq_left(), 0.0, 1.0);
    EXPECT_NEAR(at.inq_bottom(), 0.0, 1.0);
    EXPECT_NEAR(at.inq_width(), RepositoryWindow::inq_repository_window()->inq_frame().inq_right(),
                2.0);
    EXPECT_GE(at.inq_width(), area.x * 0.5 - 2.0);
    EXPECT_NEAR(at.inq_height(), area.y * 0.5, 2.0);
}

// The drawing window is named after its scene like the scene's other
// windows, from the moment it opens, and again after Save As.
TEST(SceneWindowsFollow, TheDrawingWindowTitleNamesTheScene) {
    KRVAppTestHarness harness;
    TestOrvaneApp app;
    ASSERT_TRUE(harness.start(app));
    app.new_scene();
    UIKRVScene* ui = app.inq_current_ui_scene();
    ASSERT_TRUE(harness.choose_menu_item(51074));
    harness.process_events();
    DrawingWindow* drawing = ui->inq_swatch_manager()->inq_window();
    ASSERT_NE(drawing, nullptr);
    // The first render says "Rendering" while it runs, then names the scene.
    // The render runs on its own thread: wait for the title, however long a
    // busy machine takes (20 s bounds only a render that never ends).
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (drawing->inq_title() != KRVString("Drawing Window - Untitled") &&
           std::chrono::steady_clock::now() < end) {
        harness.advance_time(0.25);
        harness.process_events();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(drawing->inq_title(), KRVString("Drawing Window - Untitled"));

    const std::string folder = scratch_folder("follow-title");
    harness.ui().queue_save_answer(KRVString(folder + "/Renamed.scene"));
    ASSERT_TRUE(harness.choose_menu_item(51000));  // Save As
    harness.process_events();
    ASSERT_EQ(ui->inq_xsheet_window()->inq_title(), KRVString("XSheet - Renamed"));
    EXPECT_EQ(drawing->inq_title(), KRVString("Drawing Window - Renamed"));
    app.terminated();
}

// A scene opened and edited, then undone back to the state it was opened
// in, is not marked changed, whichever window made the edit: no "*", and
// Exit asks nothing.
TEST(SceneWindowsFollow, AnEditUndoneBackToTheOpenedStateLeavesNothingToSave) {
    struct Case {
        const char* what;
        std::function<void(SheetOfExample&)> edit;
        std::function<void(SheetOfExample&)> undo;
    };
    // A box dragged in the drawing window by the edge of its frame. A user's
    // drag lets the windows update between the pointer's moves (the titles
    // read whether the scene needs saving while the drag is under way).
    const auto drag_box = [](bool updates_between_moves) {
        return [updates_between_moves](SheetOfExample& e) {
            auto* camera = node_of<CNodeCamera>(e.ui);
            ASSERT_NE(camera, nullptr);
            ASSERT_NE(e.open_drawing_window(800, 640), nullptr);
            GraphicCanvasView* view = e.view();
            auto* glyph =
                dynamic_cast<DWMoveEditGlyph*>(e.instance_of({camera, e.move}).inq_glyph());
            ASSERT_NE(glyph, nullptr);
            const auto edge = [&] {
                GlyphInstance at = e.instance_of({camera, e.move});
                const BoundingBox box = glyph->inq_dw_bounds();
                return at.inq_transform() *
                       Vector2((box.inq_min().x + box.inq_max().x) / 2, box.inq_max().y);
            };
            e.harness.click(view, edge());
            e.idle();
            const Vector2 from = edge();
            if (updates_between_moves) {
                e.harness.press(view, from);
                for (int i = 1; i <= 5; ++i) {
                    e.harness.move_to(view, from + Vector2(6.0 * i, 0));
                    e.let_time_pass();
                }
                e.harness.release(view, from + Vector2(30, 0));
            } else {
                e.harness.drag(view, from, from + Vector2(30, 0), 0, 5);
            }
            e.idle();
            KRVString label;
            ASSERT_TRUE(e.app.can_undo(&label));
            ASSERT_EQ(label, KRVString("Move"));
        };
    };
    const auto ctrl_z_in_drawing_window = [](SheetOfExample& e) {
        // The key goes where the user just dragged: the drawing window.
        e.view()->viewport()->setFocus();
        QApplication::processEvents();
        ASSERT_TRUE(e.harness.press_key("Ctrl+Z"));
    };
    const Case cases[] = {
        {"Add Notes Column, Undo",
         [](SheetOfExample& e) { ASSERT_TRUE(e.harness.choose_menu_item(add_notes_column)); },
         [](SheetOfExample& e) { ASSERT_TRUE(e.harness.choose_menu_item(undo_item)); }},
        {"a box dragged in the drawing window, Ctrl+Z", drag_box(false), ctrl_z_in_drawing_window},
        {"a box dragged slowly in the drawing window, Ctrl+Z", drag_box(true),
         ctrl_z_in_drawing_window},
    };
    for (const Case& c : cases) {
        SheetOfExample e(std::string("follow-saved-") + std::to_string(&c - cases));
        ASSERT_NE(e.ui, nullptr);
        e.let_time_pass();
        ASSERT_FALSE(e.ui->inq_needs_saving()) << c.what;
        c.edit(e);
        e.let_time_pass();
        ASSERT_TRUE(e.ui->inq_needs_saving()) << c.what;
        ASSERT_TRUE(e.sheet->inq_frame_widget()->isWindowModified()) << c.what;
        c.undo(e);
        e.let_time_pass();
        EXPECT_FALSE(e.ui->inq_needs_saving()) << c.what;
        EXPECT_FALSE(e.sheet->inq_frame_widget()->isWindowModified()) << c.what;
        const size_t asked = e.harness.ui().inq_questions().size();
        e.harness.ui().queue_alert_answer(-1);  // "Cancel", should it ask
        ASSERT_TRUE(e.harness.choose_menu_item(exit_item));
        EXPECT_EQ(e.harness.ui().inq_questions().size(), asked) << c.what;
        EXPECT_EQ(e.app.exit_codes, std::vector<int>{0}) << c.what;
    }
}
