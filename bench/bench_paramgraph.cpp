// The parameter graph on a long track: 1,000 keys over 2,000 frames, shown
// in a 1280 x 600 graph drawn off screen with samples every frame and their
// labels. Goals: drawing the whole graph under 16 ms; one drag step (the
// edit of the dragged point, the write back through the track display's
// apply_fairing with its undo events, and the redraw request) under 16 ms.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <cmath>
#include <cstdlib>
#include <memory>

#include "platform/krvlib/ChangeMngr.h"
#include "platform/krvlib/ChangeRecorder.h"
#include "platform/panelkit/GraphicCanvasPainter_qt.h"
#include "platform/panelkit/GraphicCanvas_PBC.h"
#include "platform/panelkit/KRVMouseEvent.h"
#include "platform/splinelib/Fairing.h"
#include "platform/splinelib/FairingCP.h"
#include "xsheet/model/BaseNumericCellData.h"
#include "xsheet/model/Column.h"
#include "xsheet/model/KeyCell.h"
#include "xsheet/model/NumericSubColumn.h"
#include "xsheet/model/XSheet.h"
#include "xsheet/ui/DisplayXSheet.h"
#include "xsheet/ui/columns/DisplayNumericSubColumn.h"
#include "xsheet/ui/paramgraph/ParameterFairingEditor.h"

namespace {

constexpr int kKeys = 1000;
constexpr int kFrames = 2000;
constexpr int kWidth = 1280;
constexpr int kHeight = 600;

// One numeric track with a key every other frame, shown in a sheet display,
// and the graph of it, set up as its window sets it up.
struct GraphOfLongTrack {
    GraphOfLongTrack() : mngr(40), recorder(&mngr) {
        sheet = std::make_unique<XSheet>(nullptr);
        sheet->set_length(kFrames);
        sheet->set_change_recorder(&recorder);
        auto* column = new Column();
        column->init_after_construction();
        column->set_header_text("Value");
        sheet->add_column(column, nullptr);
        track = new NumericSubColumn(1);
        track->init_after_construction();
        track->set_unit_type(6);
        column->add_sub_column(track, nullptr);
        for (int k = 0; k < kKeys; ++k) {
            KeyCell* key = track->make_key(1 + 2 * k);
            static_cast<BaseNumericCellData*>(key->inq_data())
                ->set_element(0, 10.0 * std::sin(k * 0.05));
        }
        sheet_canvas.resized(Vector2(1280, 1024));
        display = new DisplayXSheet(sheet.get());
        sheet_canvas.add_graphic(display);
        display->install_contents();
        display->fit_to_canvas();
        display->recalc_column_positions_and_width();

        editor.resized(Vector2(kWidth, kHeight));
        editor.set_points_are_keys(true);
        editor.set_free_heights(true);
        editor.show_all_x();
        editor.show_all_y();
        editor.set_watched_column(track);
        editor.take_curve(track->extract_column_fairing());
        // What the window's edit callback does.
        editor.set_edit_callback([this] {
            auto* shown = dynamic_cast<DisplayNumericSubColumn*>(track->inq_display_graphic());
            editor.begin_edit();
            shown->apply_fairing(editor.get_current_fairing());
            sheet->end_change("graph edit");
            sheet_canvas.update();
            editor.end_edit();
        });

        image.fill(Qt::white);
        qp.begin(&image);
        painter = std::make_unique<GraphicCanvasPainter>(&qp, kHeight);
        editor.display(*painter, editor.inq_area());
    }
    ~GraphOfLongTrack() {
        painter.reset();
        qp.end();
        editor.take_curve(nullptr);
        editor.set_watched_column(nullptr);
        sheet_canvas.remove_all_graphics(false);
        delete display;
        sheet->set_change_recorder(nullptr);
    }

    ChangeMngr mngr;
    ChangeRecorder recorder;
    std::unique_ptr<XSheet> sheet;
    NumericSubColumn* track = nullptr;
    GraphicCanvas_PBC sheet_canvas;
    DisplayXSheet* display = nullptr;
    ParameterFairingEditor editor;
    QImage image{kWidth, kHeight, QImage::Format_ARGB32_Premultiplied};
    QPainter qp;
    std::unique_ptr<GraphicCanvasPainter> painter;
};

void BM_DrawLongTrackGraph(benchmark::State& state) {
    GraphOfLongTrack g;
    for (auto _ : state) {
        g.editor.display(*g.painter, g.editor.inq_area());
    }
}
BENCHMARK(BM_DrawLongTrackGraph)->Unit(benchmark::kMillisecond);

// The press and release around the steps are outside the timing: a step is
// one mouse event of a drag already under way.
void BM_DragStepOnLongTrackGraph(benchmark::State& state) {
    GraphOfLongTrack g;
    Fairing* curve = g.editor.get_current_fairing();
    const int index = curve->inq_number_of_cps() / 2;
    const Vector2 at = g.editor.canvas_to_screen(curve->inq_control_point(index)->inq_position());
    KRVMouseEvent down(KRVMouseEvent::MouseDown, at);
    g.editor.mouse_down(&down);
    int step = 0;
    for (auto _ : state) {
        KRVMouseEvent drag(KRVMouseEvent::MouseDragged, at + Vector2(0, step++ % 2 ? 20 : -20));
        g.editor.mouse_dragged(&drag);
    }
    KRVMouseEvent up(KRVMouseEvent::MouseUp, at);
    g.editor.mouse_up(&up);
}
BENCHMARK(BM_DragStepOnLongTrackGraph)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
