#include "examples/ExampleScene.h"

#include <filesystem>
#include <memory>
#include <vector>

#include "compositor/affine/CNodeCamera.h"
#include "compositor/affine/CNodeTranslate.h"
#include "compositor/core/CNodeChannelSet.h"
#include "compositor/core/CNodeDescriptor.h"
#include "compositor/core/CNodeGraph.h"
#include "compositor/imagenodes/CNodeRasterImage.h"
#include "compositor/imagenodes/CNodeRostrum.h"
#include "compositor/imagenodes/CNodeScreen.h"
#include "coversheet/CoverSheet.h"
#include "examples/ExampleArt.h"
#include "platform/krvlib/KRVStringSet.h"
#include "platform/krvlib/Vector.h"
#include "scene/KRVScene.h"
#include "xsheet/model/BaseNumericCellData.h"
#include "xsheet/model/Column.h"
#include "xsheet/model/FrameNumberSubColumn.h"
#include "xsheet/model/KeyCell.h"
#include "xsheet/model/MoveColumn.h"
#include "xsheet/model/SubColumn.h"
#include "xsheet/model/XSheet.h"

namespace {

template <class N>
N* add_node(CNodeGraph* graph) {
    auto* desc = static_cast<const CNodeDescriptor*>(N::inq_class_descriptor_s());
    auto* node = static_cast<N*>(desc->new_node(graph, nullptr));
    node->add_to_graph(graph);
    return node;
}

void connect(CNodeGraph* graph, CNode* from, CNode* to) {
    graph->make_connection(from->inq_outputs()->inq_channel(0), 1 << 20,
                           to->inq_inputs()->inq_channel(0), 1 << 20, true);
}

bool set_key(SubColumn* sub, int frame, const std::vector<double>& values) {
    KeyCell* key = sub != nullptr ? sub->make_key(frame) : nullptr;
    auto* data = key != nullptr ? dynamic_cast<BaseNumericCellData*>(key->inq_data()) : nullptr;
    if (data == nullptr) {
        return false;
    }
    data->set_value(Vector(values));
    return true;
}

}  // namespace

bool ExampleScene::make(const std::string& folder, int width, int height, std::string* error) {
    const std::string drawings = folder + "/drawings";
    std::error_code ec;
    std::filesystem::create_directories(drawings, ec);
    if (ec) {
        *error = "cannot make " + drawings + ": " + ec.message();
        return false;
    }
    if (!ExampleArt::write_drawings(drawings, width, height, height * 2 / 9, error)) {
        return false;
    }
    std::unique_ptr<KRVScene> scene(KRVScene::inq_unsetup_scene());
    scene->inq_cover_sheet()->set_aspect_ratio(static_cast<double>(width) / height);
    // Frame numbers down the sheet's first column, as a new scene has them;
    // the nodes' columns follow it. The length set next numbers every frame.
    XSheet* sheet = scene->inq_xsheet();
    auto* numbers = new Column();
    numbers->init_after_construction();
    sheet->add_column(numbers, nullptr);
    numbers->set_header_text(KRVString("FR"));
    auto* frames = new FrameNumberSubColumn();
    frames->init_after_construction();
    numbers->add_sub_column(frames, nullptr);
    sheet->set_length(ExampleArt::k_frames);
    CNodeGraph* graph = scene->inq_graph();

    auto* root = add_node<CNodeRostrum>(graph);
    graph->set_root_node(root);
    auto* camera = add_node<CNodeCamera>(graph);
    connect(graph, camera, root);

    // A deep blue card, seen round the painting as the camera pulls back.
    auto* card = add_node<CNodeScreen>(graph);
    if (!set_key(card->inq_subcolumn(), 1, {0.10, 0.12, 0.30})) {
        *error = "the colour card has no colour track";
        return false;
    }

    auto* background =
        new CNodeRasterImage(KRVString(drawings + "/" + ExampleArt::k_background_file), graph);
    background->init();
    background->add_to_graph(graph);

    KRVStringSet balls;
    for (int f = 1; f <= ExampleArt::k_frames; ++f) {
        balls.add(KRVString(drawings + "/" + ExampleArt::ball_file(f)));
    }
    auto* ball = new CNodeRasterImage(balls, graph);
    ball->init();
    ball->add_to_graph(graph);
    // The ball's drawings are centred on the field's centre; a move keyed on
    // every frame puts each where the bounce has it.
    auto* move = add_node<CNodeTranslate>(graph);
    const double field_width = 720.0, field_height = 720.0 * height / width;
    for (int f = 1; f <= ExampleArt::k_frames; ++f) {
        const Vector2 at = ExampleArt::ball_position(f);
        MoveColumn* track = move->inq_translate_subcolumn();
        if (track == nullptr ||
            !set_key(track->find_sub_column(1), f, {(at.x - 0.5) * field_width}) ||
            !set_key(track->find_sub_column(2), f, {(at.y - 0.5) * field_height})) {
            *error = "the ball's move has no position track";
            return false;
        }
    }
    connect(graph, ball, move);

    // The first connection of an input lies on top.
    connect(graph, move, camera);
    connect(graph, background, camera);
    connect(graph, card, camera);

    // The camera pulls back from 0.85 of the painting's width to a little
    // more than all of it, drifting right.
    if (!set_key(camera->inq_width_subcolumn(), 1, {612.0}) ||
        !set_key(camera->inq_width_subcolumn(), ExampleArt::k_frames, {760.0})) {
        *error = "the camera has no width track";
        return false;
    }

    // Laid out as the flow runs: the drawings at the foot, the output at the
    // top, one row per step and a column per layer.
    const double across = 112.0, up = 2 * camera->inq_height();
    root->set_position(Vector2(0, 0));
    camera->set_position(Vector2(0, -up));
    move->set_position(Vector2(-across, -2 * up));
    background->set_position(Vector2(0, -2 * up));
    card->set_position(Vector2(across, -2 * up));
    ball->set_position(Vector2(-across, -3 * up));

    const std::string path = folder + "/ball.scene";
    if (!scene->save_to_file(KRVString(path), true, false, false)) {
        *error = "the scene could not be saved to " + path;
        return false;
    }
    return true;
}
