// Opening a level for a selection: the kvd read, every drawing of the level
// listed header only, the unscanned test and the drawing chooser built over
// the list in its header-only lock mode, then everything given back (the
// reg repair waits for the drawings the user keeps). A level of 100
// drawings of 2480 x 3508 (an A4 page at 300 dpi) must open this way in
// under 200 ms: pixel data is never read, which the run checks.
//
// The level is written once into a temporary folder (one drawing saved,
// its folder copied 99 times) and removed at exit.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include <unistd.h>

#include "platform/drawstore/ztstore/DrawingList.h"
#include "platform/drawstore/ztstore/DrawingListUtils.h"
#include "platform/drawstore/ztstore/DrawingProvider.h"
#include "platform/drawstore/ztstore/RefDrawing.h"
#include "platform/drawstore/ztstore/tests/DrawingFixtures.h"
#include "platform/krvlib/KRVFile.h"
#include "platform/krvlib/KRVFileReference.h"
#include "platform/krvlib/KRVFileReferenceList.h"
#include "platform/pgfvui/DrawingBrowserPanel.h"

namespace {

constexpr int k_drawings = 100;
constexpr int k_width = 2480;
constexpr int k_height = 3508;

// The level of k_drawings drawings, written on first use; empty when it
// could not be written.
class BigLevel {
  public:
    BigLevel() {
        std::error_code ec;
        m_root = std::filesystem::temp_directory_path(ec) /
                 ("celvan_bench_open_" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_root, ec);
        if (ec) {
            return;
        }
        const std::filesystem::path level = m_root / "big.lvl";
        KRVFile file(KRVString(level.c_str()), false, false);
        file.set_string_value("Name", "big");
        const std::filesystem::path first = level / "1.drw";
        {
            // A frame round the page so the layers are not trivially empty.
            auto* image = new AlignedImage(make_grey_pixmap(k_width, k_height,
                                                            [](int x, int y) {
                                                                return x < 40 || y < 40 ||
                                                                       x >= k_width - 40 ||
                                                                       y >= k_height - 40;
                                                            }),
                                           true, test_alignment(300.0));
            RefDrawing drawing(&image, new KRVFile(KRVString(first.c_str()), false, false), nullptr,
                               nullptr);
            drawing.set_name("big 1");
            drawing.set_dirty(true);
            if (!drawing.save()) {
                return;
            }
        }
        KRVFileReferenceList refs;
        for (int n = 1; n <= k_drawings; ++n) {
            const std::filesystem::path path = level / (std::to_string(n) + ".drw");
            if (n > 1) {
                std::filesystem::copy(first, path, std::filesystem::copy_options::recursive, ec);
                if (ec) {
                    return;
                }
            }
            refs.add(
                KRVFileReference(file, KRVFile(KRVString(path.c_str()), false, false), "Drawings"));
        }
        file.set_reference_list_value("Drawings", refs);
        if (file.save_kvd()) {
            m_level = level;
        }
    }
    ~BigLevel() {
        std::error_code ec;
        std::filesystem::remove_all(m_root, ec);
    }
    BigLevel(const BigLevel&) = delete;
    BigLevel& operator=(const BigLevel&) = delete;

    const std::filesystem::path& level() const { return m_level; }

  private:
    std::filesystem::path m_root;
    std::filesystem::path m_level;
};

BigLevel& big_level() {
    static BigLevel level;
    return level;
}

void BM_OpenLevelHeaderOnly(benchmark::State& state) {
    const std::filesystem::path& path = big_level().level();
    if (path.empty()) {
        state.SkipWithError("the level could not be written");
        return;
    }
    bool pixels_read = false;
    for (auto _ : state) {
        KRVFile file(KRVString(path.c_str()), false, true);
        std::unique_ptr<KRVFileReferenceList> refs = file.inq_reference_list_value("Drawings");
        std::unique_ptr<DrawingList> list = DrawingListUtils::get_drawings(refs.get(), false);
        int unscanned = 0;
        for (int pos = 0; pos < list->size(); ++pos) {
            const Drawing* header = DrawingProvider::inq_header(list->inq_id(pos));
            unscanned += header == nullptr || header->inq_process_status() == -1 ? 1 : 0;
        }
        {
            DrawingBrowserPanel panel(*list, "Open Selection", true, false, true, true, 1);
            benchmark::DoNotOptimize(panel.inq_num_rows());
        }
        for (int pos = 0; pos < list->size(); ++pos) {
            pixels_read = pixels_read || DrawingProvider::inq_has_pixels(list->inq_id(pos));
        }
        benchmark::DoNotOptimize(unscanned);
        DrawingListUtils::release_drawings(list.get());
    }
    if (pixels_read) {
        state.SkipWithError("pixel data was read");
    }
    state.counters["drawings"] = k_drawings;
}
BENCHMARK(BM_OpenLevelHeaderOnly)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace

BENCHMARK_MAIN();
