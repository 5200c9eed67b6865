// Reading a large image through the image library: an 11000 x 11000 16-bit
// colour-and-alpha PNG (968 MB decoded), opened as Tessary's Add Image opens
// a file and its level 0 made. The pixels come from a reader process; the
// figure to watch is the program's peak memory against the decoded size
// (peak_over_decoded, goal within 1.2): the pixels should be held once, not
// once in the memory shared with the reader and again in the program.
//
// Each iteration reads in a fresh process (its peak is its own), and the
// file is written once, before the first. Argument: the image's side.

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/krvlib/KRVString.h"
#include "platform/rasterkit/ImageFileAccess.h"
#include "platform/rasterkit/KRVPixmap.h"
#include "platform/rasterkit/RasterBuffer.h"
#include "platform/rasterkit/TiledMipMap.h"

namespace {

std::string large_png(int side) {
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("celvan-bench-large-" + std::to_string(side) + ".png"))
                                 .string();
    if (std::filesystem::exists(path)) {
        return path;
    }
    std::string message;
    {
        // A smooth pattern: it compresses, so the file is quick to write.
        std::vector<std::uint16_t> px(static_cast<std::size_t>(side) * side * 4);
        for (int y = 0; y < side; ++y) {
            std::uint16_t* row = px.data() + static_cast<std::size_t>(y) * side * 4;
            for (int x = 0; x < side; ++x) {
                row[x * 4 + 0] = static_cast<std::uint16_t>(x * 5);
                row[x * 4 + 1] = static_cast<std::uint16_t>(y * 5);
                row[x * 4 + 2] = static_cast<std::uint16_t>((x + y) * 3);
                row[x * 4 + 3] = 65535;
            }
        }
        const std::string part = path + ".part";
        ImageFileAccess::WriteOptions options;
        if (!ImageFileAccess::write_image("png", part, RasterBuffer(px.data(), side, side, 4, 16),
                                          options, message)) {
            std::fprintf(stderr, "%s\n", message.c_str());
            return {};
        }
        std::filesystem::rename(part, path);
    }
    return path;
}

// The peak resident bytes of a process that opens path and makes level 0;
// 0 when that fails.
std::uint64_t read_peak(const std::string& path) {
    const pid_t child = ::fork();
    if (child == 0) {
        TiledMipMap map(KRVString(path.c_str()), nullptr, nullptr, 0, false);
        KRVPixmap* level = map.inq_pixmap();
        ::_exit(level != nullptr && level->inq_bits_per_sample() == 16 ? 0 : 1);
    }
    int status = 0;
    rusage usage{};
    if (child < 0 || ::wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0) {
        return 0;
    }
    return static_cast<std::uint64_t>(usage.ru_maxrss) * 1024;
}

void BM_LargePngReadPeak(benchmark::State& state) {
    const int side = static_cast<int>(state.range(0));
    const std::string path = large_png(side);
    if (path.empty()) {
        state.SkipWithError("the PNG cannot be written");
        return;
    }
    const double decoded = static_cast<double>(side) * side * 4 * 2;
    std::uint64_t peak = 0;
    for (auto _ : state) {
        peak = read_peak(path);
        if (peak == 0) {
            state.SkipWithError("the PNG cannot be read");
            return;
        }
    }
    state.counters["decoded_MB"] = decoded / (1 << 20);
    state.counters["peak_MB"] = static_cast<double>(peak) / (1 << 20);
    state.counters["peak_over_decoded"] = static_cast<double>(peak) / decoded;
}
BENCHMARK(BM_LargePngReadPeak)->Arg(11000)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
