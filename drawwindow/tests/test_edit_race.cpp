// Typing into numeric tracks of the sheet and undoing while a 50-node graph
// renders in the background. The worker reads the graph while it evaluates,
// and the moves here read their tracks on it too; the input gate has to
// stop it before every write. In a ThreadSanitizer build (-DCELVAN_TSAN=ON)
// any unguarded access fails the program; in every build the values, the
// undo history and the image that arrives afterwards are checked.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "app/OrvaneApp_PBC.h"
#include "compositor/affine/CNodeAffineTransformOp.h"
#include "compositor/affine/CNodeEWTranslate.h"
#include "drawwindow/DWRenderWorker.h"
#include "drawwindow/tests/DWRenderTestSupport.h"
#include "platform/panelkit/KRVApp_PBC.h"
#include "platform/rasterkit/KRVPixmap.h"
#include "xsheet/model/BaseCell.h"
#include "xsheet/model/NumericSubColumn.h"
#include "xsheet/ui/XSheetWindow_qt.h"
#include "xsheet/ui/columns/NumericChangeEvtHandler.h"

namespace {

constexpr int k_pairs = 24;  // with the output and the camera: 50 nodes
constexpr int k_frame = 1;

// An E/W move whose operation also reads its track on the worker while it
// generates, so a write to the track during a render is an access from two
// threads without order.
class ReadingMove : public CNodeEWTranslate {
  public:
    class Op : public CNodeAffineTransformOp {
      public:
        Op(CNode* node, ReadingMove* move) : CNodeAffineTransformOp(node), m_move(move) {}
        void generate_data(AbortPanel* panel) override {
            m_move->read_on_worker.store(m_move->inq_translation(k_frame).x);
            CNodeAffineTransformOp::generate_data(panel);
        }

      private:
        ReadingMove* m_move;
    };

    CNodeOp* new_nodeop(int) override { return new Op(this, this); }
    NumericSubColumn* track() const { return dynamic_cast<NumericSubColumn*>(inq_subcolumn(1)); }
    double value() { return inq_translation(k_frame).x; }

    std::atomic<double> read_on_worker{0.0};
};

// output <- camera <- 24 x (E/W move <- slow card), the drawing window's
// editor on frame 1 and Orvane's application (which installs its gate).
struct MovedCards {
    MovedCards() {
        for (int i = 0; i < k_pairs; ++i) {
            auto* move = add_dw_node<ReadingMove>(s.graph);
            auto* card = add_dw_node<SlowCard>(s.graph);
            card->delay_ms = 3;
            connect(s.graph, card, move);
            connect(s.graph, move, s.camera_node);
            moves.push_back(move);
            cards.push_back(card);
        }
        // The sheet window shows the new columns, as after adding the nodes
        // in the scene graph.
        s.ui->inq_xsheet_window()->update_display_columns();
        // Each render stays at its first card until an edit's gate stops
        // it (the graph's tracks are read as the render is set up, before
        // any card): a render that could end on its own might end unseen
        // between two looks, on a busy machine, and leave nothing running
        // for the next edit to meet.
        for (SlowCard* card : cards) {
            card->hold(SlowCard::Hold::until_aborted);
        }
        s.open(k_frame);
        render = s.editor()->inq_render_glyph();
    }
    // A test that stops early leaves no card waiting.
    ~MovedCards() { let_renders_finish(); }

    void let_renders_finish() {
        for (SlowCard* card : cards) {
            card->release();
        }
    }

    int nodes() const { return s.graph->inq_nodes_list()->count(); }

    int cards_started() const {
        int n = 0;
        for (const SlowCard* card : cards) {
            n += card->started.load();
        }
        return n;
    }

    bool worker_busy() const {
        return render->inq_worker() != nullptr && !render->inq_worker()->inq_is_idle();
    }

    // Pumps until the worker is inside a card's generated pass that began
    // after the call; false when none began in time.
    bool render_in_flight() {
        const int before = cards_started();
        return pump_render(
            s, [&] { return worker_busy() && cards_started() > before; }, 60);
    }

    // A value typed into move i's track at the current frame: the gate runs
    // first, as for any key press, then the value goes in as one recorded
    // step.
    void type(int i, double old_value, double new_value) {
        KRVApp_PBC::run_input_gate();
        EXPECT_FALSE(worker_busy()) << "the gate left the worker running";
        NumericChangeEvtHandler::apply_change(moves[i]->track(), k_frame, old_value, new_value,
                                              true, "Type");
        after_input();
    }
    void undo() {
        s.ui->undo();
        after_input();
    }
    void redo() {
        s.ui->redo();
        after_input();
    }

    // A moment passes before the next update pass. A worker left running
    // would read the tracks meanwhile, and nothing (no lock the update pass
    // shares with the worker) would order those reads after the write.
    static void after_input() { std::this_thread::sleep_for(std::chrono::milliseconds(4)); }

    DWScene s{false, 24};
    OrvaneApp_PBC app;
    std::vector<ReadingMove*> moves;
    std::vector<SlowCard*> cards;
    DWRenderGlyph* render = nullptr;
};

bool finished_full(const DWRenderGlyph* r) {
    return r->inq_current_image() != nullptr && r->inq_showing() && !r->inq_request_pending() &&
           !r->inq_full_render_pending() && r->inq_light_box_frames_left().empty();
}

}  // namespace

TEST(EditGate, TypingAndUndoingWhileAFiftyNodeGraphRendersKeepsValuesHistoryAndImage) {
    MovedCards m;
    ASSERT_EQ(m.nodes(), 50);
    for (ReadingMove* move : m.moves) {
        ASSERT_NE(move->track(), nullptr);
        ASSERT_NE(move->track()->inq_display_graphic(), nullptr) << "the sheet shows no track";
    }
    KRVString label;
    const bool history_before = m.s.ui->can_undo(&label);

    // What the tracks should hold, and the open steps (move, value before).
    std::vector<double> value(k_pairs, 0.0);
    std::vector<std::pair<int, double>> steps;
    std::pair<int, double> last_undone{-1, 0.0};  // (move, typed value)
    int stopped = 0;
    const int rounds = 45;  // the last round ends with an undo
    for (int r = 0; r < rounds; ++r) {
        SCOPED_TRACE(r);
        ASSERT_TRUE(m.render_in_flight());
        stopped += m.worker_busy() ? 1 : 0;
        const int i = (r * 7) % k_pairs;
        const double typed = r + 0.5;
        m.type(i, value[i], typed);
        steps.emplace_back(i, value[i]);
        value[i] = typed;
        EXPECT_DOUBLE_EQ(m.moves[i]->value(), typed);
        label = KRVString();
        ASSERT_TRUE(m.s.ui->can_undo(&label));
        EXPECT_EQ(std::string(label.c_str()), "Type");

        if (r % 3 == 2) {
            ASSERT_TRUE(m.render_in_flight());
            stopped += m.worker_busy() ? 1 : 0;
            m.undo();
            EXPECT_FALSE(m.worker_busy()) << "undo left the worker running";
            const auto [j, before] = steps.back();
            steps.pop_back();
            last_undone = {j, value[j]};
            value[j] = before;
            EXPECT_DOUBLE_EQ(m.moves[j]->value(), before);
        }
    }
    // Nearly every edit met a render at work (one may finish between the
    // pump and the edit).
    EXPECT_GE(stopped, rounds);
    for (int i = 0; i < k_pairs; ++i) {
        EXPECT_DOUBLE_EQ(m.moves[i]->value(), value[i]) << i;
    }

    // Every typed step undoes in turn, renders still running, back to the
    // tracks without keys; redoing them brings the values back.
    const std::vector<double> typed_values = value;
    const size_t open_steps = steps.size();
    while (!steps.empty()) {
        ASSERT_TRUE(m.render_in_flight());
        m.undo();
        const auto [j, before] = steps.back();
        steps.pop_back();
        EXPECT_DOUBLE_EQ(m.moves[j]->value(), before) << j;
    }
    for (ReadingMove* move : m.moves) {
        EXPECT_EQ(move->value(), 0.0);
        EXPECT_EQ(move->track()->inq_key_cell_list()->inq_first_cell(), nullptr);
    }
    label = KRVString();
    EXPECT_EQ(m.s.ui->can_undo(&label), history_before) << label.c_str();
    for (size_t n = 0; n < open_steps; ++n) {
        ASSERT_TRUE(m.render_in_flight());
        m.redo();
    }
    for (int i = 0; i < k_pairs; ++i) {
        EXPECT_DOUBLE_EQ(m.moves[i]->value(), typed_values[i]) << i;
    }
    // The step undone in the last round is still there to redo.
    ASSERT_TRUE(m.s.ui->can_redo(nullptr));
    ASSERT_TRUE(m.render_in_flight());
    m.redo();
    EXPECT_DOUBLE_EQ(m.moves[last_undone.first]->value(), last_undone.second);
    EXPECT_FALSE(m.s.ui->can_redo(nullptr));
    std::vector<double> final_values = typed_values;
    final_values[last_undone.first] = last_undone.second;

    // The render stopped so often still finishes, with the values typed.
    m.let_renders_finish();
    ASSERT_TRUE(pump_render(
        m.s, [&] { return finished_full(m.render); }, 60));
    for (int i = 0; i < k_pairs; ++i) {
        EXPECT_DOUBLE_EQ(m.moves[i]->read_on_worker.load(), final_values[i]) << i;
    }
    const KRVColour centre = m.render->inq_current_image()->get_pixel(400, 300);
    EXPECT_NEAR(centre.inq_red(), 1.0, 0.02);
    EXPECT_EQ(std::string(m.s.editor()->inq_window_title().c_str()), "Drawing Window - Untitled");
}
