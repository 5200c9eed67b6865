#pragma once
// The scene the corvane program tests render: Output <- Camera <- a Color
// Card, saved by code through the model's own API, and the calls that build
// it, for scenes of other tests too. Header only, shared by the program's
// test files.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "compositor/affine/CNodeCamera.h"
#include "compositor/core/CNodeChannelSet.h"
#include "compositor/core/CNodeDescriptor.h"
#include "compositor/core/CNodeGraph.h"
#include "compositor/imagenodes/CNodeRasterImage.h"
#include "compositor/imagenodes/CNodeRostrum.h"
#include "compositor/imagenodes/CNodeScreen.h"
#include "coversheet/CoverSheet.h"
#include "platform/krvlib/Vector.h"
#include "scene/KRVScene.h"
#include "tests/fixtures/SceneGraphs.h"
#include "xsheet/model/BaseNumericCellData.h"
#include "xsheet/model/KeyCell.h"
#include "xsheet/model/SubColumn.h"
#include "xsheet/model/XSheet.h"

namespace corvane_test {

using scene_graphs::add_node;
using scene_graphs::connect;
using scene_graphs::set_key;

// What goes into the scene besides the camera.
struct CardSceneSpec {
    std::vector<double> rgb{0.25, 0.5, 0.75};  // the card's colour
    bool card = true;                          // no card when false
    int length = 4;                            // frames
    std::vector<std::string> images;           // a raster image node each, beside the card
    bool output = true;                        // no output node when false
};

// Saves the scene as <dir>/card.scene with a 4/3 camera; answers its path.
inline std::string save_card_scene(const std::filesystem::path& dir, const CardSceneSpec& spec) {
    std::unique_ptr<KRVScene> scene(KRVScene::inq_unsetup_scene());
    scene->inq_cover_sheet()->set_aspect_ratio(4.0 / 3.0);
    scene->inq_xsheet()->set_length(spec.length);
    CNodeGraph* graph = scene->inq_graph();
    auto* camera = add_node<CNodeCamera>(graph);
    if (spec.output) {
        auto* root = add_node<CNodeRostrum>(graph);
        graph->set_root_node(root);
        connect(graph, camera, root);
    }
    for (const std::string& image : spec.images) {
        auto* node = new CNodeRasterImage(KRVString(image), graph);
        node->init();
        node->add_to_graph(graph);
        connect(graph, node, camera);
    }
    if (spec.card) {
        auto* screen = add_node<CNodeScreen>(graph);
        KeyCell* key = screen->inq_subcolumn()->make_key(1);
        auto* data = key != nullptr ? dynamic_cast<BaseNumericCellData*>(key->inq_data()) : nullptr;
        EXPECT_NE(data, nullptr);
        if (data != nullptr) {
            data->set_value(Vector(spec.rgb));
        }
        connect(graph, screen, camera);
    }
    const std::string path = (dir / "card.scene").string();
    EXPECT_TRUE(scene->save_to_file(KRVString(path), true, false, false));
    return path;
}

}  // namespace corvane_test
