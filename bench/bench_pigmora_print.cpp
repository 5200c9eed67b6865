// Printing the current drawing to PDF: the 4096 x 3072 drawing, painted,
// laid out on an A4 page with its title and palette and written as a PDF
// file, as the Print command does with a file set. Goal: under 2 s on 2
// cores. The dialogs are answered by script (print: yes; options: OK).

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include <unistd.h>

#include "pigmora/app/DrawingPrintJob.h"
#include "platform/drawstore/ztstore/DrawRegionLColourMap.h"
#include "platform/drawstore/ztstore/Drawing.h"
#include "platform/drawstore/ztstore/DrawingProvider.h"
#include "platform/drawstore/ztstore/LCol2VisAtt.h"
#include "platform/drawstore/ztstore/RefDrawing.h"
#include "platform/drawstore/ztstore/RegionLayer.h"
#include "platform/drawstore/ztstore/RegionLayerSet.h"
#include "platform/drawstore/ztstore/TemplateColour.h"
#include "platform/drawstore/ztstore/tests/DrawingFixtures.h"
#include "platform/drawstore/ztstore/tests/PaletteFixtures.h"
#include "platform/krvlib/KRVScriptedUIServices.h"
#include "platform/panelkit/KRVAppTestHarness_qt.h"
#include "platform/panelkit/KRVForm_qt.h"
#include "platform/panelkit/KRVPrintHelper_qt.h"

namespace {

constexpr int k_width = 4096;
constexpr int k_height = 3072;

void BM_PrintDrawingToPdf(benchmark::State& state) {
    KRVAppTestHarness harness;
    KRVPrintHelper::inq_qt_print_helper();
    std::error_code ec;
    // The process id in the name keeps two runs at the same time from writing to, or removing,
    // each other's file.
    const std::filesystem::path pdf = std::filesystem::temp_directory_path(ec) /
                                      ("celvan_bench_print_" + std::to_string(::getpid()) + ".pdf");
    MemoryModel model = make_model({{1, "Skin", true, true, KRVColour(1, 0, 0)},
                                    {2, "Hair", true, true, KRVColour(0, 0.5, 0)}});
    model.palette->set_name_no_undo_redo("Cast");
    // A frame and a diagonal, so the layers hold real regions; one of them
    // painted.
    auto* image = new AlignedImage(
        make_grey_pixmap(k_width, k_height,
                         [](int x, int y) {
                             // In each row the diagonal takes the pixels less than 4 columns from
                             // x = y * 4 / 3. In row 1500 the centre is x = 2000, so x from 1997
                             // to 2003 is ink, while 1996 gives exactly 4 * 3072 and is not.
                             return x < 40 || y < 40 || x >= k_width - 40 || y >= k_height - 40 ||
                                    std::abs(x * k_height - y * k_width) < 4 * k_height;
                         }),
        true, test_alignment(300, Vector2(0, 0)));
    const int id = DrawingProvider::adopt(new RefDrawing(&image, nullptr, nullptr, nullptr));
    Drawing* d = DrawingProvider::lock(id);
    d->set_name("Scene 12");
    d->inq_templates_used4readwrite()->add(model.tmpl.get());
    DrawRegionLColourMap paint(d->inq_templates_used());
    // The point (100, 100) is clear of the 40 pixel frame and of the diagonal (|307200 - 409600|
    // is far above 12288), so its label is that of an enclosed area, not of a line. The label
    // comes from layer 0, so the fill below must name layer 0 too.
    paint.create_specific_region(d->inq_layers()->inq_layer(0)->label_at(100, 100), IntRect(),
                                 TemplateColour(model.tmpl.get(), 1));
    d->fill(0, paint);
    LCol2VisAtt map(d->inq_templates_used(), false);
    map.set_palette(model.palette.get());
    const KRVRectangle view = d->inq_real_boundary_rectangle(true);
    // The map and the view are taken while the drawing is locked; from here on it is known only by
    // its id, and d is not used again.
    DrawingProvider::unlock(id);

    bool printed = true;
    for (auto _ : state) {
        harness.ui().queue_print_answer(true);
        harness.queue_dialog_answer([](KRVForm&) { return true; });
        DrawingPrintJob job(KRVString(pdf.c_str()));
        // The call stands before && printed so that a failed pass does not stop later passes from
        // printing and using the answers queued for them, while one failure still leaves printed
        // false.
        printed = job.print_drawing(id, &map, view, 6, model.palette.get(), 1, 1) && printed;
    }
    // The size has to be read before the file is removed. Passing ec keeps a missing file from
    // throwing, so the error report below is still reached.
    state.counters["pdf_bytes"] = static_cast<double>(std::filesystem::file_size(pdf, ec));
    std::filesystem::remove(pdf, ec);
    DrawingProvider::delete_our_objects();
    if (!printed) {
        state.SkipWithError("the page was not printed");
    }
}
// A fixed count spares the search for one, which would run the function, setup included, several
// times.
BENCHMARK(BM_PrintDrawingToPdf)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    // The final 0 keeps a platform already set in the environment. Qt reads the variable when the
    // application object is constructed, so it is set before a benchmark runs.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
