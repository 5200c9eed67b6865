// The shot's third stage, in Orvane: a new scene; the exported drawings
// brought in by dropping an Image node from the node panel (its panel lists
// the export's files); an E/W Move dropped just under the camera, which
// wires it to the camera's input; a wire dragged from the Image node to the
// move; the drawings retimed on 2's; the move keyed; the scene saved.

#include <gtest/gtest.h>

#include <QLineEdit>
#include <cstdlib>
#include <string>

#include "app/OrvaneApp_qt.h"
#include "app/UIKRVScene.h"
#include "compositor/affine/CNodeCamera.h"
#include "compositor/affine/CNodeEWTranslate.h"
#include "compositor/core/CNode.h"
#include "compositor/core/CNodeChannel.h"
#include "compositor/core/CNodeChannelSet.h"
#include "compositor/core/CNodeGraph.h"
#include "compositor/imagenodes/CNodeRasterImage.h"
#include "compositor/ui/NodeDropTarget.h"
#include "compositor/ui/SceneGraphWindow.h"
#include "pipeline/tests/ShotStages.h"
#include "platform/krvlib/KRVLinkedList.h"
#include "platform/krvlib/Vector.h"
#include "platform/panelkit/GraphicCanvasView_qt.h"
#include "platform/panelkit/GraphicCanvas_PBC.h"
#include "platform/panelkit/KRVAppTestHarness_qt.h"
#include "platform/panelkit/KRVDragPayload.h"
#include "scene/KRVScene.h"
#include "xsheet/model/BaseNumericCellData.h"
#include "xsheet/model/KeyCell.h"
#include "xsheet/model/RasterSeqSubColumn.h"
#include "xsheet/model/SubColumn.h"
#include "xsheet/model/XSheet.h"
#include "xsheet/ui/DisplaySubColumn.h"
#include "xsheet/ui/XSheetCanvas.h"
#include "xsheet/ui/XSheetWindow_qt.h"

namespace fs = std::filesystem;

namespace {

template <class N>
N* find_node(CNodeGraph* graph) {
    const KRVLinkedList* nodes = graph->inq_nodes_list();
    for (int i = 0; i < nodes->count(); ++i) {
        if (auto* n = dynamic_cast<N*>(nodes->inq_at(i))) {
            return n;
        }
    }
    return nullptr;
}

// The middle of a channel's band on the scene graph, in canvas units.
Vector2 channel_point(CNodeChannel* channel) {
    return BoundingBox(channel->inq_border_rect()).inq_rectangle().inq_centre() +
           channel->inq_node()->inq_position();
}

// The middle of a track's row (a frame, or its header line), on the sheet.
Vector2 cell_point(DisplaySubColumn* track, int row) {
    const KRVRectangle r = track->inq_bounds_for_row(row);
    return Vector2((r.inq_left() + r.inq_right()) / 2.0, (r.inq_bottom() + r.inq_top()) / 2.0);
}

// The text field a double-click opened over a cell of the sheet.
QLineEdit* open_cell_field(GraphicCanvasView* view) {
    for (QLineEdit* field : view->viewport()->findChildren<QLineEdit*>()) {
        if (field->isVisibleTo(view)) {
            return field;
        }
    }
    return nullptr;
}

// The point of the graph's view (pixels from its top left) that shows the
// graph's point at (canvas units, y up): where a node is dropped.
Vector2 view_point(GraphicCanvas_PBC* canvas, const Vector2& at) {
    const Vector2 screen = canvas->canvas2screen(at);
    return Vector2(screen.x, canvas->inq_s_area().inq_height() - screen.y);
}

std::vector<int> key_frames(SubColumn* sub) {
    std::vector<int> frames;
    for (KeyCell* k = sub->inq_first_key(); k != nullptr; k = k->inq_next_key()) {
        frames.push_back(k->inq_number());
    }
    return frames;
}

}  // namespace

// How far east the move takes the drawings from frame 1 to frame 12, in
// scene units: an inch, 60 pixels of a 720-pixel-wide frame.
constexpr double shot_move = 60.0;

TEST(ShotStage, Orvane) {
    const char* root_env = std::getenv("CELVAN_SHOT");
    if (root_env == nullptr) {
        GTEST_SKIP() << "a stage of PaperToFrames; it runs inside that test";
    }
    const fs::path root(root_env);
    KRVAppTestHarness harness;
    OrvaneApp app;
    ASSERT_TRUE(harness.start(app));
    shot::ShotHand hand;
    KRVUIServices* before = KRVUIServices::set_ui_services(&hand);

    // File > New (Ctrl+N): a camera feeding the output.
    ASSERT_TRUE(harness.press_key("Ctrl+N"));
    UIKRVScene* ui_scene = app.inq_current_ui_scene();
    ASSERT_NE(ui_scene, nullptr);
    CNodeGraph* graph = ui_scene->inq_scene()->inq_graph();
    auto* camera = find_node<CNodeCamera>(graph);
    ASSERT_NE(camera, nullptr);
    SceneGraphWindow* graph_window = ui_scene->inq_graph_window();
    ASSERT_NE(graph_window, nullptr);
    GraphicCanvas_PBC* graph_canvas = graph_window->get_canvas();
    auto* graph_view = dynamic_cast<GraphicCanvasView*>(graph_canvas->inq_partner());
    ASSERT_NE(graph_view, nullptr);

    // Nodes go under the camera, whose inputs face down the graph.
    auto below = [camera](int heights) {
        return camera->inq_position() + Vector2(0, -heights * camera->inq_height());
    };

    // The Image node dragged from the node panel: its "Import Image" panel
    // lists the exported drawings, and all are chosen.
    NodeDropTarget target(graph_window);
    hand.list_images_from(shot::exported(root));
    ASSERT_TRUE(target.drop(
        KRVDragPayload::from_text(NodeDropTarget::format_name, KRVString("CNodeRasterImage ")),
        view_point(graph_canvas, below(6))));
    EXPECT_EQ(hand.image_panels, (std::vector<std::string>{"Import Image"}));
    auto* image = find_node<CNodeRasterImage>(graph);
    ASSERT_NE(image, nullptr) << "the import chose no drawing";
    SubColumn* drawings = image->inq_raster_column();
    ASSERT_NE(drawings, nullptr);
    ASSERT_EQ(key_frames(drawings), (std::vector<int>{1, 2, 3, 4, 5, 6}));

    // The E/W Move, dropped just under the camera: a node dropped close
    // below another is wired into the nearest of its inputs.
    ASSERT_TRUE(target.drop(
        KRVDragPayload::from_text(NodeDropTarget::format_name, KRVString("CNodeEWTranslate ")),
        view_point(graph_canvas, below(3))));
    auto* move = find_node<CNodeEWTranslate>(graph);
    ASSERT_NE(move, nullptr);
    harness.run_idle_pass();
    ASSERT_EQ(camera->inq_inputs()->inq_channel(0)->inq_n_connections(), 1) << "move to camera";
    ASSERT_EQ(move->inq_inputs()->inq_channel(0)->inq_n_connections(), 0)
        << "nothing feeds the move yet";

    // A wire dragged from the Image node's output to the move's input.
    harness.drag(graph_view, channel_point(image->inq_outputs()->inq_channel(0)),
                 channel_point(move->inq_inputs()->inq_channel(0)), 0, 8);
    ASSERT_EQ(move->inq_inputs()->inq_channel(0)->inq_n_connections(), 1) << "image to move";
    ASSERT_EQ(camera->inq_inputs()->inq_channel(0)->inq_n_connections(), 1) << "move to camera";

    // In the exposure sheet: a click on the drawings' track header selects
    // the track; Timing > Retime on 2's (Ctrl+2) retimes it.
    XSheetWindow* sheet_window = ui_scene->inq_xsheet_window();
    auto* sheet_view =
        dynamic_cast<GraphicCanvasView*>(sheet_window->inq_main_canvas()->inq_partner());
    ASSERT_NE(sheet_view, nullptr);
    harness.run_idle_pass();
    DisplaySubColumn* track = drawings->inq_display_graphic();
    ASSERT_NE(track, nullptr);
    harness.click(sheet_view, cell_point(track, drawings->inq_header_line()));
    harness.run_idle_pass();
    ASSERT_EQ(sheet_window->find_selected_display_sub_column(), track);
    ASSERT_TRUE(harness.press_key("Ctrl+2"));
    EXPECT_EQ(key_frames(drawings), (std::vector<int>{1, 3, 5, 7, 9, 11}));

    // The move keyed by typing into its E/W cells, which count in fields
    // (30 scene units each): 0 on frame 1, 2 (shot_move) on frame 12.
    SubColumn* east = move->inq_subcolumn(1);
    ASSERT_NE(east, nullptr);
    DisplaySubColumn* east_track = east->inq_display_graphic();
    ASSERT_NE(east_track, nullptr);
    for (const auto& [frame, value] : {std::pair<int, const char*>{1, "0"}, {12, "2"}}) {
        harness.double_click(sheet_view, cell_point(east_track, frame));
        QLineEdit* field = open_cell_field(sheet_view);
        ASSERT_NE(field, nullptr) << "frame " << frame;
        panel_hand::type_into(field, QString(value));
        panel_hand::key(field, Qt::Key_Return);
        harness.run_idle_pass();
    }
    ASSERT_EQ(key_frames(east), (std::vector<int>{1, 12}));
    auto value_at = [&](int frame) {
        KeyCell* key = east->inq_first_key();
        while (key != nullptr && key->inq_number() != frame) {
            key = key->inq_next_key();
        }
        auto* data = key != nullptr ? dynamic_cast<BaseNumericCellData*>(key->inq_data()) : nullptr;
        return data != nullptr ? data->inq_value().inq_element(0) : -1.0;
    };
    EXPECT_EQ(value_at(1), 0.0);
    EXPECT_EQ(value_at(12), shot_move);

    // File > Save (Ctrl+S): a new scene asks for its folder.
    hand.queue_save_answer(KRVString(shot::scene(root).string()));
    ASSERT_TRUE(harness.press_key("Ctrl+S"));
    EXPECT_FALSE(ui_scene->inq_scene()->inq_needs_saving());
    EXPECT_TRUE(fs::exists(shot::scene(root)));
    KRVUIServices::set_ui_services(before);
    app.terminated();
}
