// The selection controller: the inspector window's tabs for what is
// selected in the exposure sheet, the tab remembered per combination of
// tab kinds, rebuilds deferred past drags, and tabs left alone when the
// same inspectors come back.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include "app/OrvaneSelectionController.h"
#include "app/UIKRVScene.h"
#include "app/tests/OrvaneTestSupport.h"
#include "compositor/null/CNodeGroup.h"
#include "drawwindow/DWCompositorGlyph.h"
#include "drawwindow/DWSceneEditor.h"
#include "drawwindow/DrawingWindow_qt.h"
#include "drawwindow/SwatchManager.h"
#include "platform/panelkit/CameraGlyph.h"
#include "platform/panelkit/GlyphInstance.h"
#include "platform/panelkit/InspectorWindow_PBC.h"
#include "platform/panelkit/KRVAppTestHarness_qt.h"
#include "platform/panelkit/KRVForm_qt.h"
#include "platform/panelkit/MsgDataInspector.h"
#include "xsheet/model/Column.h"
#include "xsheet/model/FrameNumberSubColumn.h"
#include "xsheet/model/KeyCell.h"
#include "xsheet/model/RasterSeqSubColumn.h"
#include "xsheet/model/XSheet.h"
#include "xsheet/ui/DisplayColumn.h"
#include "xsheet/ui/DisplayKeyCell.h"
#include "xsheet/ui/DisplayXSheet.h"
#include "xsheet/ui/KeyCellTimingInspector_qt.h"
#include "xsheet/ui/NodeColumnSubInspector_qt.h"
#include "xsheet/ui/XSheetCanvas.h"
#include "xsheet/ui/XSheetWindow_qt.h"
#include "xsheet/ui/columns/FrameNumberFormatInspector.h"
#include "xsheet/ui/columns/RasterKeyCellSubInspector_qt.h"

namespace {

using orvanetest::TestOrvaneApp;

// A running program with a new scene holding a plain track, a raster track
// and two columns that carry nodes, each with keys at frames 1 and 5.
struct Selecting {
    // The model is filled first, tracks, keys and nodes alike, and install_contents comes after
    // it. The select helpers below use the display graphics of these tracks and keys, so the
    // display has to be built before a test runs.
    Selecting() {
        // The result is kept instead of asserted, because a fatal gtest assertion returns from its
        // function and cannot be used in a constructor. Each test therefore asserts started before
        // it goes on.
        started = harness.start(app);
        app.new_scene();
        scene = app.inq_current_ui_scene();
        window = scene->inq_xsheet_window();
        plain = add_column("Plain", new SubColumn());
        raster = add_column("Images", new RasterSeqSubColumn());
        for (int i = 0; i < 2; ++i) {
            nodes.push_back(new CNodeGroup());
            node_columns.push_back(add_column("Node", new SubColumn()));
            column_of(node_columns.back())->set_node(nodes.back());
        }
        display()->install_contents();
        display()->recalc_column_positions_and_width();
        idle();
    }
    // The order matters: the selection goes first, then each column lets go of its node, and only
    // then are the nodes deleted, so that no column points at a freed node. The program ends last,
    // while the harness and the scene's window are still there.
    ~Selecting() {
        unselect_all();
        for (SubColumn* sub : node_columns) {
            column_of(sub)->set_node(nullptr);
        }
        for (XSNode* node : nodes) {
            delete node;
        }
        app.terminated();
    }
    // Puts the track in a column of its own and returns the track, not the column; column_of leads
    // back to it. Keys are made once the track sits in the sheet. The display is not rebuilt here,
    // so a caller must run install_contents before selecting what was added.
    SubColumn* add_column(const char* name, SubColumn* sub) {
        auto* column = new Column();
        column->init_after_construction();
        column->set_header_text(name);
        window->inq_xsheet()->add_column(column, nullptr);
        sub->init_after_construction();
        column->add_sub_column(sub, nullptr);
        for (int frame : {1, 5}) {
            sub->make_key(frame);
        }
        return sub;
    }
    static Column* column_of(SubColumn* sub) { return sub->inq_column(); }
    DisplayXSheet* display() const { return window->inq_display_xsheet(); }
    // Selecting takes two steps, the mark on the graphic itself and its entry in the canvas's
    // selection, and both are made here so that they agree.
    void select(DisplayGraphic* graphic) {
        graphic->set_selected(true);
        window->inq_main_canvas()->add_selection(graphic);
    }
    // The cell is used unchecked, so the frame must hold a key, which for the tracks made here
    // means 1 or 5.
    void select_key(SubColumn* sub, int frame) { select(sub->inq_cell(frame)->inq_display_cell()); }
    void select_column(SubColumn* sub) { select(column_of(sub)->inq_display_graphic()); }
    void unselect_all() { window->inq_main_canvas()->unselect_all(); }
    void idle() { harness.run_idle_pass(); }
    InspectorWindow_PBC* inspector_window() { return InspectorWindow_PBC::inq_inspector_window(); }
    std::vector<std::string> tab_names() {
        std::vector<std::string> names;
        for (int i = 0; i < inspector_window()->inq_tab_count(); ++i) {
            names.push_back(inspector_window()->inq_tab(i).name.c_str());
        }
        return names;
    }
    // A tab with another kind of inspector gives "(no message)", so a wrong tab shows up as a
    // failed comparison and not as a null pointer. The index is passed on unchecked.
    KRVString tab_message(int i) {
        auto* msg = dynamic_cast<MsgDataInspector*>(inspector_window()->inq_tab(i).inspector);
        return msg ? msg->inq_message() : KRVString("(no message)");
    }

    // Members are destroyed in reverse order, so the harness, declared before the program it
    // starts, outlives it.
    KRVAppTestHarness harness;
    TestOrvaneApp app;
    bool started = false;
    UIKRVScene* scene = nullptr;
    XSheetWindow* window = nullptr;
    SubColumn* plain = nullptr;
    SubColumn* raster = nullptr;
    // The two lists run in parallel: node_columns[i] carries nodes[i]. The nodes belong to this
    // struct, which deletes them; the tracks are only pointed to.
    std::vector<SubColumn*> node_columns;
    std::vector<XSNode*> nodes;
};

using Names = std::vector<std::string>;

TEST(SelectionController, TabsFollowWhatIsSelected) {
    Selecting s;
    ASSERT_TRUE(s.started);
    OrvaneSelectionController* controller = s.scene->inq_sel_contl();

    // A plain key: timing, no key inspector, a track without a column
    // inspector, its node-less column.
    s.select_key(s.plain, 1);
    // Selecting does not rebuild the tabs at once; the idle pass does, so tabs are read only after
    // it.
    s.idle();
    EXPECT_EQ(s.tab_names(), (Names{"Timing", "Key", "Column"}));
    EXPECT_EQ(s.inspector_window()->inq_tab(0).inspector,
              KeyCellTimingInspector::inq_with_editor());
    EXPECT_EQ(s.tab_message(1), KRVString("No key inspector available"));
    EXPECT_EQ(s.tab_message(2), KRVString("No column inspector defined"));
    EXPECT_EQ(controller->inq_tab_mask(), OrvaneSelectionController::mask_timing);

    // Two keys of different types: one "Key" tab with the message. (Keys
    // without a key inspector that come first only set the reference.)
    s.unselect_all();
    s.select_key(s.raster, 5);
    s.select_key(s.plain, 1);
    s.idle();
    // Fatal, because front() on an empty vector is undefined.
    ASSERT_FALSE(s.tab_names().empty());
    EXPECT_EQ(s.tab_names().front(), "Key");
    EXPECT_EQ(s.tab_message(0), KRVString("Multiple Key types selected"));
    for (const std::string& name : s.tab_names()) {
        EXPECT_NE(name, "Timing");
    }

    // A raster key alone: its own key inspector.
    s.unselect_all();
    s.select_key(s.raster, 5);
    s.idle();
    EXPECT_EQ(s.tab_names(), (Names{"Timing", "Key", "Column"}));
    EXPECT_EQ(s.inspector_window()->inq_tab(1).inspector,
              RasterKeyCellSubInspector::inq_inspector());
    EXPECT_EQ(controller->inq_tab_mask(),
              OrvaneSelectionController::mask_key | OrvaneSelectionController::mask_timing);

    // Whole node columns: a "Node" tab and no "Column" tab.
    s.unselect_all();
    s.select_column(s.node_columns[0]);
    s.select_column(s.node_columns[1]);
    s.idle();
    EXPECT_EQ(s.tab_names(), (Names{"Node"}));
    EXPECT_EQ(s.inspector_window()->inq_tab(0).inspector, NodeColumnSubInspector::inq_inspector());
    // Both nodes share the one tab, so the count shows that the second column was not dropped.
    EXPECT_EQ(NodeColumnSubInspector::inq_inspector()->inq_node_list().count(), 2);

    // Whole columns without nodes: no tab.
    s.unselect_all();
    s.select_column(s.plain);
    s.idle();
    EXPECT_EQ(s.tab_names(), Names{});
    EXPECT_TRUE(s.inspector_window()->inq_showing_blank_view());
}

// The mask of tab kinds is the key to the remembered tab. The node column chosen in between
// replaces the tabs, and the second raster key is at another frame, so what brings tab 1 back is
// the same combination of kinds, not the same key. A tab never chosen would start at 0.
TEST(SelectionController, TheChosenTabComesBackWithItsKinds) {
    Selecting s;
    ASSERT_TRUE(s.started);
    s.select_key(s.raster, 1);
    s.idle();
    ASSERT_EQ(s.tab_names(), (Names{"Timing", "Key", "Column"}));
    EXPECT_EQ(s.inspector_window()->inq_current_tab(), 0);
    s.inspector_window()->tab_chosen_by_user(1);

    s.unselect_all();
    s.select_column(s.node_columns[0]);
    s.idle();
    EXPECT_EQ(s.tab_names(), (Names{"Node"}));

    s.unselect_all();
    s.select_key(s.raster, 5);
    s.idle();
    EXPECT_EQ(s.inspector_window()->inq_current_tab(), 1);
}

TEST(SelectionController, RebuildWaitsForTheDragToEnd) {
    Selecting s;
    ASSERT_TRUE(s.started);
    s.app.set_doing_drag(true);
    s.select_key(s.plain, 1);
    s.idle();
    EXPECT_EQ(s.tab_names(), Names{});
    // The request must survive the idle pass that skipped it, since nothing is selected anew after
    // the drag; the next pass has only this flag to go by.
    EXPECT_TRUE(s.scene->inq_sel_contl()->inq_need_update());
    s.app.set_doing_drag(false);
    s.idle();
    EXPECT_EQ(s.tab_names(), (Names{"Timing", "Key", "Column"}));
}

TEST(SelectionController, FrameNumberTracksShowTheirFormatPageAsColumnTab) {
    Selecting s;
    ASSERT_TRUE(s.started);
    auto* frames = new FrameNumberSubColumn();
    s.add_column("Frames", frames);
    // The track was added after the fixture built its display, so the contents are installed again
    // before its graphic is asked for.
    s.display()->install_contents();
    s.select(frames->inq_display_graphic());
    s.idle();
    ASSERT_EQ(s.tab_names(), (Names{"Column"}));
    FrameNumberFormatInspector* inspector = FrameNumberFormatInspector::inq_inspector();
    EXPECT_EQ(s.inspector_window()->inq_tab(0).inspector, inspector);
    // Here the "Column" tab has a real inspector and sets its bit, unlike the tab of the same name
    // that only says none is defined.
    EXPECT_EQ(s.scene->inq_sel_contl()->inq_tab_mask(), OrvaneSelectionController::mask_column);

    KRVForm* page = inspector->inq_form();
    const int format = static_cast<int>(frames->inq_format());
    // Formats count from 1 and radio buttons from 0, so format 2 is button 1.
    EXPECT_EQ(page->inq_radio(FrameNumberFormatInspector::first_radio_id), format - 1);
    // Picks a format sure to differ from the present one, so the click is a real change: from
    // format 1 it takes 2, pressing the button at first_radio_id + 1, and from format 2 it takes
    // 3, at first_radio_id + 2.
    const int other = format == 2 ? 3 : 2;
    page->control<QAbstractButton>(FrameNumberFormatInspector::first_radio_id + other - 1)->click();
    EXPECT_EQ(static_cast<int>(frames->inq_format()), other);
    EXPECT_EQ(page->inq_radio(FrameNumberFormatInspector::first_radio_id), other - 1);
}

// A controller whose drawing-window case offers many inspectors.
class ManyTabs : public OrvaneSelectionController {
  public:
    using OrvaneSelectionController::OrvaneSelectionController;
    // Stands in for the glyph inspectors of a real drawing window: update() reaches this override,
    // which queues the test's own list in index order. Only raw pointers are handed on; the list
    // keeps ownership.
    bool drawing_window_tabs() override {
        for (std::size_t i = 0; i < inspectors.size(); ++i) {
            add_pending(inspectors[i].get(), prefix + std::to_string(i).c_str());
        }
        add_to_mask(mask_drawing);
        return true;
    }
    std::vector<std::unique_ptr<MsgDataInspector>> inspectors;
    KRVString prefix = "Glyph ";
};

TEST(SelectionController, EveryPendingTabAppearsInOrder) {
    Selecting s;
    ASSERT_TRUE(s.started);
    // A second controller beside the scene's own, driven by direct calls to update(). No idle pass
    // is run in this test, so the tabs seen are the ones this controller made.
    ManyTabs controller(s.scene);
    Names expected;
    // Going past ten makes the order check sharper: sorted as text, "Glyph 10" would come before
    // "Glyph 2".
    for (int i = 0; i < 25; ++i) {
        const std::string name = "Glyph " + std::to_string(i);
        controller.inspectors.push_back(std::make_unique<MsgDataInspector>("glyph"));
        expected.push_back(name);
    }
    controller.set_need_update();
    controller.update();
    EXPECT_EQ(s.tab_names(), expected);
    EXPECT_EQ(s.inspector_window()->inq_current_tab(), 0);

    // The same inspectors again (under other names): the tabs stay as they
    // were, names included, and the chosen tab stays chosen.
    s.inspector_window()->tab_chosen_by_user(7);
    // New names over unchanged inspectors tell the two outcomes apart: rebuilt tabs would read
    // "Other 0" onwards, while tabs left alone keep their "Glyph" names.
    controller.prefix = "Other ";
    controller.set_need_update();
    controller.update();
    EXPECT_EQ(s.tab_names(), expected);
    EXPECT_EQ(s.inspector_window()->inq_current_tab(), 7);
    EXPECT_EQ(controller.inq_remembered_tab(OrvaneSelectionController::mask_drawing), 7);
}

}  // namespace

namespace {

// A drawing-window glyph that offers an inspector.
class InspectedGlyph : public DWCompositorGlyph {
  public:
    // The inspector is borrowed, not owned, and may be null, which stands for a glyph that offers
    // none.
    explicit InspectedGlyph(DataInspector_PBC* inspector)
        : DWCompositorGlyph(nullptr, nullptr, false), m_inspector(inspector) {}
    DataInspector_PBC* inq_inspector() const override { return m_inspector; }

  private:
    DataInspector_PBC* m_inspector;
};

}  // namespace

TEST(SelectionController, DrawingWindowGlyphInspectorsComeFirstWhileTheirToolkitIsActive) {
    Selecting s;
    ASSERT_TRUE(s.started);
    OrvaneSelectionController* controller = s.scene->inq_sel_contl();
    DrawingWindow* window = s.scene->inq_swatch_manager()->inq_drawing_window();
    ASSERT_NE(window, nullptr);
    DWSceneEditor* editor = window->inq_editor();
    ASSERT_NE(editor, nullptr);
    CameraGlyph* camera = editor->inq_camera();
    // This key stays selected through all the cases. It supplies the timing tab where the glyph
    // gives no tabs, and it is the key that must not appear where the toolkit edits another one.
    s.select_key(s.plain, 1);

    MsgDataInspector facts("Glyph facts");
    struct Case {
        const char* what;
        DataInspector_PBC* inspector;
        bool sub_node_active;
        KeyCell* key;
        bool drawing_tabs;
    };
    // A different track and frame from the key selected in the sheet, so the key list shows which
    // of the two the controller took.
    auto* key = dynamic_cast<KeyCell*>(s.raster->inq_cell(5));
    ASSERT_NE(key, nullptr);
    const Case cases[] = {
        {"a glyph with an inspector, its toolkit active", &facts, true, nullptr, true},
        {"the same, its toolkit editing a key", &facts, true, key, true},
        {"a glyph with an inspector, no toolkit active", &facts, false, nullptr, false},
        {"a glyph without one (every glyph of the window)", nullptr, true, nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        InspectedGlyph glyph(c.inspector);
        GlyphGroup* content = camera->inq_content();
        content->add_sub(&glyph, -1, false);
        // The instance is the path from the camera through its content to the glyph, one edge per
        // step with the parent's offset for the child, so the edges must be pushed from the top
        // down.
        GlyphInstance instance(camera);
        instance.push_edge(camera, camera->inq_offset_for(content));
        instance.push_edge(content, content->inq_offset_for(&glyph));
        camera->add_to_selection(instance);
        if (c.sub_node_active) {
            editor->register_active_toolkit(&instance, c.key);
        } else {
            editor->clear_active_toolkit();
        }
        // Asked for outright, so that each case gets a fresh rebuild whether or not the changes
        // above request one.
        controller->set_need_update();
        s.idle();
        EXPECT_EQ((controller->inq_tab_mask() & OrvaneSelectionController::mask_drawing) != 0,
                  c.drawing_tabs);
        EXPECT_EQ(controller->inq_glyph_instances().size(), c.drawing_tabs ? 1u : 0u);
        if (c.drawing_tabs && c.key == nullptr) {
            ASSERT_EQ(controller->inq_shown().size(), 1u);
            EXPECT_EQ(controller->inq_shown()[0], &facts);
        } else if (c.drawing_tabs) {
            // The glyph's tab, then the key tabs of the edited key alone
            // (the raster key, not the plain key selected in the sheet).
            ASSERT_GE(controller->inq_shown().size(), 3u);
            EXPECT_EQ(controller->inq_shown()[0], &facts);
            ASSERT_EQ(controller->inq_key_list().count(), 1);
            EXPECT_EQ(*controller->inq_key_list().begin(), key);
        } else {
            // The sheet's key selection gives the tabs.
            EXPECT_NE(controller->inq_tab_mask() & OrvaneSelectionController::mask_timing, 0);
        }
        // The glyph and the instance are locals of this round, so the selection, the content group
        // and the toolkit must all let go of them before the round ends. This also gives the next
        // case a clean start.
        camera->remove_from_selection(instance);
        content->remove_sub(&glyph, false);
        editor->clear_active_toolkit();
    }
}
