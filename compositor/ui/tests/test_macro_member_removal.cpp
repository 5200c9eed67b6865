// A node inside a macro deleted or cut from the scene graph: the macro
// comes apart in the same step, undo puts both back, and no save writes a
// member that is not in the graph, however long ago the deleting step left
// the undo history. A scene written with such a member loads without it.

#include <gtest/gtest.h>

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
#include "compositor/ui/AddToMacroEvt.h"
#include "compositor/ui/SceneGraphFrame_qt.h"
#include "compositor/ui/SceneGraphWindow.h"
#include "compositor/ui/tests/SceneGraphTestSupport.h"
#include "platform/krvlib/ChangeEvt.h"
#include "platform/krvlib/KRVScriptedUIServices.h"
#include "platform/panelkit/GraphicCanvasView_qt.h"
#include "platform/panelkit/KRVAppTestHarness_qt.h"
#include "scene/KRVScene.h"

namespace fs = std::filesystem;

namespace {

constexpr int id_save = 57603;
constexpr int id_save_as = 51000;
constexpr int id_undo = 57643;
constexpr int id_redo = 57644;
constexpr int id_cut = 57635;
constexpr int id_delete = 51002;

std::string scratch(const std::string& name) {
    const char* cache = std::getenv("XDG_CACHE_HOME");
    fs::path folder =
        (cache != nullptr ? fs::path(cache) : fs::temp_directory_path()) / "macro-members" / name;
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder.string();
}

// One step of some other edit, as a day's work piles them up.
class Nudge : public ChangeEvt {
  public:
    explicit Nudge(int* count) : ChangeEvt(nullptr, true), m_count(count) {}

  protected:
    void do_action() override { ++*m_count; }
    void do_opp_action() override { --*m_count; }

  private:
    int* m_count;
};

CNodeUniversalMacro* macro_of(CNodeGraph* graph) {
    for (KRVObject* o : *graph->inq_nodes_list()) {
        if (auto* macro = dynamic_cast<CNodeUniversalMacro*>(o)) {
            return macro;
        }
    }
    return nullptr;
}

std::vector<KRVObject*> members(const CNodeUniversalMacro* macro) {
    std::vector<KRVObject*> list;
    for (KRVObject* o : *macro->inq_constituent_nodes()) {
        list.push_back(o);
    }
    return list;
}

// Every member of every macro of the scene is a node of its graph.
bool members_in_graph(KRVScene* scene) {
    CNodeGraph* graph = scene->inq_graph();
    for (KRVObject* o : *graph->inq_nodes_list()) {
        if (auto* macro = dynamic_cast<CNodeUniversalMacro*>(o)) {
            for (KRVObject* m : *macro->inq_constituent_nodes()) {
                if (graph->inq_nodes_list()->find(m) == nullptr) {
                    return false;
                }
            }
        }
    }
    return true;
}

// A new scene whose graph has card -> transform -> output beside the
// camera, the card and the transform made into one macro, saved in folder.
struct MacroScene {
    explicit MacroScene(const std::string& name) : folder(scratch(name) + "/m.scene") {
        EXPECT_TRUE(harness.start(app));
        app.new_scene();
        ui = app.inq_current_ui_scene();
        window = ui->inq_graph_window();
        graph = window->inq_graph();
        CNode* output = graph->inq_root_node();
        transform = make_node<CNodeTransform>(graph, Vector2(200, -120));
        card = make_node<CNodeScreen>(graph, Vector2(200, -240));
        graph->make_connection(output_of(card), input_of(transform), true);
        graph->make_connection(output_of(transform), input_of(output), true);
        macro = new CNodeUniversalMacro();
        macro->init();
        macro->add_to_graph(graph);
        AddToMacroEvt(macro, {transform, card}, true).toggle();
        window->install_graph(ui);
        frame = window->inq_scene_graph_frame();
        frame->resize(700, 600);
        window->clear_zoom(true);
        window->make_key_and_order_to_front();
        harness.process_events();
        harness.run_idle_pass();
        harness.ui().queue_save_answer(KRVString(folder));
        EXPECT_TRUE(harness.choose_menu_item(id_save_as));
    }
    ~MacroScene() { app.terminated(); }

    // Selects a node by clicking its box, as the user does.
    void click_on(CNode* node) {
        window->unselect_all();
        harness.click(frame->inq_view(), node->inq_position());
        harness.process_events();
    }

    KRVAppTestHarness harness;
    OrvaneApp app;
    std::string folder;
    UIKRVScene* ui = nullptr;
    SceneGraphWindow* window = nullptr;
    SceneGraphFrame* frame = nullptr;
    CNodeGraph* graph = nullptr;
    CNodeTransform* transform = nullptr;
    CNodeScreen* card = nullptr;
    CNodeUniversalMacro* macro = nullptr;
};

}  // namespace

TEST(MacroMemberRemoval, DeleteAndCutBreakTheMacroInTheirStepAndUndoMendsBoth) {
    for (int command : {id_delete, id_cut}) {
        SCOPED_TRACE(command);
        MacroScene s(command == id_delete ? "delete" : "cut");
        s.click_on(s.transform);
        ASSERT_TRUE(s.transform->inq_is_selected());
        ASSERT_TRUE(s.harness.choose_menu_item(command));
        ASSERT_EQ(s.graph->inq_nodes_list()->find(s.transform), nullptr);
        // The macro came apart: neither the removed node nor the other
        // member is listed, and the other member knows it.
        EXPECT_TRUE(members(s.macro).empty());
        EXPECT_EQ(s.card->inq_macro(), nullptr);
        EXPECT_EQ(s.graph->inq_nodes_list()->find(s.macro), s.macro);

        // Saved right after the edit, the scene names no stray member.
        ASSERT_TRUE(s.harness.choose_menu_item(id_save));
        {
            std::unique_ptr<KRVScene> back(KRVScene::load_from_file(s.folder, nullptr));
            ASSERT_NE(back, nullptr);
            EXPECT_TRUE(members_in_graph(back.get()));
            ASSERT_NE(macro_of(back->inq_graph()), nullptr);
            EXPECT_TRUE(members(macro_of(back->inq_graph())).empty());
        }

        // One Undo brings the node and the whole macro back.
        ASSERT_TRUE(s.harness.choose_menu_item(id_undo));
        EXPECT_EQ(s.graph->inq_nodes_list()->find(s.transform), s.transform);
        EXPECT_EQ(members(s.macro), (std::vector<KRVObject*>{s.transform, s.card}));
        EXPECT_EQ(s.transform->inq_macro(), s.macro);
        EXPECT_EQ(s.card->inq_macro(), s.macro);
        // Redo takes both away again, Undo once more mends them.
        ASSERT_TRUE(s.harness.choose_menu_item(id_redo));
        EXPECT_EQ(s.graph->inq_nodes_list()->find(s.transform), nullptr);
        EXPECT_TRUE(members(s.macro).empty());
        ASSERT_TRUE(s.harness.choose_menu_item(id_undo));
        EXPECT_EQ(members(s.macro).size(), 2u);
        ASSERT_TRUE(s.harness.choose_menu_item(id_save));
        std::unique_ptr<KRVScene> back(KRVScene::load_from_file(s.folder, nullptr));
        ASSERT_NE(back, nullptr);
        ASSERT_NE(macro_of(back->inq_graph()), nullptr);
        EXPECT_EQ(members(macro_of(back->inq_graph())).size(), 2u);
        EXPECT_TRUE(members_in_graph(back.get()));
    }
}

TEST(MacroMemberRemoval, ASaveLongAfterTheDeleteLeftTheHistoryWritesABrokenMacro) {
    MacroScene s("long-after");
    s.click_on(s.transform);
    ASSERT_TRUE(s.harness.choose_menu_item(id_delete));
    ASSERT_TRUE(s.harness.choose_menu_item(id_undo));
    ASSERT_TRUE(s.harness.choose_menu_item(id_redo));
    s.click_on(s.card);
    ASSERT_TRUE(s.harness.choose_menu_item(id_cut));
    ASSERT_TRUE(s.harness.choose_menu_item(id_undo));
    ASSERT_TRUE(s.harness.choose_menu_item(id_redo));
    // 300 more steps push both removals out of the undo history, which
    // lets the removed nodes go.
    int nudges = 0;
    for (int i = 0; i < 300; ++i) {
        s.graph->add_change_event(new Nudge(&nudges));
        s.graph->end_change("Nudge");
    }
    ASSERT_TRUE(s.harness.choose_menu_item(id_save));
    std::unique_ptr<KRVScene> back(KRVScene::load_from_file(s.folder, nullptr));
    ASSERT_NE(back, nullptr);
    CNodeUniversalMacro* macro = macro_of(back->inq_graph());
    ASSERT_NE(macro, nullptr);
    EXPECT_TRUE(members(macro).empty());
    EXPECT_TRUE(members_in_graph(back.get()));
    // Output, camera and the empty macro stay; the removed nodes are gone.
    EXPECT_EQ(back->inq_graph()->inq_nodes_list()->count(), 3);
}

TEST(MacroMemberRemoval, AMemberThatIsNotInTheGraphIsNeitherWrittenNorRead) {
    ShownGraph g(false);
    auto* macro = new CNodeUniversalMacro();
    macro->init();
    macro->add_to_graph(g.graph);
    // A stray: a node listed in the macro that the graph does not hold.
    auto stray = std::make_unique<CNodeTransform>();
    stray->init();
    macro->add_node(g.image);
    macro->add_node(stray.get());
    stray->add_to_macro(macro);
    g.image->add_to_macro(macro);
    const std::string folder = scratch("stray") + "/s.scene";

    // Written from its graph, the macro lists only the graph's node.
    ASSERT_TRUE(g.scene->save_to_file(folder, true, true, false));
    EXPECT_EQ(members(macro), std::vector<KRVObject*>{g.image});
    {
        std::unique_ptr<KRVScene> back(KRVScene::load_from_file(folder, nullptr));
        ASSERT_NE(back, nullptr);
        ASSERT_NE(macro_of(back->inq_graph()), nullptr);
        EXPECT_EQ(members(macro_of(back->inq_graph())).size(), 1u);
        EXPECT_TRUE(members_in_graph(back.get()));
    }

    // A folder written before that guard existed holds the stray: a macro
    // detached from its graph while saving writes its list as it stands.
    macro->add_node(stray.get());
    macro->set_graph(nullptr);
    const bool saved = g.scene->save_to_file(folder, true, true, false);
    macro->set_graph(g.graph);
    ASSERT_TRUE(saved);
    testing::internal::CaptureStderr();
    std::unique_ptr<KRVScene> back(KRVScene::load_from_file(folder, nullptr));
    const std::string warning = testing::internal::GetCapturedStderr();
    ASSERT_NE(back, nullptr);
    CNodeUniversalMacro* read = macro_of(back->inq_graph());
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(members(read).size(), 1u);
    EXPECT_TRUE(members_in_graph(back.get()));
    EXPECT_NE(warning.find("not in the scene's graph"), std::string::npos) << warning;
    // And saving the loaded scene again needs no mending.
    ASSERT_TRUE(back->save_to_file(folder, true, true, false));
    macro->remove_node(stray.get());
}
