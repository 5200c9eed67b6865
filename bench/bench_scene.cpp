// Saving a scene into its folder (Save As and a Save of one edit) and
// loading it back; and a dense sheet, a key on every frame of every column,
// whose save and load must stay linear in the number of keys. Goals: 1,000
// frames x 50 columns saved and loaded under 100 ms on one core, and twice
// the keys (either way) at most 2.2 times the time.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "coversheet/CoverSheet.h"
#include "scene/KRVAssetManager.h"
#include "scene/KRVScene.h"
#include "xsheet/model/Column.h"
#include "xsheet/model/SubColumn.h"
#include "xsheet/model/XSheet.h"

namespace {

// A scene of columns columns, each one track with a key every 4 frames over
// 240 frames, and one sound asset per column.
std::unique_ptr<KRVScene> make_scene(int columns) {
    std::unique_ptr<KRVScene> scene(KRVScene::inq_unsetup_scene());
    XSheet* sheet = scene->inq_xsheet();
    sheet->set_length(240);
    for (int c = 0; c < columns; ++c) {
        auto* column = new Column();
        column->init_after_construction();
        column->set_header_text("Col");
        sheet->add_column(column, nullptr);
        auto* track = new SubColumn();
        track->init_after_construction();
        column->add_sub_column(track, nullptr);
        for (int f = 1; f <= 240; f += 4) {
            track->make_key(f);
        }
        scene->inq_asset_manager()->create_and_add_asset(
            ("/sounds/take" + std::to_string(c) + ".wav").c_str(), 2);
    }
    return scene;
}

// A sheet of frames x columns with a key on every frame of every column.
std::unique_ptr<KRVScene> make_keyed_scene(int frames, int columns) {
    std::unique_ptr<KRVScene> scene(KRVScene::inq_unsetup_scene());
    XSheet* sheet = scene->inq_xsheet();
    sheet->set_length(frames);
    for (int c = 0; c < columns; ++c) {
        auto* column = new Column();
        column->init_after_construction();
        column->set_header_text("Col");
        sheet->add_column(column, nullptr);
        auto* track = new SubColumn();
        track->init_after_construction();
        column->add_sub_column(track, nullptr);
        for (int f = 1; f <= frames; ++f) {
            track->make_key(f);
        }
    }
    return scene;
}

struct Folder {
    Folder() {
        char templ[] = "/tmp/bench_scene_XXXXXX";
        path = ::mkdtemp(templ);
        cwd = std::filesystem::current_path();
    }
    ~Folder() {
        std::filesystem::current_path(cwd);
        std::filesystem::remove_all(path);
    }
    std::string path;
    std::filesystem::path cwd;
};

void BM_SaveAs(benchmark::State& state) {
    Folder folder;
    std::unique_ptr<KRVScene> scene = make_scene(static_cast<int>(state.range(0)));
    std::string target = folder.path + "/s.scene";
    for (auto _ : state) {
        benchmark::DoNotOptimize(scene->save_to_file(target.c_str(), true, true, false));
    }
}
BENCHMARK(BM_SaveAs)->Arg(4)->Arg(64)->Unit(benchmark::kMillisecond);

void BM_SaveOneEdit(benchmark::State& state) {
    Folder folder;
    std::unique_ptr<KRVScene> scene = make_scene(static_cast<int>(state.range(0)));
    std::string target = folder.path + "/s.scene";
    scene->save_to_file(target.c_str(), true, true, false);
    int n = 0;
    for (auto _ : state) {
        scene->inq_cover_sheet()->set_string(KRVString(++n), 2);
        scene->inq_cover_sheet()->set_needs_saving();
        benchmark::DoNotOptimize(scene->save_to_file(target.c_str(), false, true, false));
    }
}
BENCHMARK(BM_SaveOneEdit)->Arg(4)->Arg(64)->Unit(benchmark::kMillisecond);

void BM_Load(benchmark::State& state) {
    Folder folder;
    std::string target = folder.path + "/s.scene";
    make_scene(static_cast<int>(state.range(0)))->save_to_file(target.c_str(), true, true, false);
    for (auto _ : state) {
        std::unique_ptr<KRVScene> back(KRVScene::load_from_file(target.c_str(), nullptr));
        benchmark::DoNotOptimize(back.get());
    }
}
BENCHMARK(BM_Load)->Arg(4)->Arg(64)->Unit(benchmark::kMillisecond);

// Args: frames, columns. The keys double once by frames (longer key lists)
// and once by columns (more tracks); four times the frames shows the trend.
void keyed_args(benchmark::internal::Benchmark* b) {
    b->Args({1000, 50})->Args({2000, 50})->Args({1000, 100})->Args({4000, 50});
}

void BM_SaveKeys(benchmark::State& state) {
    Folder folder;
    std::unique_ptr<KRVScene> scene =
        make_keyed_scene(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    std::string target = folder.path + "/s.scene";
    for (auto _ : state) {
        benchmark::DoNotOptimize(scene->save_to_file(target.c_str(), true, true, false));
    }
}
BENCHMARK(BM_SaveKeys)->Apply(keyed_args)->Unit(benchmark::kMillisecond);

void BM_LoadKeys(benchmark::State& state) {
    Folder folder;
    std::string target = folder.path + "/s.scene";
    make_keyed_scene(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)))
        ->save_to_file(target.c_str(), true, true, false);
    for (auto _ : state) {
        std::unique_ptr<KRVScene> back(KRVScene::load_from_file(target.c_str(), nullptr));
        benchmark::DoNotOptimize(back.get());
    }
}
BENCHMARK(BM_LoadKeys)->Apply(keyed_args)->Unit(benchmark::kMillisecond);

// Save As then load, the figure the goal is stated in.
void BM_SaveLoadKeys(benchmark::State& state) {
    Folder folder;
    std::unique_ptr<KRVScene> scene =
        make_keyed_scene(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    std::string target = folder.path + "/s.scene";
    for (auto _ : state) {
        scene->save_to_file(target.c_str(), true, true, false);
        std::unique_ptr<KRVScene> back(KRVScene::load_from_file(target.c_str(), nullptr));
        benchmark::DoNotOptimize(back.get());
    }
}
BENCHMARK(BM_SaveLoadKeys)->Apply(keyed_args)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
