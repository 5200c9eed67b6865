// The node panel's tabs and grid, the macro library, inserting a macro,
// and dragging nodes from the panel onto a scene graph (the payload and
// the drop, called directly: offscreen tests cannot run a real drag).

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTabBar>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/OrvaneApp_qt.h"
#include "app/UIKRVScene.h"
#include "compositor/core/CNodeCatagory.h"
#include "compositor/core/CNodeDescriptor.h"
#include "compositor/core/MacroStandInCNode.h"
#include "compositor/core/StandInCNode.h"
#include "compositor/null/CNodeUniversalMacro.h"
#include "compositor/ui/MacroLibrary.h"
#include "compositor/ui/NodeDragSourceTool_qt.h"
#include "compositor/ui/NodeDropTarget.h"
#include "compositor/ui/NodePanelFrame_qt.h"
#include "compositor/ui/RepositoryWindow.h"
#include "compositor/ui/SceneGraphCanvas.h"
#include "compositor/ui/SceneGraphWindow.h"
#include "compositor/ui/tests/SceneGraphTestSupport.h"
#include "platform/krvlib/ChangeMngr.h"
#include "platform/krvlib/ClassManager.h"
#include "platform/krvlib/KRVScriptedUIServices.h"
#include "platform/panelkit/GraphicCanvasView_qt.h"
#include "platform/panelkit/KRVAppTestHarness_qt.h"
#include "platform/panelkit/KRVDragPayload.h"
#include "tests/fixtures/ScratchFolder.h"
#include "xsheet/model/Column.h"
#include "xsheet/model/XSheet.h"

namespace {

CNodeDescriptor* node_desc(const char* class_name) {
    return dynamic_cast<CNodeDescriptor*>(ClassManager::inq_main()->find_cd_for(class_name));
}

// Copies the text byte for byte and adds a closing zero unless told not to: "CNodeTransform " is
// 15 characters and gives 16 bytes. Passing false makes the unterminated payload that the refusal
// test needs.
KRVDragPayload text_payload(const char* format, const std::string& text, bool terminated = true) {
    KRVDragPayload::Bytes bytes(text.begin(), text.end());
    if (terminated) {
        bytes.push_back(0);
    }
    return KRVDragPayload(format, bytes);
}

// CELVAN_HOME pointed at a scratch folder for the test's life.
struct ScratchHome {
    // The old value is copied into a string before setenv runs, because the pointer from getenv
    // may no longer hold once the variable changes. The flag had_old tells a variable that was
    // unset from one that was set but empty.
    ScratchHome() {
        if (const char* old = std::getenv("CELVAN_HOME")) {
            had_old = true;
            old_home = old;
        }
        setenv("CELVAN_HOME", folder.path().c_str(), 1);
    }
    // Runs before the folder member is destroyed, so the variable stops naming the scratch folder
    // while that folder still exists.
    ~ScratchHome() {
        if (had_old) {
            setenv("CELVAN_HOME", old_home.c_str(), 1);
        } else {
            unsetenv("CELVAN_HOME");
        }
    }
    // Creates missing parents too, so "A&B/sub/b.scene" makes the whole chain in one call. The
    // full path is returned because macro_paths and the expected results need it.
    std::string make_dir(const std::string& relative) const {
        const std::string p = folder.path() + "/" + relative;
        std::filesystem::create_directories(p);
        return p;
    }
    // Replaces any earlier macro_paths file. The stream closes on return, so a library created
    // afterwards reads complete lines; call this before creating the library or the panel.
    void write_macro_paths(const std::vector<std::string>& lines) const {
        std::ofstream out(folder.path() + "/macro_paths");
        for (const std::string& l : lines) {
            out << l << "\n";
        }
    }

    ScratchFolder folder;
    bool had_old = false;
    std::string old_home;
};

// A running application with one new scene and its graph window. The harness has to start before
// the scene is made, and the destructor body ends the application while all the members still
// exist.
struct OpenScene {
    OpenScene() {
        EXPECT_TRUE(harness.start(app));
        app.new_scene();
        ui = app.inq_current_ui_scene();
        window = ui->inq_graph_window();
        graph = window->inq_graph();
        window->install_graph(ui);
    }
    ~OpenScene() { app.terminated(); }
    ChangeMngr* mngr() const { return graph->inq_change_recorder()->inq_change_mngr(); }
    // The label is whatever can_undo fills in for the next step to be undone. Its yes or no answer
    // is dropped here, so use this only where a step is expected.
    KRVString undo_label() const {
        KRVString label;
        mngr()->can_undo(&label);
        return label;
    }
    int node_count() const { return graph->inq_nodes_list()->count(); }

    // Members are destroyed in reverse order: the application goes first and the harness it was
    // started with goes last. Keep the harness declared above it.
    KRVAppTestHarness harness;
    OrvaneApp app;
    UIKRVScene* ui = nullptr;
    SceneGraphWindow* window = nullptr;
    CNodeGraph* graph = nullptr;
};

// The panel's canvas measures its view, whose frame keeps a minimum width:
// the canvas is measured on its own while the test sizes it.
void size_canvas(RepositoryWindow* panel, double width) {
    // Without its partner the canvas takes the size passed to resized instead of the view's. The
    // link stays cut afterwards, so the caller has to set the partner again before the panel is
    // discarded.
    panel->inq_canvas()->set_partner(nullptr);
    panel->inq_canvas()->resized(Vector2(width, 400));
}

}  // namespace

TEST(NodeDrag, PayloadsNameTheClassThenOneBlankThenAMacroPath) {
    register_node_families();
    CNodeDescriptor* transform = node_desc("CNodeTransform");
    CNodeDescriptor* macro = node_desc("CNodeUniversalMacro");
    ASSERT_NE(transform, nullptr);
    ASSERT_NE(macro, nullptr);
    StandInCNode plain(transform);
    plain.init();
    // The blank after the class name is written even when no path follows.
    EXPECT_EQ(NodeDragSourceTool::payload_text(&plain), KRVString("CNodeTransform "));
    MacroStandInCNode with_blanks(macro, KRVString("/my macros/walk cycle.scene"));
    with_blanks.init();
    const KRVString text = NodeDragSourceTool::payload_text(&with_blanks);
    // Only the first blank separates. The later ones, in "my macros" and "walk cycle", belong to
    // the path and must come back from read_payload unchanged.
    EXPECT_EQ(text, KRVString("CNodeUniversalMacro /my macros/walk cycle.scene"));

    KRVString name;
    KRVString path;
    ASSERT_TRUE(NodeDropTarget::read_payload(
        KRVDragPayload::from_text(NodeDropTarget::format_name, text), name, path));
    EXPECT_EQ(name, KRVString("CNodeUniversalMacro"));
    EXPECT_EQ(path, KRVString("/my macros/walk cycle.scene"));
    // The same name and path variables are passed again on purpose: the path still holds the
    // macro's file from the read above, so read_payload has to clear it when the payload carries
    // none.
    ASSERT_TRUE(NodeDropTarget::read_payload(
        KRVDragPayload::from_text(NodeDropTarget::format_name, KRVString("CNodeTransform ")), name,
        path));
    EXPECT_EQ(name, KRVString("CNodeTransform"));
    EXPECT_TRUE(path.is_null());
}

TEST(NodeDrag, DroppingANodeTypeAddsOneNodeAtTheSnappedPointInOneStep) {
    OpenScene s;
    NodeDropTarget target(s.window);
    EXPECT_TRUE(target.accepts_format(KRVString("KRV Orvane node")));
    EXPECT_FALSE(target.accepts_format(KRVString("text/plain")));
    const int nodes = s.node_count();
    GraphicCanvas_PBC* canvas = s.window->get_canvas();
    const Vector2 client(103, 57);
    // The drop point counts y from the top of the window and the canvas from the bottom, so y is
    // turned over first: in an area 400 high, 57 becomes 343. The result is then taken to canvas
    // coordinates and snapped to the grid.
    const Vector2 expected = canvas->inq_grid().nearest_grid_point(
        canvas->screen2canvas(Vector2(client.x, canvas->inq_s_area().inq_height() - client.y)));
    KRVScriptedUIServices ui;
    EXPECT_TRUE(target.drop(text_payload("KRV Orvane node", "CNodeTransform "), client));
    EXPECT_TRUE(ui.inq_questions().empty());
    ASSERT_EQ(s.node_count(), nodes + 1);
    // Relies on the graph appending new nodes at the end of its list.
    auto* added = static_cast<CNode*>(s.graph->inq_nodes_list()->inq_last());
    EXPECT_EQ(KRVString(added->inq_desc()->inq_class_name()), KRVString("CNodeTransform"));
    EXPECT_EQ(added->inq_position(), expected);
    EXPECT_EQ(s.undo_label(), KRVString("Add Node"));
    ASSERT_TRUE(s.mngr()->undo());
    EXPECT_EQ(s.node_count(), nodes);
}

// A node dropped onto another does not stand over it and hide it: it goes
// beside it to the right, as the next node of a type that makes several
// does, past any node already there. Dropped beside one, it stays put.
TEST(NodeDrag, ANodeDroppedOntoAnotherGoesBesideIt) {
    OpenScene s;
    NodeDropTarget target(s.window);
    GraphicCanvas_PBC* canvas = s.window->get_canvas();
    // Where a drop lands at a point of the canvas, in the window's pixels.
    const auto client_at = [canvas](const Vector2& at) {
        const Vector2 screen = canvas->canvas2screen(at);
        return Vector2(screen.x, canvas->inq_s_area().inq_height() - screen.y);
    };
    const auto box_of = [](const CNode* node) {
        // A node's bounds are relative to its own position, so the box has to be moved there
        // before two nodes can be compared.
        KRVRectangle box = node->inq_bounds();
        box.move_by(node->inq_position());
        return box;
    };
    // The comparisons are strict, so boxes that merely touch do not count: one ending at x 10 and
    // one starting at x 10 do not overlap.
    const auto overlap = [](const KRVRectangle& a, const KRVRectangle& b) {
        return a.inq_left() < b.inq_right() && b.inq_left() < a.inq_right() &&
               a.inq_bottom() < b.inq_top() && b.inq_bottom() < a.inq_top();
    };
    const auto all_nodes = [&s] {
        std::vector<CNode*> nodes;
        for (KRVObject* o : *s.graph->inq_nodes_list()) {
            auto* node = static_cast<CNode*>(o);
            // Hidden nodes and nodes without a display node are left out, as nothing of theirs is
            // on the canvas to be covered.
            if (!node->inq_hidden() && node->inq_display_node() != nullptr) {
                nodes.push_back(node);
            }
        }
        return nodes;
    };
    ASSERT_FALSE(all_nodes().empty());
    CNode* under = all_nodes().front();
    KRVScriptedUIServices ui;
    // Both rounds aim at the same node. The first finds it alone under the point; in the second
    // the node from the first round may already fill the place beside it, and the new one has to
    // clear that too.
    for (int drop = 1; drop <= 2; ++drop) {
        SCOPED_TRACE(drop);
        ASSERT_TRUE(target.drop(text_payload("KRV Orvane node", "CNodeTransform "),
                                client_at(under->inq_position())));
        auto* added = static_cast<CNode*>(s.graph->inq_nodes_list()->inq_last());
        ASSERT_NE(added, under);
        EXPECT_GT(added->inq_position().x, under->inq_position().x);
        for (CNode* other : all_nodes()) {
            if (other != added) {
                EXPECT_FALSE(overlap(box_of(added), box_of(other)))
                    << "stands over " << other->inq_desc()->inq_class_name();
            }
        }
        EXPECT_EQ(s.undo_label(), KRVString("Add Node"));
    }
    // Put down where no node is, it stays where it is put.
    KRVRectangle everything = box_of(under);
    for (CNode* node : all_nodes()) {
        const KRVRectangle b = box_of(node);
        everything = KRVRectangle(Vector2(std::min(everything.inq_left(), b.inq_left()),
                                          std::min(everything.inq_bottom(), b.inq_bottom())),
                                  Vector2(std::max(everything.inq_right(), b.inq_right()),
                                          std::max(everything.inq_top(), b.inq_top())));
    }
    // A point 200 below the lowest box cannot lie on any node. It is snapped before the drop, so
    // the snapping done by the drop leaves it alone and the position can be compared exactly.
    const Vector2 free = canvas->inq_grid().nearest_grid_point(
        Vector2(everything.inq_left(), everything.inq_bottom() - 200));
    ASSERT_TRUE(target.drop(text_payload("KRV Orvane node", "CNodeTransform "), client_at(free)));
    EXPECT_EQ(static_cast<CNode*>(s.graph->inq_nodes_list()->inq_last())->inq_position(), free);
    EXPECT_TRUE(ui.inq_questions().empty());
}

TEST(NodeDrag, HostileOrForeignDropsAreRefusedOrToldAndAddNothing) {
    OpenScene s;
    NodeDropTarget target(s.window);
    // The field handled is the value drop must return, and alert says whether the user must be
    // told. They differ in meaning: a payload that reads well but names an unusable class is
    // handled and reported, while one that cannot be read is refused silently.
    struct Case {
        const char* name;
        KRVDragPayload payload;
        bool handled;
        bool alert;
    };
    // One character over the limit before the closing zero is added, so size alone is enough to
    // have it refused.
    std::string big(NodeDropTarget::max_payload + 1, 'A');
    std::string mib(1 << 20, 'B');
    // The first three payloads are well formed and fail only on the class. Of the UTF-8 cases,
    // \xff can never occur in UTF-8, \xc3 announces a second byte that does not come, and \xc0\xaf
    // spells a slash in two bytes where one is required.
    const std::vector<Case> cases = {
        {"registered non-node class", text_payload("KRV Orvane node", "KRVLinkedList "), true,
         true},
        {"unknown class", text_payload("KRV Orvane node", "CNodeNoSuchThing "), true, true},
        {"hidden output type", text_payload("KRV Orvane node", "CNodeRostrum "), true, true},
        {"another format", text_payload("text/plain", "CNodeTransform "), false, false},
        {"unterminated 1 MiB", text_payload("KRV Orvane node", mib, false), false, false},
        {"over 4 KiB", text_payload("KRV Orvane node", big), false, false},
        {"control character", text_payload("KRV Orvane node", "CNodeTransform\x01 "), false, false},
        {"invalid UTF-8", text_payload("KRV Orvane node", "CNode\xff\xfe "), false, false},
        {"truncated UTF-8", text_payload("KRV Orvane node", "CNode\xc3"), false, false},
        {"overlong UTF-8", text_payload("KRV Orvane node", "\xc0\xafx "), false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int nodes = s.node_count();
        // Made anew for each case, so the questions counted below come from this drop alone.
        KRVScriptedUIServices ui;
        EXPECT_EQ(target.drop(c.payload, Vector2(10, 10)), c.handled);
        EXPECT_EQ(s.node_count(), nodes);
        if (c.alert) {
            ASSERT_EQ(ui.inq_questions().size(), 1U);
            EXPECT_EQ(ui.inq_questions()[0].message, KRVString("Dropped class not recognized"));
            EXPECT_EQ(ui.inq_questions()[0].title, KRVString("Scene Graph Error"));
        } else {
            EXPECT_TRUE(ui.inq_questions().empty());
        }
    }
    // A UTF-8 path is taken whole.
    KRVString name;
    KRVString path;
    // Each \xc3\xa9 pair is one valid two-byte character, unlike the broken sequences above. Only
    // the payload is read here, so no such file has to exist.
    EXPECT_TRUE(NodeDropTarget::read_payload(
        text_payload("KRV Orvane node", "CNodeUniversalMacro /m/\xc3\xa9t\xc3\xa9.scene"), name,
        path));
    EXPECT_EQ(path, KRVString("/m/\xc3\xa9t\xc3\xa9.scene"));
}

TEST(MacroLibrary, OnlyScenesDirectlyInAListedFolderAreMacrosAndBadLinesAreSkipped) {
    ScratchHome home;
    const std::string folder = home.make_dir("A&B");
    // The scenes are made as folders, since that is what the library looks for. The one under sub
    // lies a level too deep and must not be listed.
    home.make_dir("A&B/a.scene");
    home.make_dir("A&B/sub/b.scene");
    const std::string other = home.make_dir("Other");
    home.make_dir("Other/c.scene");
    // A file that looks like a scene is not one: scenes are folders.
    std::ofstream(other + "/d.scene") << "x";
    // Four lines give three folders: the blanks around the first are trimmed, the empty line is
    // dropped, and the missing folder keeps its place in the order with no macros in it.
    home.write_macro_paths({"  " + folder + "  ", "", home.folder.path() + "/missing", other});
    testing::internal::CaptureStdout();
    MacroLibrary* library = MacroLibrary::create();
    const std::string said = testing::internal::GetCapturedStdout();
    EXPECT_NE(said.find("Macro search paths taken from '" + home.folder.path() + "/macro_paths'"),
              std::string::npos);
    ASSERT_EQ(library->inq_folder_count(), 3);
    EXPECT_EQ(library->inq_folder_name(0), KRVString("A&B"));
    EXPECT_EQ(library->inq_folder_name(1), KRVString("missing"));
    EXPECT_EQ(library->inq_folder_name(2), KRVString("Other"));
    EXPECT_EQ(library->inq_folder_macros(0),
              std::vector<KRVString>{KRVString((folder + "/a.scene").c_str())});
    EXPECT_TRUE(library->inq_folder_macros(1).empty());
    EXPECT_EQ(library->inq_folder_macros(2),
              std::vector<KRVString>{KRVString((other + "/c.scene").c_str())});
    // Creating a library also makes it the shared one that later callers get.
    EXPECT_EQ(MacroLibrary::inq_library(), library);
}

TEST(MacroLibrary, WithoutAMacroPathsFileTheLibraryIsEmpty) {
    ScratchHome home;
    const char* common = std::getenv("CELVAN_COMMON_DIR");
    // The value is copied before setenv changes it. Afterwards the pointer is only compared with
    // null, to choose between restoring the variable and unsetting it.
    const std::string old_common = common != nullptr ? common : "";
    ScratchFolder empty_common;
    // The scratch home has no macro_paths, but the common folder could supply one, so that
    // variable is pointed at an empty folder as well.
    setenv("CELVAN_COMMON_DIR", empty_common.path().c_str(), 1);
    EXPECT_EQ(MacroLibrary::create()->inq_folder_count(), 0);
    if (common != nullptr) {
        setenv("CELVAN_COMMON_DIR", old_common.c_str(), 1);
    } else {
        unsetenv("CELVAN_COMMON_DIR");
    }
}

TEST(MacroLibrary, ALinkCycleStopsAtDepthTwenty) {
    ScratchHome home;
    const std::string loop = home.make_dir("loop");
    // The link leads back to its own parent, so loop/again/again and so on never ends by itself.
    // Only the depth limit stops the search, which starts counting at the 0 passed below.
    std::filesystem::create_directory_symlink(loop, loop + "/again");
    std::vector<KRVString> found;
    testing::internal::CaptureStderr();
    MacroLibrary::search(KRVString(loop.c_str()), 0, found);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(found.empty());
    EXPECT_NE(said.find("Depth exceed searching for macros ("), std::string::npos);
}

TEST(NodePanel, TabsAreCategoriesThenMacroFoldersAndEntriesFillAGrid) {
    ScratchHome home;
    const std::string folder = home.make_dir("A&B");
    home.make_dir("A&B/a.scene");
    home.make_dir("A&B/sub/b.scene");
    home.write_macro_paths({folder});
    KRVAppTestHarness harness;
    OrvaneApp app;
    ASSERT_TRUE(harness.start(app));
    // A panel left by an earlier test would have been built from other macro paths. Discarding it
    // makes the next call build one from this home, so macro_paths has to be written before this
    // point.
    RepositoryWindow::discard();
    // Building the panel may print where the macro paths came from; the capture keeps that out of
    // the test's output.
    testing::internal::CaptureStdout();
    RepositoryWindow* panel = RepositoryWindow::inq_repository_window();
    testing::internal::GetCapturedStdout();
    QTabBar* tabs = panel->inq_panel_frame()->inq_tabs();
    const KRVLinkedList* categories = CNodeCatagory::inq_node_catagories();
    ASSERT_NE(categories, nullptr);
    // One tab per category name (an empty name gets none, a repeated one
    // one), in order, then the macro folder.
    std::vector<KRVString> names;
    for (KRVObject* o : *categories) {
        const KRVString& name = static_cast<CNodeCatagory*>(o)->inq_name();
        // Builds the expected tab order by the same rule the panel follows. The macro folder then
        // comes right after the last name, so the number of names is also its index.
        if (!name.is_null() && std::find(names.begin(), names.end(), name) == names.end()) {
            names.push_back(name);
        }
    }
    const int macro_tab = static_cast<int>(names.size());
    ASSERT_EQ(tabs->count(), macro_tab + 1);
    for (int i = 0; i < macro_tab; ++i) {
        EXPECT_EQ(panel->find_tab(names[static_cast<size_t>(i)]), i);
    }
    // Qt takes a single & in a tab's text as the mark of a shortcut key, so it is doubled to show
    // as one. The name given to find_tab stays undoubled.
    EXPECT_EQ(tabs->tabText(macro_tab), QStringLiteral("A&&B"));
    EXPECT_EQ(panel->find_tab(KRVString("A&B")), macro_tab);
    // Tools > Node Panel shows it wide enough for every tab whole.
    ASSERT_TRUE(harness.choose_menu_item(51085));
    harness.process_events();
    ASSERT_TRUE(panel->inq_panel_frame()->isVisible());
    for (int i = 0; i < tabs->count(); ++i) {
        // The right edge of a QRect is its last pixel, left + width - 1, so a tab that exactly
        // fills a bar 600 wide ends at 599.
        EXPECT_LE(tabs->tabRect(i).right(), tabs->width() - 1)
            << tabs->tabText(i).toStdString() << " is cut off";
    }

    // Entries: every visible node type and the one macro, sorted by name;
    // no hidden type among them.
    const std::vector<StandInCNode*>& entries = panel->inq_entries();
    ASSERT_FALSE(entries.empty());
    int macros = 0;
    for (size_t i = 0; i < entries.size(); ++i) {
        const CNodeDescriptor* desc = entries[i]->inq_desc();
        ASSERT_NE(desc, nullptr);
        if (auto* m = dynamic_cast<MacroStandInCNode*>(entries[i])) {
            ++macros;
            EXPECT_EQ(m->inq_filename(), KRVString((folder + "/a.scene").c_str()));
            EXPECT_EQ(m->inq_tab(), macro_tab);
        } else {
            EXPECT_FALSE(desc->inq_is_hidden()) << desc->inq_class_name();
        }
        if (i > 0) {
            // Zero is accepted because two entries may show the same name.
            EXPECT_LE(entries[i - 1]->inq_displayed_type_name().alphabetic_ordering(
                          entries[i]->inq_displayed_type_name()),
                      0);
        }
    }
    EXPECT_EQ(macros, 1);

    // The macro tab shows its one entry; every tab's entries are its own.
    tabs->setCurrentIndex(macro_tab);
    // The scene under sub is not counted, so one entry is shown although two scene folders were
    // made.
    EXPECT_EQ(panel->inq_shown(), 1);
    tabs->setCurrentIndex(0);
    int in_first = 0;
    for (StandInCNode* e : entries) {
        in_first += e->inq_tab() == 0 ? 1 : 0;
    }
    EXPECT_EQ(panel->inq_shown(), in_first);

    // A canvas narrower than a cell gives one column: every node at the
    // same x, rows from the top down.
    GraphicCanvas_PBC* canvas = panel->inq_canvas();
    // Half a cell is too narrow for even one column, which checks that the layout still falls back
    // to one and not to none.
    size_canvas(panel, panel->inq_cell_width() / 2);
    ASSERT_LT(canvas->inq_area().inq_width(), panel->inq_cell_width());
    panel->arrange_nodes();
    // Starts above any real position so that the first node passes. Canvas y grows upwards, so
    // each further row must have a smaller y.
    double last_y = 1e300;
    for (DisplayGraphic* g = canvas->inq_first_graphic(); g != nullptr; g = g->inq_next()) {
        auto* d = dynamic_cast<DisplayCNode*>(g);
        ASSERT_NE(d, nullptr);
        EXPECT_DOUBLE_EQ(d->inq_node()->inq_position().x, panel->inq_cell_width() / 2);
        EXPECT_LT(d->inq_node()->inq_position().y, last_y);
        last_y = d->inq_node()->inq_position().y;
    }
    // Three cells wide: three columns.
    size_canvas(panel, panel->inq_cell_width() * 3.5);
    ASSERT_GE(canvas->inq_area().inq_width(), panel->inq_cell_width() * 3);
    panel->arrange_nodes();
    // How many node types the first tab holds depends on what is registered; with fewer than three
    // there is no third node to look at.
    if (panel->inq_shown() >= 3) {
        auto* third =
            dynamic_cast<DisplayCNode*>(canvas->inq_first_graphic()->inq_next()->inq_next());
        ASSERT_NE(third, nullptr);
        // Nodes sit at the middle of their cells: with cells 100 wide the columns are at 50, 150
        // and 250, and the third is 2.5 cells in.
        EXPECT_DOUBLE_EQ(third->inq_node()->inq_position().x, panel->inq_cell_width() * 2.5);
    }
    // Joins the view and the canvas again, undoing the cut made by size_canvas, before the panel
    // is taken down.
    panel->inq_panel_frame()->inq_view()->set_partner(canvas);
    RepositoryWindow::discard();
    app.terminated();
}

TEST(MacroLibrary, AMacroLongerThanTheSceneAsksAndLengthensInTheSameStep) {
    struct Case {
        int answer;
        int length_after;
    };
    // Answer 1 accepts the longer scene, which grows from 100 to 120. Answer 0 refuses, and the
    // length stays 100.
    for (const Case& c : {Case{1, 120}, Case{0, 100}}) {
        SCOPED_TRACE(c.answer);
        OpenScene s;
        XSheet* sheet = s.graph->inq_xsheet();
        sheet->set_length(100);
        // The macro scene: a sheet keyed to frame 120 with one card.
        std::unique_ptr<KRVScene> macro_scene(KRVScene::inq_unsetup_scene());
        CNodeGraph* macro_graph = macro_scene->inq_graph();
        // The macro's sheet is longer than its last key, 150 against 120. The scene must end at
        // 120, which shows that the key counts and not the sheet's length.
        macro_scene->inq_xsheet()->set_length(150);
        CNode* card = make_node<CNodeScreen>(macro_graph, Vector2(10, 10));
        auto* card_column = static_cast<XSNode*>(card)->inq_column();
        ASSERT_NE(card_column, nullptr);
        // The list is owned here and freed with the unique_ptr.
        std::unique_ptr<KRVLinkedList> tracks(card_column->inq_deep_sub_column_list());
        SubColumn* track = nullptr;
        for (KRVObject* o : *tracks) {
            // The deep list also holds columns that group others; the key has to go on a track, so
            // those are passed over.
            if (!static_cast<SubColumn*>(o)->is_column()) {
                track = static_cast<SubColumn*>(o);
                break;
            }
        }
        ASSERT_NE(track, nullptr);
        ASSERT_NE(track->make_key(120), nullptr);
        auto* macro = new CNodeUniversalMacro();
        macro->init();
        macro->add_to_graph(s.graph);
        // Counted with the empty macro already in the graph, so the one node more after an
        // accepted insertion is the card, and a refusal or an undo comes back to this number.
        const int nodes = s.node_count();
        KRVScriptedUIServices ui;
        ui.queue_alert_answer(c.answer);
        // The library is shared and may remain from an earlier test, so one is created only when
        // there is none.
        MacroLibrary* library = MacroLibrary::inq_library() != nullptr ? MacroLibrary::inq_library()
                                                                       : MacroLibrary::create();
        const bool inserted = library->insert_macro(macro_scene.get(), macro, Vector2(40, 40),
                                                    s.graph, s.window->inq_context());
        // The step is closed here by the caller, after insert_macro returns. The new length and
        // the card therefore share one step, and the single undo below takes back both.
        s.graph->end_change("Add Macro");
        ASSERT_EQ(ui.inq_questions().size(), 1U);
        EXPECT_EQ(ui.inq_questions()[0].message,
                  KRVString("Macro longer than scene. Continuing will extend scene length to "
                            "include last key frame in Macro."));
        EXPECT_EQ(ui.inq_questions()[0].title, KRVString("Warning"));
        EXPECT_EQ(sheet->inq_scene_length(), c.length_after);
        EXPECT_EQ(inserted, c.answer == 1);
        if (c.answer != 1) {
            EXPECT_EQ(s.node_count(), nodes);
            continue;
        }
        ASSERT_EQ(s.node_count(), nodes + 1);
        ASSERT_NE(macro->inq_constituent_nodes(), nullptr);
        EXPECT_EQ(macro->inq_constituent_nodes()->count(), 1);
        EXPECT_EQ(s.undo_label(), KRVString("Add Macro"));
        ASSERT_TRUE(s.mngr()->undo());
        EXPECT_EQ(sheet->inq_scene_length(), 100);
        EXPECT_EQ(s.node_count(), nodes);
    }
}

TEST(NodeDrag, AMacroWhoseSceneDoesNotLoadAddsNothingAndRecordsNoStep) {
    OpenScene s;
    NodeDropTarget target(s.window);
    const int nodes = s.node_count();
    KRVString before;
    // The state of the undo history before the drop is kept, both whether a step exists and its
    // label. Comparing the two afterwards shows that the failed drop left no step, even an empty
    // one.
    const bool could_undo = s.mngr()->can_undo(&before);
    KRVScriptedUIServices ui;
    // The payload itself is well formed and names a usable class, so the drop counts as handled
    // and returns true although nothing is added.
    EXPECT_TRUE(target.drop(
        text_payload("KRV Orvane node", "CNodeUniversalMacro /no such folder/walk cycle.scene"),
        Vector2(20, 20)));
    EXPECT_EQ(s.node_count(), nodes);
    KRVString after;
    EXPECT_EQ(s.mngr()->can_undo(&after), could_undo);
    EXPECT_EQ(after, before);
    // The store told the user.
    EXPECT_FALSE(ui.inq_questions().empty());
}
