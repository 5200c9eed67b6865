// The canvas on screen: a 1600 x 1000 view over a sheet of 50,000 cells
// (50 columns by 1,000 rows, each a filled rectangle with an outline and a
// number), repainted whole, scrolled by one row and crossed by a rubber band
// as the select tool drags it. Each step ends with the view painted.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QMouseEvent>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/panelkit/BasicToolkit.h"
#include "platform/panelkit/DisplayGraphic.h"
#include "platform/panelkit/GraphicCanvasPainter_PBC.h"
#include "platform/panelkit/GraphicCanvasView_qt.h"
#include "platform/panelkit/GraphicCanvas_qt.h"
#include "platform/panelkit/SelectGTool.h"

namespace {

constexpr int kColumns = 50;
constexpr int kRows = 1000;
constexpr double kCellWidth = 64;
constexpr double kCellHeight = 20;
constexpr int kViewWidth = 1600;
constexpr int kViewHeight = 1000;
// A free margin left of the sheet, where the rubber band starts.
constexpr double kMargin = 200;

class CellGraphic : public DisplayGraphic {
  public:
    CellGraphic(const Vector2& at, int number)
        : DisplayGraphic(BoundingBox(at, at + Vector2(kCellWidth - 2, kCellHeight - 2))),
          m_label(std::to_string(number).c_str()) {}

    void draw_self(GraphicCanvasPainter_PBC* painter, KRVDrawState) override {
        const KRVRectangle r = m_bounds.inq_rectangle();
        painter->setrgbcolor(0.92, 0.95, 1.0);
        painter->rectfill(r);
        painter->setgray(0.5);
        painter->setlinewidth(0);
        painter->rectstroke(r);
        painter->setgray(0);
        painter->string_show(m_label, r.inq_left() + 4, r.inq_bottom() + 5);
    }

  private:
    KRVString m_label;
};

struct Sheet {
    GraphicCanvas canvas;
    std::unique_ptr<GraphicCanvasView> view;
    BasicToolkit toolkit;

    Sheet() {
        canvas.set_font(KRVFont(KRVFont::SansSerif, 11));
        for (int row = 0; row < kRows; ++row) {
            for (int column = 0; column < kColumns; ++column) {
                canvas.add_graphic(new CellGraphic(
                    Vector2(column * kCellWidth, (kRows - 1 - row) * kCellHeight), row + 1));
            }
        }
        view.reset(canvas.create_view());
        view->resize(kViewWidth, kViewHeight);
        view->show();
        // Make the drawing area itself the size asked for, whatever the
        // frame and scroll bars take.
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::processEvents();
            view->resize(view->size() +
                         (QSize(kViewWidth, kViewHeight) - view->viewport()->size()));
        }
        QCoreApplication::processEvents();
        toolkit.set_canvas(&canvas);
        toolkit.activate_tool(SelectGTool::kId);
        // The top rows of the sheet, with the free margin at the left.
        canvas.set_zoom_xy(-kMargin, kRows * kCellHeight - kViewHeight - 100);
        canvas.refresh();
    }

    void mouse(QEvent::Type type, QPointF at) {
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        const Qt::MouseButtons held =
            type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(Qt::LeftButton);
        QMouseEvent ev(type, at, view->viewport()->mapToGlobal(at), button, held, Qt::NoModifier);
        QCoreApplication::sendEvent(view->viewport(), &ev);
    }
};

Sheet& sheet() {
    static Sheet* s = new Sheet();
    return *s;
}

void BM_CanvasFullRepaint(benchmark::State& state) {
    Sheet& s = sheet();
    for (auto _ : state) {
        s.canvas.need_redraw();
        s.canvas.redraw_now();
    }
}
BENCHMARK(BM_CanvasFullRepaint)->Unit(benchmark::kMillisecond);

void BM_CanvasScrollOneRow(benchmark::State& state) {
    Sheet& s = sheet();
    const Vector2 home = s.canvas.inq_zoom_xy();
    int step = 0;
    for (auto _ : state) {
        // Down one row and back up, alternately, so the view stays put.
        const double dy = (step++ % 2 == 0) ? -kCellHeight : 0;
        s.canvas.set_zoom_xy(home.x, home.y + dy);
        s.canvas.redraw_now();
    }
    s.canvas.set_zoom_xy(home.x, home.y);
    s.canvas.redraw_now();
}
BENCHMARK(BM_CanvasScrollOneRow)->Unit(benchmark::kMillisecond);

void BM_CanvasRubberBandMove(benchmark::State& state) {
    Sheet& s = sheet();
    // From the free margin across about half the view.
    s.mouse(QEvent::MouseButtonPress, QPointF(kMargin / 2, 100));
    s.mouse(QEvent::MouseMove, QPointF(900, 600));
    s.canvas.redraw_now();
    int step = 0;
    for (auto _ : state) {
        const double d = (step++ % 2 == 0) ? 3 : 0;
        s.mouse(QEvent::MouseMove, QPointF(900 + d, 600 + d));
        s.canvas.redraw_now();
    }
    s.mouse(QEvent::MouseButtonRelease, QPointF(900, 600));
    s.canvas.redraw_now();
}
BENCHMARK(BM_CanvasRubberBandMove)->Unit(benchmark::kMillisecond);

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
