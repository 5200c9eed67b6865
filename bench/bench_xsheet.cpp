// Reading an exposure sheet frame by frame (as rendering and drawing the
// sheet do) and writing and reading a sheet through the object stream.

#include <benchmark/benchmark.h>

#include <memory>

#include "platform/krvlib/BinOStream.h"
#include "platform/krvlib/KRVIStream.h"
#include "xsheet/model/BaseNumericCellData.h"
#include "xsheet/model/CellData.h"
#include "xsheet/model/KeyCell.h"
#include "xsheet/model/NumericSubColumn.h"
#include "xsheet/model/XSheet.h"

namespace {

// columns node columns of tracks numeric tracks of two elements, a key
// every step frames over length frames.
std::unique_ptr<XSheet> make_sheet(int columns, int tracks, int length, int step) {
    auto sheet = std::make_unique<XSheet>(nullptr);
    sheet->set_length(length);
    for (int c = 0; c < columns; ++c) {
        auto* column = new Column();
        column->init_after_construction();
        column->set_header_text("Node");
        sheet->add_column(column, nullptr);
        for (int t = 0; t < tracks; ++t) {
            auto* track = new NumericSubColumn(2);
            track->init_after_construction();
            column->add_sub_column(track, nullptr);
            for (int f = 1; f <= length; f += step) {
                auto* data = dynamic_cast<BaseNumericCellData*>(track->make_key(f)->inq_data());
                data->set_value(Vector{f * 0.5, -f * 0.25});
            }
        }
    }
    return sheet;
}

NumericSubColumn* first_track(XSheet* sheet) {
    auto* column = static_cast<Column*>(sheet->inq_sub_column_list()->inq_at(0));
    return static_cast<NumericSubColumn*>(column->inq_sub_column_list()->inq_at(0));
}

// Every frame in order after the inbetweens were dropped: each frame's
// inbetween is made and blended once.
void BM_FramesInOrderCold(benchmark::State& state) {
    int length = static_cast<int>(state.range(0));
    std::unique_ptr<XSheet> sheet = make_sheet(1, 1, length, 8);
    NumericSubColumn* track = first_track(sheet.get());
    for (auto _ : state) {
        track->clear_all_inbetweens();
        for (int f = 1; f <= length; ++f) {
            benchmark::DoNotOptimize(track->inq_value(f));
        }
    }
    state.SetItemsProcessed(state.iterations() * length);
}
BENCHMARK(BM_FramesInOrderCold)->Arg(1000)->Arg(10000);

// The same frames again, answered from the cached inbetweens.
void BM_FramesInOrderWarm(benchmark::State& state) {
    int length = static_cast<int>(state.range(0));
    std::unique_ptr<XSheet> sheet = make_sheet(1, 1, length, 8);
    NumericSubColumn* track = first_track(sheet.get());
    for (int f = 1; f <= length; ++f) {
        track->inq_value(f);
    }
    for (auto _ : state) {
        for (int f = 1; f <= length; ++f) {
            benchmark::DoNotOptimize(track->inq_value(f));
        }
    }
    state.SetItemsProcessed(state.iterations() * length);
}
BENCHMARK(BM_FramesInOrderWarm)->Arg(1000)->Arg(10000);

void BM_WriteSheet(benchmark::State& state) {
    std::unique_ptr<XSheet> sheet = make_sheet(static_cast<int>(state.range(0)), 6, 240, 4);
    for (auto _ : state) {
        BinOStream os;
        os.insert_with_class_hdr(sheet.get());
        benchmark::DoNotOptimize(os.inq_bytes());
    }
}
BENCHMARK(BM_WriteSheet)->Arg(10)->Arg(50);

void BM_ReadSheet(benchmark::State& state) {
    std::unique_ptr<XSheet> sheet = make_sheet(static_cast<int>(state.range(0)), 6, 240, 4);
    BinOStream os;
    os.insert_with_class_hdr(sheet.get());
    std::vector<std::uint8_t> bytes = os.inq_bytes();
    for (auto _ : state) {
        KRVIStream is(bytes);
        std::unique_ptr<XSheet> back(XSheet::read_owned_from(is));
        back->load_finished_with_abort(nullptr);
        benchmark::DoNotOptimize(back.get());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<long>(bytes.size()));
}
BENCHMARK(BM_ReadSheet)->Arg(10)->Arg(50);

}  // namespace

BENCHMARK_MAIN();
