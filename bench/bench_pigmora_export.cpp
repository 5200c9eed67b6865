// Exporting a document's drawings as TIFF images: 24 drawings of
// 2480 x 3508 (an A4 page at 300 dpi), each composed with its colour map
// and written as an LZW-compressed RGBA file, as Save Document as TIFFs
// does. Goal: under 6 s for the 24 on 2 cores, most of it the file write.
//
// One processed drawing stands for all 24 (each export composes and writes
// it in full); the files go to a temporary folder removed at exit.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include <unistd.h>

#include "pigmora/app/PGBrowserFns.h"
#include "platform/drawstore/ztstore/LCol2VisAtt.h"
#include "platform/drawstore/ztstore/RefDrawing.h"
#include "platform/drawstore/ztstore/tests/DrawingFixtures.h"

namespace {

constexpr int k_drawings = 24;
constexpr int k_width = 2480;
constexpr int k_height = 3508;

void BM_ExportDocumentAsTiffs(benchmark::State& state) {
    std::error_code ec;
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path(ec) /
        ("celvan_bench_export_" + std::to_string(::getpid()) + ".seq");
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        state.SkipWithError("no temporary folder");
        return;
    }
    // A page with a frame and a cross, so the layers hold real regions.
    std::unique_ptr<RefDrawing> drawing = make_drawing(k_width, k_height, [](int x, int y) {
        return x < 40 || y < 40 || x >= k_width - 40 || y >= k_height - 40 ||
               std::abs(x * k_height - y * k_width) < 4 * k_height;
    });
    LCol2VisAtt map(drawing->inq_templates_used(), false);
    bool written = true;
    for (auto _ : state) {
        for (int i = 0; i < k_drawings && written; ++i) {
            const std::filesystem::path path = folder / ("A_" + std::to_string(i + 1));
            written = write_drawing_tiff(drawing.get(), &map, KRVString(path.c_str()));
        }
    }
    std::filesystem::remove_all(folder, ec);
    if (!written) {
        state.SkipWithError("a drawing could not be written");
    }
    state.counters["drawings"] = k_drawings;
}
BENCHMARK(BM_ExportDocumentAsTiffs)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

BENCHMARK_MAIN();
