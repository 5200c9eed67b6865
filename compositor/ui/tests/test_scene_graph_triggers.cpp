// The scene graph on an open scene, driven as the user drives it: wires
// drawn in the graph reorder the exposure sheet's columns, a rename in the
// sheet resizes the boxes that follow it, wires into and out of a macro take
// the macro apart, "Ungroup All" opens the members' columns too, Meta picks a
// node with what feeds it, the middle button moves the global gauge, and a
// clicked box brings its column into the sheet's view.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollBar>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/OrvaneApp_qt.h"
#include "app/UIKRVScene.h"
#include "compositor/affine/CNodeTransform.h"
#include "compositor/imagenodes/CNodeScreen.h"
#include "compositor/null/CNodeUniversalMacro.h"
#include "compositor/null/CNodeUniversalTransmitter.h"
#include "compositor/ui/AddToMacroEvt.h"
#include "compositor/ui/AutoLayout.h"
#include "compositor/ui/DisplayCNode.h"
#include "compositor/ui/DisplayConnection.h"
#include "compositor/ui/SceneGraphCanvas.h"
#include "compositor/ui/SceneGraphContext.h"
#include "compositor/ui/SceneGraphDialogBar_qt.h"
#include "compositor/ui/SceneGraphFrame_qt.h"
#include "compositor/ui/SceneGraphWindow.h"
#include "compositor/ui/ZoomLevelGraphic.h"
#include "compositor/ui/tests/SceneGraphTestSupport.h"
#include "platform/krvlib/ChangeMngr.h"
#include "platform/krvlib/KRVScriptedUIServices.h"
#include "platform/panelkit/GraphicCanvasView_qt.h"
#include "platform/panelkit/KRVAppTestHarness_qt.h"
#include "platform/panelkit/KRVEvent.h"
#include "xsheet/model/BaseCell.h"
#include "xsheet/model/Column.h"
#include "xsheet/model/XSNode.h"
#include "xsheet/ui/BaseDisplayCell.h"
#include "xsheet/ui/DisplaySubColumn.h"
#include "xsheet/ui/XSheetCanvas.h"
#include "xsheet/ui/XSheetMDIWindow_qt.h"
#include "xsheet/ui/XSheetWindow_qt.h"

namespace {

constexpr int id_undo_scene_graph_triggers = 57643;
constexpr int id_ungroup_all = 51061;

// The middle of a channel's band, in canvas units.
Vector2 channel_point_scene_graph_triggers(CNodeChannel* channel) {
    return BoundingBox(channel->inq_border_rect()).inq_rectangle().inq_centre() +
           channel->inq_node()->inq_position();
}

// The middle of a channel's outer edge, where its wires' dots are drawn,
// moved out by beyond canvas units.
Vector2 channel_dot(CNodeChannel* channel, double beyond) {
    const KRVRectangle strip = BoundingBox(channel->inq_border_rect()).inq_rectangle();
    const bool output = !channel->inq_channel_set()->inq_is_input_channel_set();
    const double y = output ? strip.inq_top() + beyond : strip.inq_bottom() - beyond;
    return Vector2(strip.inq_centre().x, y) + channel->inq_node()->inq_position();
}

void send_key(QWidget* w, int key, const QString& text = QString()) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(w, &release);
}

// A new scene in Orvane with its scene-graph window in view, automatic
// layout off (so nothing moves but what the test moves).
struct GraphOnScreen {
    GraphOnScreen() : was(AutoLayout::is_enabled()) {
        AutoLayout::set_enabled(false);
        EXPECT_TRUE(harness.start(app));
        app.new_scene();
        ui = app.inq_current_ui_scene();
        window = ui->inq_graph_window();
        graph = window->inq_graph();
        frame = window->inq_scene_graph_frame();
        frame->resize(760, 640);
        window->clear_zoom(true);
        window->make_key_and_order_to_front();
        settle();
        view = frame->inq_view();
    }
    ~GraphOnScreen() {
        app.terminated();
        AutoLayout::set_enabled(was);
    }

    void settle() {
        harness.process_events();
        harness.run_idle_pass();
    }

    // A node of the prototype's type, added as the node panel adds it (its
    // column in the sheet, one undo step).
    template <class N>
    N* add(const Vector2& at) {
        N prototype;
        auto* node = dynamic_cast<N*>(window->add_nodes(&prototype, at));
        EXPECT_NE(node, nullptr);
        settle();
        return node;
    }

    // A wire drawn with the pointer from one channel to another.
    void wire(CNodeChannel* from, CNodeChannel* to) {
        harness.drag(view, channel_point_scene_graph_triggers(from),
                     channel_point_scene_graph_triggers(to));
        settle();
    }

    ChangeMngr* mngr() const { return graph->inq_change_recorder()->inq_change_mngr(); }
    KRVString undo_label() const {
        KRVString label;
        mngr()->can_undo(&label);
        return label;
    }

    // Where the node's column stands in the sheet, left to right.
    static double column_left(XSNode* node) {
        auto* display = dynamic_cast<DisplaySubColumn*>(node->inq_column()->inq_display_graphic());
        EXPECT_NE(display, nullptr);
        return display != nullptr ? display->inq_bounds().inq_min().x : 0;
    }

    // Renames a node's column as the user does: a double click on its
    // header cell in the sheet, the new name typed, Return.
    void rename_in_sheet(XSNode* node, const QString& name) {
        XSheetWindow* sheet = ui->inq_xsheet_window();
        GraphicCanvasView* sheet_view = sheet->inq_mdi_frame()->inq_canvas_view();
        BaseDisplayCell* header = node->inq_column()->inq_header_cell()->inq_display_cell();
        ASSERT_NE(header, nullptr);
        sheet->make_key_and_order_to_front();
        settle();
        harness.double_click(sheet_view, header->inq_bounds().inq_rectangle().inq_centre());
        auto* line = sheet_view->viewport()->findChild<QLineEdit*>();
        ASSERT_NE(line, nullptr);
        ASSERT_TRUE(line->isVisibleTo(sheet_view));
        line->selectAll();
        line->setText(name);
        send_key(line, Qt::Key_Return);
        settle();
    }

    bool was;
    KRVAppTestHarness harness;
    OrvaneApp app;
    UIKRVScene* ui = nullptr;
    SceneGraphWindow* window = nullptr;
    CNodeGraph* graph = nullptr;
    SceneGraphFrame* frame = nullptr;
    GraphicCanvasView* view = nullptr;
};

}  // namespace

// Columns follow the graph from the sheet's next update, as the graph
// window hands them on: a node stands left of the nodes feeding it.
TEST(SceneGraphTriggers, WiresDrawnInTheGraphReorderTheSheetsColumns) {
    GraphOnScreen s;
    CNode* camera = nullptr;
    for (KRVObject* o : *s.graph->inq_nodes_list()) {
        if (o != s.graph->inq_root_node()) {
            camera = static_cast<CNode*>(o);
        }
    }
    ASSERT_NE(camera, nullptr);
    // Added in this order, the source's column stands left of the middle's.
    auto* source = s.add<CNodeTransform>(Vector2(200, -320));
    auto* middle = s.add<CNodeTransform>(Vector2(-200, -200));
    ASSERT_LT(GraphOnScreen::column_left(source), GraphOnScreen::column_left(middle));

    s.wire(output_of(middle), input_of(camera));
    ASSERT_EQ(input_of(camera)->inq_n_connections(), 1);
    s.wire(output_of(source), input_of(middle));
    ASSERT_EQ(input_of(middle)->inq_n_connections(), 1);
    EXPECT_EQ(s.undo_label(), KRVString("Make Connection"));
    // source -> middle -> camera: the middle's column now comes first.
    EXPECT_LT(GraphOnScreen::column_left(middle), GraphOnScreen::column_left(source));

    // Moving a wire's end reorders at once, before any update. The wire
    // source -> middle is picked, then its source end dragged from the
    // source to a new card, whose column is added last; the source, feeding
    // nothing now, keeps its place in front.
    auto* card = s.add<CNodeScreen>(Vector2(0, -440));
    ASSERT_LT(GraphOnScreen::column_left(source), GraphOnScreen::column_left(card));
    DisplayConnection* wire =
        static_cast<CNodeConnection*>(middle->inq_in_connections_list().inq_first())
            ->inq_display_connection();
    ASSERT_NE(wire, nullptr);
    const Vector2 start = wire->inq_start();
    const Vector2 along = (wire->inq_end() - start) * (3 / (wire->inq_end() - start).length());
    s.harness.click(s.view, (start + wire->inq_end()) / 2);
    s.harness.drag(s.view, start + along, channel_point_scene_graph_triggers(output_of(card)));
    s.harness.process_events();
    ASSERT_EQ(s.undo_label(), KRVString("Change Connection"));
    ASSERT_EQ(input_of(middle)->inq_n_connections(), 1);
    EXPECT_LT(GraphOnScreen::column_left(source), GraphOnScreen::column_left(middle));
    EXPECT_LT(GraphOnScreen::column_left(middle), GraphOnScreen::column_left(card));
}

// A transmitter named after its source follows a rename of that source in
// the sheet, and its box takes the size the new name needs.
TEST(SceneGraphTriggers, ARenameInTheSheetResizesTheBoxOfANodeNamedAfterIt) {
    GraphOnScreen s;
    auto* card = s.add<CNodeScreen>(Vector2(-200, -360));
    auto* transmitter = s.add<CNodeUniversalTransmitter>(Vector2(-200, -200));
    s.wire(output_of(card), input_of(transmitter));
    ASSERT_EQ(transmitter->inq_name(), card->inq_name());
    DisplayCNode* box = transmitter->inq_display_node();
    ASSERT_NE(box, nullptr);
    const double height = box->inq_bounds().inq_height();

    s.rename_in_sheet(card, "A sky of many colours over a long and winding road");
    ASSERT_EQ(card->inq_name(), KRVString("A sky of many colours over a long and winding road"));
    EXPECT_EQ(transmitter->inq_name(), card->inq_name());
    // The long name wraps onto more lines: the box grows.
    EXPECT_GT(box->inq_bounds().inq_height(), height + 5);
}

// A box clicked in the graph chooses its column in the sheet, and a sheet
// panned away from that column pans back to it; a click on empty graph
// lets the column go again.
TEST(SceneGraphTriggers, AClickedBoxBringsItsColumnIntoTheSheetsView) {
    GraphOnScreen s;
    XSheetWindow* sheet = s.ui->inq_xsheet_window();
    sheet->inq_frame_widget()->resize(360, 420);
    s.settle();
    auto* card = s.add<CNodeScreen>(Vector2(-200, -360));
    auto* display = dynamic_cast<DisplaySubColumn*>(card->inq_column()->inq_display_graphic());
    ASSERT_NE(display, nullptr);
    GraphicCanvasView* sheet_view = sheet->inq_mdi_frame()->inq_canvas_view();
    QScrollBar* bar = sheet_view->horizontalScrollBar();
    const auto in_view = [&] {
        const KRVRectangle area = sheet->inq_main_canvas()->inq_area();
        const BoundingBox b = display->inq_bounds();
        return !b.is_empty() && b.inq_min().x >= area.inq_left() - 0.5 &&
               b.inq_max().x <= area.inq_right() + 0.5;
    };
    ASSERT_GT(bar->maximum(), 0) << "the sheet is wider than its window";
    bar->setValue(0);
    s.settle();
    ASSERT_FALSE(in_view()) << "the card's column, last in the sheet, is out of view";
    ASSERT_FALSE(display->is_selected());

    s.harness.click(s.view, card->inq_position());
    s.settle();
    ASSERT_TRUE(card->inq_is_selected());
    EXPECT_TRUE(display->is_selected());
    EXPECT_TRUE(in_view()) << "the sheet pans to the chosen column";
    EXPECT_GT(bar->value(), 0);

    s.harness.click(s.view, card->inq_position() + Vector2(400, 300));
    s.settle();
    ASSERT_FALSE(card->inq_is_selected());
    EXPECT_FALSE(display->is_selected());
}

namespace {

// card -> transform -> camera's input, the card and the transform one macro;
// a free transform beside them.
struct MacroOnScreen : GraphOnScreen {
    MacroOnScreen() {
        window->uninstall_graph();
        transform = make_node<CNodeTransform>(graph, Vector2(200, -160));
        card = make_node<CNodeScreen>(graph, Vector2(200, -280));
        free_node = make_node<CNodeTransform>(graph, Vector2(-200, -160));
        graph->make_connection(output_of(card), input_of(transform), true);
        macro = new CNodeUniversalMacro();
        macro->init();
        macro->add_to_graph(graph);
        AddToMacroEvt(macro, {transform, card}, true).toggle();
        window->install_graph(ui);
        window->clear_zoom(true);
        settle();
    }
    std::vector<KRVObject*> members() const {
        std::vector<KRVObject*> list;
        for (KRVObject* o : *macro->inq_constituent_nodes()) {
            list.push_back(o);
        }
        return list;
    }
    bool whole() const {
        return members() == std::vector<KRVObject*>{transform, card} &&
               output_of(card)->inq_is_in_macro();
    }

    CNodeTransform* transform = nullptr;
    CNodeScreen* card = nullptr;
    CNodeTransform* free_node = nullptr;
    CNodeUniversalMacro* macro = nullptr;
};

}  // namespace

// Drawn from either end, a wire with one end inside a macro asks the same
// question before it is made.
TEST(SceneGraphTriggers, ANewWireIntoAMacroAsksAndOnOKBreaksItAndConnectsInOneStep) {
    for (const bool from_input : {true, false}) {
        for (const int answer : {1, 0}) {
            SCOPED_TRACE(from_input ? "from the free input" : "from the output inside");
            SCOPED_TRACE(answer == 1 ? "OK" : "Cancel");
            MacroOnScreen s;
            ASSERT_TRUE(s.whole());
            const KRVString before = s.undo_label();
            // Between the free node's input and the card's output, inside
            // the macro.
            s.harness.ui().queue_alert_answer(answer);
            if (from_input) {
                s.wire(input_of(s.free_node), output_of(s.card));
            } else {
                s.wire(output_of(s.card), input_of(s.free_node));
            }
            EXPECT_EQ(s.harness.ui().inq_unused_answer_count(), 0) << "nothing was asked";
            if (answer == 1) {
                EXPECT_EQ(input_of(s.free_node)->inq_n_connections(), 1);
                EXPECT_TRUE(s.members().empty());
                EXPECT_EQ(s.card->inq_macro(), nullptr);
                EXPECT_EQ(s.undo_label(), KRVString("Make Connection"));
                // One Undo takes the wire away and mends the macro.
                ASSERT_TRUE(s.harness.choose_menu_item(id_undo_scene_graph_triggers));
                EXPECT_EQ(input_of(s.free_node)->inq_n_connections(), 0);
                EXPECT_TRUE(s.whole());
            } else {
                EXPECT_EQ(input_of(s.free_node)->inq_n_connections(), 0);
                EXPECT_TRUE(s.whole());
                EXPECT_EQ(s.undo_label(), before);
            }
        }
    }
}

// A wire is dropped as it is picked up, within the pointer's reach of a
// channel, from either end: on the dot where an output's wires leave it,
// just past its strip, the wire is made; a drop the rules refuse leaves the
// reason in the status line.
TEST(SceneGraphTriggers, AWireDrawnFromEitherEndIsMadeOrRefusedAlike) {
    enum { source_input, card_output, upper_output, free_output };
    struct Case {
        const char* name;
        int from;
        int to;
        const char* reason;
    };
    const Case cases[] = {
        {"input onto a wired output", source_input, card_output, nullptr},
        {"output onto an input", free_output, source_input, nullptr},
        {"input onto an output downstream", source_input, upper_output, "No loops allowed."},
        {"output onto an input upstream", upper_output, source_input, "No loops allowed."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GraphOnScreen s;
        // card -> lower and source -> upper, and a free card.
        auto* lower = s.add<CNodeTransform>(Vector2(-300, -250));
        auto* upper = s.add<CNodeTransform>(Vector2(200, -100));
        auto* source = s.add<CNodeTransform>(Vector2(200, -250));
        auto* card = s.add<CNodeScreen>(Vector2(0, -400));
        auto* other = s.add<CNodeScreen>(Vector2(400, -400));
        s.wire(output_of(card), input_of(lower));
        s.wire(output_of(source), input_of(upper));
        ASSERT_EQ(output_of(card)->inq_n_connections(), 1);
        ASSERT_EQ(input_of(upper)->inq_n_connections(), 1);
        ASSERT_EQ(input_of(source)->inq_n_connections(), 0);
        ASSERT_EQ(output_of(upper)->inq_n_connections(), 0);
        ASSERT_EQ(output_of(other)->inq_n_connections(), 0);
        CNodeChannel* channels[] = {input_of(source), output_of(card), output_of(upper),
                                    output_of(other)};
        CNodeChannel* from = channels[c.from];
        CNodeChannel* to = channels[c.to];
        const int wires_before = to->inq_n_connections();
        const KRVString before = s.undo_label();
        // Pressed on the dot where the wire will leave the channel, dropped
        // on the target's dot, a little past its strip (a wire's dot sits on
        // its channel's outer edge).
        s.harness.drag(s.view, channel_dot(from, 0), channel_dot(to, 2), 0, 12);
        s.settle();
        if (c.reason == nullptr) {
            EXPECT_EQ(to->inq_n_connections(), wires_before + 1);
            EXPECT_EQ(s.undo_label(), KRVString("Make Connection"));
        } else {
            EXPECT_EQ(to->inq_n_connections(), wires_before);
            EXPECT_EQ(s.undo_label(), before);
            EXPECT_EQ(s.frame->inq_message_text().toStdString(), c.reason);
        }
    }
}

TEST(SceneGraphTriggers, ReDraggingTheEndOfAWireInsideAMacroBreaksTheMacroInTheSameStep) {
    struct Case {
        const char* name;
        bool onto_free_node;
        const char* label;
    };
    const Case cases[] = {
        {"moved onto another node", true, "Change Connection"},
        {"dropped on nothing", false, "Break Connection"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MacroOnScreen s;
        ASSERT_TRUE(s.whole());
        CNodeConnection* connection = static_cast<CNodeConnection*>(
            input_of(s.transform)->inq_connections_list()->inq_first());
        DisplayConnection* wire = connection->inq_display_connection();
        ASSERT_NE(wire, nullptr);
        // Picked first, then its input end dragged away.
        const Vector2 start = wire->inq_start();
        const Vector2 end = wire->inq_end();
        s.harness.click(s.view, (start + end) / 2);
        ASSERT_TRUE(wire->is_selected());
        const Vector2 back = (start - end) * (3 / (start - end).length());
        const Vector2 to = c.onto_free_node
                               ? channel_point_scene_graph_triggers(input_of(s.free_node))
                               : Vector2(-60, -400);
        s.harness.drag(s.view, end + back, to);
        s.settle();
        EXPECT_EQ(s.undo_label(), KRVString(c.label));
        EXPECT_EQ(input_of(s.transform)->inq_n_connections(), 0);
        EXPECT_EQ(input_of(s.free_node)->inq_n_connections(), c.onto_free_node ? 1 : 0);
        EXPECT_TRUE(s.members().empty());
        EXPECT_EQ(s.transform->inq_macro(), nullptr);
        ASSERT_TRUE(s.harness.choose_menu_item(id_undo_scene_graph_triggers));
        EXPECT_EQ(input_of(s.transform)->inq_n_connections(), 1);
        EXPECT_TRUE(s.whole());
    }
}

TEST(SceneGraphTriggers, UngroupAllOpensTheMembersColumnsInItsStep) {
    GraphOnScreen s;
    auto* group = s.add<CNodeTransform>(Vector2(300, -200));
    // Added under the group, the card feeds it.
    auto* card = s.add<CNodeScreen>(Vector2(300, -256));
    ASSERT_EQ(input_of(group)->inq_n_connections(), 1);
    auto collapsed = [card] {
        return (card->inq_column()->inq_display_flags() & SubColumn::DisplayCollapsed) != 0;
    };
    s.harness.double_click(s.view, group->inq_position());
    s.settle();
    ASSERT_TRUE(card->inq_hidden());
    ASSERT_TRUE(collapsed());

    ASSERT_TRUE(s.harness.choose_menu_item(id_ungroup_all));
    s.settle();
    EXPECT_FALSE(card->inq_hidden());
    EXPECT_FALSE(collapsed());
    EXPECT_EQ(s.undo_label(), KRVString("Ungroup all"));
    ASSERT_TRUE(s.harness.choose_menu_item(id_undo_scene_graph_triggers));
    EXPECT_TRUE(card->inq_hidden());
    EXPECT_TRUE(collapsed());
}

TEST(SceneGraphTriggers, AClickWithMetaSelectsTheNodeWithEverythingFeedingIt) {
    struct Case {
        const char* name;
        int modifiers;
        bool card_selected;
    };
    const Case cases[] = {
        {"plain click", 0, false},
        {"with Meta", KRVEvent::MetaMask, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GraphOnScreen s;
        auto* top = s.add<CNodeTransform>(Vector2(-200, -160));
        auto* middle = s.add<CNodeTransform>(Vector2(-200, -280));
        auto* card = s.add<CNodeScreen>(Vector2(-200, -400));
        auto* beside = s.add<CNodeScreen>(Vector2(200, -400));
        s.wire(output_of(middle), input_of(top));
        s.wire(output_of(card), input_of(middle));
        s.harness.click(s.view, beside->inq_position());
        ASSERT_TRUE(beside->inq_is_selected());

        s.harness.click(s.view, middle->inq_position(), c.modifiers);
        s.settle();
        EXPECT_TRUE(middle->inq_is_selected());
        EXPECT_EQ(card->inq_is_selected(), c.card_selected);
        EXPECT_FALSE(top->inq_is_selected()) << "only what feeds the node";
        EXPECT_FALSE(beside->inq_is_selected());
        // Nothing moved, nothing recorded.
        EXPECT_EQ(middle->inq_position(), Vector2(-200, -280));
    }
}

TEST(SceneGraphTriggers, TheMiddleButtonDragsTheGaugeAtTheGlobalLevel) {
    GraphOnScreen s;
    s.add<CNodeScreen>(Vector2(-600, -900));
    s.add<CNodeScreen>(Vector2(600, 200));
    SceneGraphDialogBar* bar = s.window->inq_dialog_bar();
    auto* list = bar->control<QComboBox>(SceneGraphDialogBar::zoom_id);
    list->setCurrentIndex(2);
    emit list->activated(2);
    s.settle();
    ASSERT_EQ(s.window->inq_zoom_level(), 3);
    ZoomLevelGraphic* gauge = s.window->inq_context()->inq_zoom_graphic();
    const Vector2 centre = gauge->inq_gauge_centre();

    s.harness.drag(s.view, centre, centre + Vector2(240, -160), 0, 4, 1);
    s.settle();
    // (The pointer's whole pixels, back in canvas units, may round.)
    EXPECT_NEAR(gauge->inq_gauge_centre().x, centre.x + 240, 1e-6);
    EXPECT_NEAR(gauge->inq_gauge_centre().y, centre.y - 160, 1e-6);
    EXPECT_EQ(s.window->inq_zoom_level(), 3);

    // "Full Size" then shows the area round the gauge's new centre.
    list->setCurrentIndex(0);
    emit list->activated(0);
    s.settle();
    ASSERT_EQ(s.window->inq_zoom_level(), 1);
    // (Within the few units the view's scroll bars take or give back.)
    const KRVRectangle area = s.window->get_canvas()->inq_area();
    EXPECT_NEAR(area.inq_centre().x, centre.x + 240, 10);
    EXPECT_NEAR(area.inq_centre().y, centre.y - 160, 10);
}

namespace {

std::string scratch_scene(const std::string& name) {
    const char* cache = std::getenv("XDG_CACHE_HOME");
    std::filesystem::path folder =
        (cache != nullptr ? std::filesystem::path(cache) : std::filesystem::temp_directory_path()) /
        "graph-triggers" / name;
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return (folder / "t.scene").string();
}

template <class N>
N* find_node(CNodeGraph* graph) {
    for (KRVObject* o : *graph->inq_nodes_list()) {
        if (auto* node = dynamic_cast<N*>(o)) {
            return node;
        }
    }
    return nullptr;
}

}  // namespace

// Saved, closed and opened again, a transmitter keeps the name the user gave
// it when its source is renamed; one still named after its source follows.
TEST(SceneGraphTriggers, AReopenedSceneKeepsItsTransmittersName) {
    struct Case {
        const char* name;
        const char* given;  // null: left to follow its source
        const char* after_source_rename;
    };
    const Case cases[] = {
        {"named by the user", "Main", "Main"},
        {"following its source", nullptr, "Cloud"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = scratch_scene(c.given != nullptr ? "named" : "following");
        {
            GraphOnScreen s;
            auto* card = s.add<CNodeScreen>(Vector2(-200, -360));
            auto* transmitter = s.add<CNodeUniversalTransmitter>(Vector2(-200, -200));
            s.rename_in_sheet(card, "Sky");
            s.wire(output_of(card), input_of(transmitter));
            ASSERT_EQ(transmitter->inq_name(), KRVString("Sky"));
            if (c.given != nullptr) {
                s.rename_in_sheet(transmitter, c.given);
                ASSERT_EQ(transmitter->inq_name(), KRVString(c.given));
            }
            s.harness.ui().queue_save_answer(KRVString(path));
            ASSERT_TRUE(s.harness.choose_menu_item(51000));
        }
        GraphOnScreen s;
        s.harness.ui().queue_open_answer(std::vector<KRVString>{KRVString(path)});
        ASSERT_TRUE(s.harness.choose_menu_item(57601));
        s.settle();
        UIKRVScene* ui = s.app.inq_current_ui_scene();
        ASSERT_NE(ui, s.ui);
        s.ui = ui;
        CNodeGraph* graph = ui->inq_scene()->inq_graph();
        auto* card = find_node<CNodeScreen>(graph);
        auto* transmitter = find_node<CNodeUniversalTransmitter>(graph);
        ASSERT_NE(card, nullptr);
        ASSERT_NE(transmitter, nullptr);
        ASSERT_EQ(transmitter->inq_name(), KRVString(c.given != nullptr ? c.given : "Sky"));

        s.rename_in_sheet(card, "Cloud");
        EXPECT_EQ(transmitter->inq_name(), KRVString(c.after_source_rename));
        // The user's first rename after the reopening stays through the next
        // rename upstream.
        s.rename_in_sheet(transmitter, "Other");
        s.rename_in_sheet(card, "Sea");
        EXPECT_EQ(transmitter->inq_name(), KRVString("Other"));
    }
}

// Resting the pointer on a box names it in the status line, which keeps its
// place whether it holds text or not: the graph stays where it was under the
// pointer, and a click aimed at a box before the text came lands on it.
TEST(SceneGraphTriggers, TheStatusLineKeepsItsPlaceSoTheGraphStaysUnderThePointer) {
    GraphOnScreen s;
    auto* rested = s.add<CNodeTransform>(Vector2(-150, -200));
    auto* aimed = s.add<CNodeTransform>(Vector2(150, -200));
    const Vector2 empty(0, -450);
    s.harness.click(s.view, empty);
    s.settle();
    ASSERT_FALSE(aimed->inq_is_selected());
    QWidget* viewport = s.view->viewport();
    auto on_screen = [&](CNode* node) {
        return viewport->mapToGlobal(s.view->canvas2widget(node->inq_position()).toPoint());
    };
    const QPoint aimed_at = on_screen(aimed);
    const QRect view_before = s.view->geometry();

    struct Rest {
        const char* name;
        Vector2 at;
        bool names_a_node;
    };
    const Rest rests[] = {
        {"on a box", rested->inq_position(), true},
        {"on empty canvas", empty, false},
    };
    for (const Rest& r : rests) {
        SCOPED_TRACE(r.name);
        s.harness.move_to(s.view, r.at);
        s.settle();
        EXPECT_EQ(s.frame->inq_message_text().startsWith("Node: "), r.names_a_node)
            << s.frame->inq_message_text().toStdString();
        EXPECT_EQ(s.view->geometry(), view_before);
        EXPECT_EQ(on_screen(aimed), aimed_at);
    }
    // The click the user aimed before the text came and went.
    s.harness.move_to(s.view, rested->inq_position());
    s.settle();
    ASSERT_FALSE(s.frame->inq_message_text().isEmpty());
    const QPointF local = viewport->mapFromGlobal(aimed_at);
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent event(type, local, viewport->mapToGlobal(local), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &event);
    }
    s.settle();
    EXPECT_TRUE(aimed->inq_is_selected());
    EXPECT_FALSE(rested->inq_is_selected());
}
