// Rendering stored scenes to 2048 x 1556 frames, 8-bit TIFF: the whole
// corvane path over a stored scene (load, evaluate the graph through
// RenderScene, encode, write), RenderScene alone, and the parts measured
// alone (composing a frame, writing one), so that their shares can be read
// from the times. Argument: threads (0 all of the machine's, 1 one).
// items_per_second is frames per second. For the whole process, a frame:
// faults_per_frame, the page faults (fresh memory touched), and
// cpu_ms_per_frame, the CPU time of every thread (memory stalls count in
// it), which a busy machine disturbs less than wall time.
//
// Two scenes, made by code at 2048 x 1556 and read from TIFF files through
// the image nodes:
// - the example scene (ExampleScene): the bouncing ball and the painted
//   background seen through the moving camera over a colour card, 48 frames;
// - eight layers: eight full-frame RGBA drawings, each under a move of its
//   own, 24 frames.
//
// And corvane as a process, started afresh for each frame 1 of a scene
// whose background is a 2048 x 1556 PNG (read through the image library,
// whose start is a good part of the figure). The program is taken from the
// folder of this benchmark, or from the folder named by BENCH_PROGRAM_DIR
// (another build's bin/, to compare two builds on one machine in one run).
//
// Images read through the image library against the program's own TIFFs,
// corvane as a process on 1 core and on 6 (its affinity set as it starts):
// - the example scene with its 49 drawings as PNG files and as TIFFs, all
//   48 frames (a new ball drawing read for every frame): the 6-over-1-core
//   gain of each, side by side in the same run;
// - the eight-layer scene with its layers as TIFFs, as PNG files of 8 and
//   16 bits and as OpenEXR files, on 6 cores: the time of frame 1 (the
//   images are read once, in it) and of a frame after it, and the peak
//   memory of the program and of its image readers.
// And corvane on 6 cores over scenes whose layers are resampled against the
// same scenes drawn by whole pixels: the eight-layer scene with its layers
// as TIFFs that record no resolution (each enlarged about 2.8 times), and
// the example scene with its drawings as TIFFs, PNG and OpenEXR files; these
// report medians of runs taken in turn and the load beside them, and with
// BENCH_BASELINE_DIR (another build's bin/) run that build's corvane in turn
// as well.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "compositor/affine/CNodeTranslate.h"
#include "compositor/core/CNodeGraph.h"
#include "compositor/imagenodes/CNodeRasterImage.h"
#include "compositor/null/NodeLibrary.h"
#include "coversheet/CoverSheet.h"
#include "examples/ExampleArt.h"
#include "examples/ExampleScene.h"
#include "platform/krvlib/KRVTextOStream.h"
#include "platform/rasterkit/BitmapProvider.h"
#include "platform/rasterkit/ImageFileAccess.h"
#include "platform/rasterkit/KRVPixmap.h"
#include "platform/rasterkit/KRVPixmapWriter.h"
#include "platform/rasterkit/KRVPixmapWriterDescriptor.h"
#include "platform/rasterkit/PixelParallel.h"
#include "render/CommandOutput.h"
#include "render/RenderScene.h"
#include "scene/KRVScene.h"
#include "tests/fixtures/SceneGraphs.h"
#include "xsheet/model/MoveColumn.h"
#include "xsheet/model/RasterSeqCellData.h"
#include "xsheet/model/RasterSeqSubColumn.h"
#include "xsheet/model/SubColumn.h"
#include "xsheet/model/XSheet.h"

namespace {

constexpr int kWidth = 2048;
constexpr int kHeight = 1556;
constexpr int kBall = 360;

struct Art {
    std::unique_ptr<KRVPixmap> background = ExampleArt::make_background(kWidth, kHeight);
    std::vector<std::unique_ptr<KRVPixmap>> balls;
    Art() {
        for (int f = 1; f <= ExampleArt::k_frames; ++f) {
            balls.push_back(ExampleArt::make_ball(f, kBall));
        }
    }
};

Art& art() {
    static Art a;
    return a;
}

KRVPixmap* compose(int frame) {
    Art& a = art();
    auto* p = new KRVPixmap(*a.background);
    ExampleArt::composite_frame(*p, *a.balls[(frame - 1) % ExampleArt::k_frames], frame);
    return p;
}

std::string scratch_dir(const char* stem = "bench-render") {
    std::string dir =
        (std::filesystem::temp_directory_path() / (std::string(stem) + "-XXXXXX")).string();
    if (::mkdtemp(dir.data()) == nullptr) {
        return "/tmp";
    }
    return dir;
}

// How a scene's drawings are stored.
enum class Files {
    tiff,   // the program's own LZW TIFFs, spanning the camera's 720 field units
    png,    // PNG files through the image library, likewise
    png16,  // PNG files of 16 bits a sample (8-bit samples x 257), likewise
    exr,    // OpenEXR files through the image library, likewise
    // LZW TIFFs that record no resolution, as a Targa file or any image
    // without one: each counts as 60 dots per inch, so a 2048-pixel drawing
    // spans 2048 field units and is enlarged 2048 / 720 times into the camera.
    no_resolution,
};

const char* extension_of(Files files) {
    return files == Files::png || files == Files::png16 ? ".png"
           : files == Files::exr                        ? ".exr"
                                                        : ".tif";
}

// Writes art as a drawing of the given kind, as a studio's painted drawings
// would come.
bool write_drawing(Files files, const std::string& file, const KRVPixmap& art) {
    ImageFileAccess::WriteOptions options;
    options.compression = files == Files::tiff || files == Files::no_resolution ? "lzw" : "zip";
    if (files != Files::no_resolution) {
        options.dpi_x = options.dpi_y = kWidth * 60.0 / 720.0;
    }
    const char* format = files == Files::png || files == Files::png16 ? "png"
                         : files == Files::exr                        ? "openexr"
                                                                      : "tiff";
    RasterBuffer pixels(art.inq_data_RO(), art.inq_width(), art.inq_height(),
                        art.inq_samples_per_pixel(), art.inq_bits_per_sample(),
                        static_cast<std::size_t>(art.inq_bytes_per_row()));
    // 8-bit samples as 16 (v x 257): the same picture at either depth.
    std::vector<std::uint16_t> deep;
    if (files == Files::png16) {
        for (int y = 0; y < art.inq_height(); ++y) {
            const unsigned char* row =
                art.inq_data_RO() + static_cast<std::size_t>(y) * art.inq_bytes_per_row();
            for (int x = 0; x < art.inq_width() * art.inq_samples_per_pixel(); ++x) {
                deep.push_back(static_cast<std::uint16_t>(row[x] * 257));
            }
        }
        pixels = RasterBuffer(deep.data(), art.inq_width(), art.inq_height(),
                              art.inq_samples_per_pixel(), 16);
    }
    std::string message;
    if (!ImageFileAccess::write_image(format, file, pixels, options, message)) {
        std::fprintf(stderr, "%s: %s\n", file.c_str(), message.c_str());
        return false;
    }
    return true;
}

bool write_png(const std::string& file, const KRVPixmap& art) {
    return write_drawing(Files::png, file, art);
}

std::string with_extension(std::string path, const char* extension) {
    const std::size_t dot = path.rfind('.');
    return (dot == std::string::npos ? path : path.substr(0, dot)) + extension;
}

// The example's drawings again as files of the given kind beside its TIFFs,
// drawn as ExampleArt::write_drawings draws them, and the scene's keys
// pointed at them; false unless every key names one of them.
bool use_drawings(KRVScene* scene, const std::string& drawings, Files files) {
    const char* extension = extension_of(files);
    if (!write_drawing(files,
                       with_extension(drawings + "/" + ExampleArt::k_background_file, extension),
                       *ExampleArt::make_background(kWidth, kHeight))) {
        return false;
    }
    for (int f = 1; f <= ExampleArt::k_frames; ++f) {
        if (!write_drawing(files,
                           with_extension(drawings + "/" + ExampleArt::ball_file(f), extension),
                           *ExampleArt::make_ball(f, kHeight * 2 / 9))) {
            return false;
        }
    }
    int relinked = 0;
    const int length = scene->inq_xsheet()->inq_scene_length();
    for (KRVObject* o : *scene->inq_graph()->inq_nodes_list()) {
        auto* node = dynamic_cast<CNodeRasterImage*>(o);
        RasterSeqSubColumn* column = node != nullptr ? node->inq_raster_column() : nullptr;
        for (int f = 1; column != nullptr && f <= length; ++f) {
            BaseCell* cell = column->inq_cell(f);
            auto* data = cell != nullptr && cell->is_a_key()
                             ? dynamic_cast<RasterSeqCellData*>(cell->inq_data())
                             : nullptr;
            if (data != nullptr && data->inq_file_name() != nullptr) {
                const std::string file = with_extension(data->inq_file_name()->str(), extension);
                if (!std::filesystem::exists(file)) {
                    return false;
                }
                data->set_file_name(KRVString(file));
                ++relinked;
            }
        }
    }
    return relinked >= ExampleArt::k_frames + 1;
}

// The example scene, made by code at the benchmark's size and loaded back;
// its drawings as files of the given kind. Kept folders are left on disk.
struct ExampleSceneFolder {
    // A folder of this process's own: runs side by side must not remake
    // each other's scenes.
    std::string folder;
    std::string path = folder + "/ball.scene";
    std::unique_ptr<KRVScene> scene;
    bool kept = false;
    explicit ExampleSceneFolder(Files files = Files::tiff, std::string in = {}, bool keep = false)
        : folder(in.empty() ? scratch_dir(files == Files::png   ? "bench-example-png"
                                          : files == Files::exr ? "bench-example-exr"
                                                                : "bench-example") +
                                  "/scene"
                            : std::move(in)),
          kept(keep) {
        NodeLibrary::register_families();
        std::string error;
        if (!ExampleScene::make(folder, kWidth, kHeight, &error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return;
        }
        scene.reset(KRVScene::load_from_file(KRVString(path), nullptr));
        if (files != Files::tiff && scene &&
            !(use_drawings(scene.get(), folder + "/drawings", files) &&
              scene->save_to_file(KRVString(path), true, false, false))) {
            scene.reset();
        }
    }
    ~ExampleSceneFolder() {
        if (!kept) {
            std::error_code ec;
            std::filesystem::remove_all(std::filesystem::path(folder).parent_path(), ec);
        }
    }
};

ExampleSceneFolder& example_scene(Files files = Files::tiff) {
    static ExampleSceneFolder tiff;
    static ExampleSceneFolder png(Files::png);
    static ExampleSceneFolder exr(Files::exr);
    return files == Files::png ? png : files == Files::exr ? exr : tiff;
}

ExampleSceneFolder& png_example_scene() {
    return example_scene(Files::png);
}

constexpr int kLayers = 8;
constexpr int kLayerFrames = 24;

// Layer i: translucent diagonal stripes of its own colour and slant over a
// faint wash, so that every layer shows through the ones above it.
std::unique_ptr<KRVPixmap> make_layer(int i) {
    auto p = std::make_unique<KRVPixmap>(kWidth, kHeight, kPixTypeRGBA8);
    const int r = 60 + 24 * i, g = 200 - 20 * i, b = 40 + 27 * (i % 3);
    for (int y = 0; y < kHeight; ++y) {
        unsigned char* row = p->inq_row(y);
        for (int x = 0; x < kWidth; ++x) {
            const bool stripe = ((x + (i + 1) * y) / (24 + 4 * i)) % 3 == 0;
            const int a = i == 0 ? 255 : stripe ? 160 : 24;
            row[4 * x + 0] = static_cast<unsigned char>(r * a / 255);
            row[4 * x + 1] = static_cast<unsigned char>(g * a / 255);
            row[4 * x + 2] = static_cast<unsigned char>(b * a / 255);
            row[4 * x + 3] = static_cast<unsigned char>(a);
        }
    }
    return p;
}

using scene_graphs::add_camera_to_output;
using scene_graphs::add_node;
using scene_graphs::add_raster_image;
using scene_graphs::connect;
using scene_graphs::set_key;

// The eight-layer scene: Output <- Camera <- eight moves, each over one
// layer's drawing; every layer drifts its own way by whole pixels of the
// camera. The drawings are LZW TIFFs, or the same pixels as PNG files of 8
// or 16 bits or OpenEXR files, or TIFFs without a resolution (each layer
// then enlarged about 2.8 times, so that every pixel of every layer is
// resampled).
struct LayerSceneFolder {
    std::string folder;
    std::string path = folder + "/layers.scene";
    bool made = false;
    // Kept folders are left on disk (a scene for corvane run as a process).
    bool kept = false;
    explicit LayerSceneFolder(std::string in = scratch_dir("bench-layers"), bool keep = false,
                              Files files = Files::tiff)
        : folder(std::move(in)), kept(keep) {
        NodeLibrary::register_families();
        std::filesystem::create_directories(folder + "/drawings");
        const KRVPixmapWriterDescriptor* tiff = KRVPixmapWriterDescriptor::find("TiffWriter");
        std::unique_ptr<KRVScene> scene(KRVScene::inq_unsetup_scene());
        scene->inq_cover_sheet()->set_aspect_ratio(static_cast<double>(kWidth) / kHeight);
        scene->inq_xsheet()->set_length(kLayerFrames);
        CNodeGraph* graph = scene->inq_graph();
        auto* camera = add_camera_to_output(graph);
        std::vector<CNode*> moves;
        for (int i = 0; i < kLayers; ++i) {
            const std::string file =
                folder + "/drawings/layer" + std::to_string(i) + extension_of(files);
            std::unique_ptr<KRVPixmap> art = make_layer(i);
            // The drawing spans the camera's 720 field units.
            art->set_dpi(kWidth * 60.0 / 720.0, 1.0);
            if (files != Files::tiff) {
                if (!write_drawing(files, file, *art)) {
                    return;
                }
            } else {
                std::unique_ptr<KRVPixmapWriter> writer(tiff->new_writer(1));
                if (!writer->write_pixmap(KRVString(file), art.get())) {
                    return;
                }
            }
            auto* layer = add_raster_image(graph, file);
            auto* move = add_node<CNodeTranslate>(graph);
            // Whole pixels a frame (field units of 720 / 2048 pixels), each
            // layer its own way, keyed on every frame.
            MoveColumn* track = move->inq_translate_subcolumn();
            const double pixel = 720.0 / kWidth;
            const int step_x = (i % 2 == 0 ? 1 : -1) * (1 + i), step_y = i % 3 - 1;
            for (int f = 1; f <= kLayerFrames; ++f) {
                if (track == nullptr ||
                    !set_key(track->find_sub_column(1), f, (f - 1) * step_x * pixel) ||
                    !set_key(track->find_sub_column(2), f, (f - 1) * step_y * pixel)) {
                    return;
                }
            }
            connect(graph, layer, move);
            moves.push_back(move);
        }
        // The first connection lies on top: the last layer made.
        for (auto it = moves.rbegin(); it != moves.rend(); ++it) {
            connect(graph, *it, camera);
        }
        made = scene->save_to_file(KRVString(path), true, false, false);
    }
    ~LayerSceneFolder() {
        if (!kept) {
            std::error_code ec;
            std::filesystem::remove_all(folder, ec);
        }
    }
};

// Each kind's scene, made when first asked for.
LayerSceneFolder& layer_scene(Files files = Files::tiff) {
    switch (files) {
        case Files::png: {
            static LayerSceneFolder png(scratch_dir("bench-layers-png"), false, Files::png);
            return png;
        }
        case Files::png16: {
            static LayerSceneFolder png16(scratch_dir("bench-layers-png16"), false, Files::png16);
            return png16;
        }
        case Files::exr: {
            static LayerSceneFolder exr(scratch_dir("bench-layers-exr"), false, Files::exr);
            return exr;
        }
        case Files::no_resolution: {
            static LayerSceneFolder no_resolution(scratch_dir("bench-layers-scaled"), false,
                                                  Files::no_resolution);
            return no_resolution;
        }
        case Files::tiff:
            break;
    }
    static LayerSceneFolder tiff;
    return tiff;
}

// One frame: Output <- Camera <- a 2048 x 1556 RGB PNG spanning the
// camera, written through the image library as a studio's painted
// background would come.
struct PngSceneFolder {
    std::string folder;
    std::string path = folder + "/background.scene";
    bool made = false;
    bool kept = false;
    explicit PngSceneFolder(std::string in = scratch_dir("bench-png"), bool keep = false)
        : folder(std::move(in)), kept(keep) {
        NodeLibrary::register_families();
        const std::string file = folder + "/background.png";
        if (!write_png(file, *ExampleArt::make_background(kWidth, kHeight))) {
            return;
        }
        std::unique_ptr<KRVScene> scene(KRVScene::inq_unsetup_scene());
        scene->inq_cover_sheet()->set_aspect_ratio(static_cast<double>(kWidth) / kHeight);
        scene->inq_xsheet()->set_length(1);
        CNodeGraph* graph = scene->inq_graph();
        auto* camera = add_camera_to_output(graph);
        connect(graph, add_raster_image(graph, file), camera);
        made = scene->save_to_file(KRVString(path), true, false, false);
    }
    ~PngSceneFolder() {
        if (!kept) {
            std::error_code ec;
            std::filesystem::remove_all(folder, ec);
        }
    }
};

std::filesystem::path program_folder() {
    const char* dir = std::getenv("BENCH_PROGRAM_DIR");
    if (dir != nullptr && *dir != '\0') {
        return dir;
    }
    std::error_code ec;
    return std::filesystem::read_symlink("/proc/self/exe", ec).parent_path();
}

// Runs program with args, its output thrown away; its exit status, or -1
// when it did not exit.
int run_program(const std::string& program, std::vector<std::string> args) {
    args.insert(args.begin(), program);
    std::vector<char*> argv;
    for (std::string& a : args) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int error = ::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    if (error != 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) {
        return -1;
    }
    return WEXITSTATUS(status);
}

// corvane started afresh for frame 1 of the PNG background scene, written
// as an 8-bit TIFF: the program's start, the image library's, reading and
// decoding the PNG, compositing and writing.
void BM_CorvanePngBackgroundFirstFrame(benchmark::State& state) {
    static PngSceneFolder scene;
    if (!scene.made) {
        state.SkipWithError("the PNG scene could not be made");
        return;
    }
    const std::string program = (program_folder() / "corvane").string();
    const std::string out = scratch_dir("bench-png-frames");
    for (auto _ : state) {
        if (run_program(program, {"image", "-silent", "-tiff", "-width", std::to_string(kWidth),
                                  "-o", out, scene.path}) != 0) {
            state.SkipWithError(("corvane failed: " + program).c_str());
            break;
        }
    }
    if (!std::filesystem::exists(out + "/0001.tif")) {
        state.SkipWithError("corvane wrote no frame");
    }
    std::error_code ec;
    std::filesystem::remove_all(out, ec);
}
BENCHMARK(BM_CorvanePngBackgroundFirstFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

// The figure of kilobytes after field (such as "VmHWM:") in the file
// /proc/<pid>/<file>, in megabytes; 0 once the process has gone.
double proc_mb(pid_t pid, const char* file, const std::string& field) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/" + file);
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind(field, 0) == 0) {
            return std::strtod(line.c_str() + field.size(), nullptr) / 1024.0;
        }
    }
    return 0;
}

// The peak resident memory (VmHWM) of process pid in megabytes.
double peak_mb(pid_t pid) {
    return proc_mb(pid, "status", "VmHWM:");
}

// The proportional share of memory (Pss) of process pid in megabytes.
double pss_mb(pid_t pid) {
    return proc_mb(pid, "smaps_rollup", "Pss:");
}

// The child processes of pid, started from any of its threads.
std::vector<pid_t> children_of(pid_t pid) {
    std::vector<pid_t> found;
    std::error_code ec;
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    for (const auto& task : std::filesystem::directory_iterator(tasks, ec)) {
        std::ifstream list(task.path() / "children");
        pid_t child = 0;
        while (list >> child) {
            found.push_back(child);
        }
    }
    return found;
}

// Whether pid is an image reader run as the template readers are made from:
// 1 when it is, 0 when not, -1 when its arguments cannot be read (it ended).
int is_template(pid_t pid) {
    // Read by the system call: a process that ends while its file is read
    // fails the read (ESRCH), which a stream would throw for.
    std::string words;
    const int fd =
        ::open(("/proc/" + std::to_string(pid) + "/cmdline").c_str(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        char buffer[4096];
        ssize_t n = 0;
        while ((n = ::read(fd, buffer, sizeof buffer)) > 0) {
            words.append(buffer, static_cast<std::size_t>(n));
        }
        ::close(fd);
    }
    if (words.empty()) {
        return -1;
    }
    return words.find(std::string("\0template", 9)) != std::string::npos ? 1 : 0;
}

// One run of a program as a child process.
struct ChildRun {
    bool ok = false;  // exited with 0
    double seconds = 0;
    double peak_mb = 0;         // the program's own peak resident memory
    double reader_peak_mb = 0;  // the largest of its child processes' (the image readers)
    // Its child processes' memory summed (the readers and their template):
    // their peaks (VmHWM) added up, which counts pages they share once in
    // each, and the most their proportional shares (Pss, a shared page
    // divided among those sharing it) came to at once, taken every 20 ms.
    double readers_peak_sum_mb = 0;
    double readers_pss_mb = 0;
    int readers = 0;  // image readers it started (not their template)
    // With a mark: seconds from the moment the program wrote a line
    // starting with it to its end; negative when it never did.
    double seconds_after_mark = -1;
};

// Runs program with args, its output thrown away, on the first cpus
// processors (every one when cpus is 0 or more than there are), watching
// the peak memory of it and of its children until it ends. VmHWM never
// falls, so the last reading taken is the peak but for the last
// milliseconds. With a mark, its standard output is read as it comes and
// the time of the first line starting with mark is kept.
ChildRun run_pinned(const std::string& program, std::vector<std::string> args, int cpus,
                    const std::string& mark = {}) {
    ChildRun run;
    int out[2] = {-1, -1};
    if (!mark.empty() && ::pipe2(out, O_CLOEXEC | O_NONBLOCK) != 0) {
        return run;
    }
    args.insert(args.begin(), program);
    std::vector<char*> argv;
    for (std::string& a : args) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    // The child takes the affinity of the thread that starts it.
    cpu_set_t before;
    CPU_ZERO(&before);
    sched_getaffinity(0, sizeof before, &before);
    if (cpus > 0 && cpus < CPU_COUNT(&before)) {
        cpu_set_t pinned;
        CPU_ZERO(&pinned);
        for (int cpu = 0, taken = 0; cpu < CPU_SETSIZE && taken < cpus; ++cpu) {
            if (CPU_ISSET(cpu, &before)) {
                CPU_SET(cpu, &pinned);
                ++taken;
            }
        }
        sched_setaffinity(0, sizeof pinned, &pinned);
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (out[1] >= 0) {
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    } else {
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    }
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int error = ::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    sched_setaffinity(0, sizeof before, &before);
    if (out[1] >= 0) {
        ::close(out[1]);
    }
    struct CloseRead {
        int fd;
        ~CloseRead() {
            if (fd >= 0) {
                ::close(fd);
            }
        }
    } close_read{out[0]};
    if (error != 0) {
        return run;
    }
    std::string text;
    std::chrono::steady_clock::time_point marked{};
    bool seen = false;
    // Reads what the program wrote so far; notes when the mark first shows.
    auto read_output = [&] {
        char buffer[4096];
        ssize_t n = 0;
        while (out[0] >= 0 && (n = ::read(out[0], buffer, sizeof buffer)) > 0) {
            text.append(buffer, static_cast<std::size_t>(n));
        }
        if (!seen && (text.rfind(mark, 0) == 0 || text.find("\n" + mark) != std::string::npos)) {
            seen = true;
            marked = std::chrono::steady_clock::now();
        }
    };
    std::map<pid_t, double> readers;
    std::set<pid_t> templates, plain;
    auto next_pss = std::chrono::steady_clock::now();
    int status = 0;
    for (;;) {
        const pid_t ended = ::waitpid(pid, &status, WNOHANG);
        if (ended == pid) {
            break;
        }
        if (ended < 0) {
            return run;
        }
        if (out[0] >= 0) {
            // Woken by the program's output as well as every 2 ms.
            pollfd ready{out[0], POLLIN, 0};
            ::poll(&ready, 1, 2);
            read_output();
        }
        run.peak_mb = std::max(run.peak_mb, peak_mb(pid));
        const std::vector<pid_t> children = children_of(pid);
        for (pid_t child : children) {
            double& peak = readers[child];
            // A reader is copied from the template, and its arguments are
            // the template's for a moment; one that has ended has none.
            if (const int model = is_template(child); model >= 0) {
                (model ? templates : plain).insert(child);
            }
            peak = std::max(peak, peak_mb(child));
        }
        if (std::chrono::steady_clock::now() >= next_pss) {
            double pss = 0;
            for (pid_t child : children) {
                pss += pss_mb(child);
            }
            run.readers_pss_mb = std::max(run.readers_pss_mb, pss);
            next_pss = std::chrono::steady_clock::now() + std::chrono::milliseconds(20);
        }
        if (out[0] < 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    const auto end = std::chrono::steady_clock::now();
    run.seconds = std::chrono::duration<double>(end - start).count();
    if (out[0] >= 0) {
        read_output();
        if (seen) {
            run.seconds_after_mark = std::chrono::duration<double>(end - marked).count();
        }
    }
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    for (const auto& [child, peak] : readers) {
        run.readers_peak_sum_mb += peak;
        // The template readers are made from is no reader itself.
        if (!templates.count(child) || plain.count(child)) {
            ++run.readers;
            run.reader_peak_mb = std::max(run.reader_peak_mb, peak);
        }
    }
    return run;
}

// corvane rendering frames first..last of scene at 2048 wide into a fresh
// folder, on the first cpus processors. With timed_from, corvane tells of
// each frame as it starts it (frames render one at a time at this size),
// and the run's seconds_after_mark are those from frame timed_from's start
// to the end: the frames from it on, written, without what came before.
ChildRun corvane_frames(const std::string& scene, int first, int last, int cpus, int timed_from = 0,
                        const std::filesystem::path& folder = program_folder()) {
    const std::string out = scratch_dir("bench-frames");
    std::vector<std::string> args = {"image",
                                     "-tiff",
                                     "-width",
                                     std::to_string(kWidth),
                                     "-o",
                                     out,
                                     std::to_string(first) + "-" + std::to_string(last),
                                     scene};
    if (timed_from == 0) {
        args.insert(args.begin() + 1, "-silent");
    }
    ChildRun run = run_pinned(
        (folder / "corvane").string(), args, cpus,
        timed_from == 0 ? std::string() : "Rendering frame " + std::to_string(timed_from) + "\n");
    char last_file[32];
    std::snprintf(last_file, sizeof last_file, "/%04d.tif", last);
    run.ok = run.ok && std::filesystem::exists(out + last_file);
    std::error_code ec;
    std::filesystem::remove_all(out, ec);
    return run;
}

constexpr int kManyCores = 6;

// The example scene's 48 frames by corvane on 1 core and on 6, with its
// drawings as TIFFs and as PNG files, the four runs in turn in every
// iteration: the gain of 6 cores over 1 for each (tiff_gain, png_gain) and
// the PNG scene's gain as a share of the TIFF scene's (png_gain_share; the
// goal is at least 0.8). Each figure is the quickest of the iterations
// (tiff_1core_s and so on): other work on the machine only ever adds to a
// run's time, and a single run on 1 core was seen to vary by 30 %.
void BM_CorvaneExampleSceneCores(benchmark::State& state) {
    if (!example_scene().scene || !png_example_scene().scene) {
        state.SkipWithError("the example scenes could not be made");
        return;
    }
    double seconds[2][2] = {};  // [png][many cores], the quickest run
    for (auto _ : state) {
        for (int png = 0; png < 2; ++png) {
            for (int many = 0; many < 2; ++many) {
                const ChildRun run =
                    corvane_frames(png ? png_example_scene().path : example_scene().path, 1,
                                   ExampleArt::k_frames, many ? kManyCores : 1);
                if (!run.ok) {
                    state.SkipWithError("corvane failed on the example scene");
                    return;
                }
                double& quickest = seconds[png][many];
                quickest = quickest == 0 ? run.seconds : std::min(quickest, run.seconds);
            }
        }
    }
    const double tiff_gain = seconds[0][0] / seconds[0][1];
    const double png_gain = seconds[1][0] / seconds[1][1];
    state.counters["tiff_1core_s"] = seconds[0][0];
    state.counters["tiff_6cores_s"] = seconds[0][1];
    state.counters["png_1core_s"] = seconds[1][0];
    state.counters["png_6cores_s"] = seconds[1][1];
    state.counters["tiff_gain"] = tiff_gain;
    state.counters["png_gain"] = png_gain;
    state.counters["png_gain_share"] = png_gain / tiff_gain;
}
BENCHMARK(BM_CorvaneExampleSceneCores)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

// The eight-layer scene by corvane on 6 cores, its layers as TIFFs, as PNG
// files of 8 and of 16 bits a sample and as OpenEXR files, in turn, all 24
// frames a run. The time a frame after the first is taken from frame 2's
// start to the run's end, over 23 frames (the images are read in frame 1
// and held from then on): <kind>_ms_a_frame, and png_over_tiff (goal: at
// most 1.2); <kind>_first_frame_s is the time to frame 2's start, with
// png_first_over_tiff (goal: at most 2) and exr_first_over_tiff (goal: at
// most 5); png16_over_png compares the whole runs of the 16-bit and the
// 8-bit PNG scene (goal: at most 1.2). Times are the quickest of the
// iterations' runs, as other work on the machine only ever adds to a run's
// time. Peak resident memory: the program's (<kind>_peak_MB,
// png_peak_over_tiff, goal at most 1.2), the largest of its image readers'
// (<kind>_reader_peak_MB; a TIFF scene starts none) and its readers' and
// their template's summed: peaks added up (<kind>_readers_sum_MB) and
// proportional shares at once (<kind>_readers_pss_MB), with
// exr_readers_over_png and exr_readers_pss_over_png (goal: at most 2).
double load_average();

void BM_CorvaneLayerFramesAfterTheFirst(benchmark::State& state) {
    const Files kinds[] = {Files::tiff, Files::png, Files::png16, Files::exr};
    const char* names[] = {"tiff", "png", "png16", "exr"};
    constexpr int n = static_cast<int>(std::size(kinds));
    for (Files files : kinds) {
        if (!layer_scene(files).made) {
            state.SkipWithError("the eight-layer scenes could not be made");
            return;
        }
    }
    double first[n], after[n], whole[n], peak[n] = {}, reader_peak[n] = {}, sum[n] = {},
                                         pss[n] = {};
    int readers[n] = {};
    std::fill(std::begin(first), std::end(first), 1e30);
    std::fill(std::begin(after), std::end(after), 1e30);
    std::fill(std::begin(whole), std::end(whole), 1e30);
    for (auto _ : state) {
        for (int k = 0; k < n; ++k) {
            const std::string& scene = layer_scene(kinds[k]).path;
            const ChildRun every = corvane_frames(scene, 1, kLayerFrames, kManyCores, 2);
            if (!every.ok || every.seconds_after_mark < 0) {
                state.SkipWithError("corvane failed on the eight-layer scene");
                return;
            }
            first[k] = std::min(first[k], every.seconds - every.seconds_after_mark);
            after[k] = std::min(after[k], every.seconds_after_mark);
            whole[k] = std::min(whole[k], every.seconds);
            peak[k] = std::max(peak[k], every.peak_mb);
            reader_peak[k] = std::max(reader_peak[k], every.reader_peak_mb);
            sum[k] = std::max(sum[k], every.readers_peak_sum_mb);
            pss[k] = std::max(pss[k], every.readers_pss_mb);
            readers[k] = std::max(readers[k], every.readers);
        }
    }
    for (int k = 0; k < n; ++k) {
        const std::string name = names[k];
        state.counters[name + "_first_frame_s"] = first[k];
        state.counters[name + "_ms_a_frame"] = after[k] / (kLayerFrames - 1) * 1e3;
        state.counters[name + "_peak_MB"] = peak[k];
        state.counters[name + "_readers"] = readers[k];
        if (kinds[k] != Files::tiff) {
            state.counters[name + "_reader_peak_MB"] = reader_peak[k];
            state.counters[name + "_readers_sum_MB"] = sum[k];
            state.counters[name + "_readers_pss_MB"] = pss[k];
        }
    }
    const int tiff = 0, png = 1, png16 = 2, exr = 3;
    state.counters["png_over_tiff"] = after[png] / after[tiff];
    state.counters["png_first_over_tiff"] = first[png] / first[tiff];
    state.counters["png_peak_over_tiff"] = peak[png] / peak[tiff];
    state.counters["png16_over_png"] = whole[png16] / whole[png];
    state.counters["exr_first_over_tiff"] = first[exr] / first[tiff];
    state.counters["exr_readers_over_png"] = sum[exr] / sum[png];
    state.counters["exr_readers_pss_over_png"] = pss[exr] / pss[png];
    state.counters["load"] = load_average();
}
BENCHMARK(BM_CorvaneLayerFramesAfterTheFirst)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The machine's load average over the last minute, read beside a figure:
// what else ran meanwhile.
double load_average() {
    double load = 0;
    std::ifstream("/proc/loadavg") >> load;
    return load;
}

double median(std::vector<double> v) {
    if (v.empty()) {
        return 0;
    }
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 == 1 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// The builds whose corvane the comparisons below run: this one ("") and,
// when BENCH_BASELINE_DIR names another build's bin/ (of the commit before a
// change, say), that one ("base_"), run in turn with it so that both see the
// same load.
std::vector<std::pair<std::string, std::filesystem::path>> builds_to_compare() {
    std::vector<std::pair<std::string, std::filesystem::path>> builds = {{"", program_folder()}};
    const char* base = std::getenv("BENCH_BASELINE_DIR");
    if (base != nullptr && *base != '\0') {
        builds.emplace_back("base_", base);
    }
    return builds;
}

// Runs of several kinds taken in turn, each kind's runs kept for medians.
struct AlternatedRuns {
    std::map<std::string, std::vector<double>> figures;
    std::vector<double> loads;
    void add(const std::string& name, double value) { figures[name].push_back(value); }
    void report(benchmark::State& state) const {
        for (const auto& [name, values] : figures) {
            state.counters[name] = median(values);
        }
        state.counters["load"] = median(loads);
    }
    double median_of(const std::string& name) const {
        auto it = figures.find(name);
        return it == figures.end() ? 0 : median(it->second);
    }
};

// The eight-layer scene by corvane on 6 cores with its layers at the
// camera's resolution (moved by whole pixels: copied) and as TIFFs without
// a resolution (each enlarged about 2.8 times: every pixel of every layer
// resampled), all 24 frames a run, the two in turn, the order changing from
// iteration to iteration. Medians of the runs: the time a frame after the
// first (whole_ms_a_frame, scaled_ms_a_frame, from frame 2's start to the
// run's end over 23 frames) and scaled_over_whole (goal: at most 3); the
// time to frame 2's start (whole_first_frame_s, scaled_first_frame_s); and
// the machine's load average at the runs' start (load). With
// BENCH_BASELINE_DIR, another build's corvane runs in turn as well (its
// figures prefixed base_).
void BM_CorvaneScaledLayerFrames(benchmark::State& state) {
    if (!layer_scene(Files::tiff).made || !layer_scene(Files::no_resolution).made) {
        state.SkipWithError("the eight-layer scenes could not be made");
        return;
    }
    const auto builds = builds_to_compare();
    AlternatedRuns runs;
    int turn = 0;
    for (auto _ : state) {
        for (int k = 0; k < 2; ++k) {
            const bool scaled = (k + turn) % 2 == 1;
            const std::string kind = scaled ? "scaled_" : "whole_";
            for (const auto& [prefix, folder] : builds) {
                runs.loads.push_back(load_average());
                const ChildRun run =
                    corvane_frames(layer_scene(scaled ? Files::no_resolution : Files::tiff).path, 1,
                                   kLayerFrames, kManyCores, 2, folder);
                if (!run.ok || run.seconds_after_mark < 0) {
                    state.SkipWithError("corvane failed on the eight-layer scene");
                    return;
                }
                runs.add(prefix + kind + "ms_a_frame",
                         run.seconds_after_mark / (kLayerFrames - 1) * 1e3);
                runs.add(prefix + kind + "first_frame_s", run.seconds - run.seconds_after_mark);
            }
        }
        ++turn;
    }
    runs.report(state);
    for (const auto& [prefix, folder] : builds) {
        state.counters[prefix + "scaled_over_whole"] =
            runs.median_of(prefix + "scaled_ms_a_frame") /
            runs.median_of(prefix + "whole_ms_a_frame");
    }
}
BENCHMARK(BM_CorvaneScaledLayerFrames)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

// The example scene's 48 frames by corvane on 6 cores with its drawings as
// TIFFs, PNG files and OpenEXR files, in turn, the order changing from
// iteration to iteration: the median seconds of each (tiff_s, png_s, exr_s)
// and the machine's load average at the runs' start (load). Its camera
// pulls back from inside the painting, so its first frames enlarge the
// background. With BENCH_BASELINE_DIR, another build's corvane runs in turn
// as well (its figures prefixed base_).
void BM_CorvaneExampleSceneForms(benchmark::State& state) {
    const Files forms[] = {Files::tiff, Files::png, Files::exr};
    const char* names[] = {"tiff_s", "png_s", "exr_s"};
    for (Files files : forms) {
        if (!example_scene(files).scene) {
            state.SkipWithError("the example scenes could not be made");
            return;
        }
    }
    const auto builds = builds_to_compare();
    AlternatedRuns runs;
    int turn = 0;
    for (auto _ : state) {
        for (int k = 0; k < 3; ++k) {
            const int form = (k + turn) % 3;
            for (const auto& [prefix, folder] : builds) {
                runs.loads.push_back(load_average());
                const ChildRun run = corvane_frames(example_scene(forms[form]).path, 1,
                                                    ExampleArt::k_frames, kManyCores, 0, folder);
                if (!run.ok) {
                    state.SkipWithError("corvane failed on the example scene");
                    return;
                }
                runs.add(prefix + names[form], run.seconds);
            }
        }
        ++turn;
    }
    runs.report(state);
}
BENCHMARK(BM_CorvaneExampleSceneForms)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

// Frames through RenderScene, not written.
void BM_RenderSceneFrames(benchmark::State& state) {
    PixelParallel::set_thread_limit(static_cast<int>(state.range(0)));
    art();
    if (!example_scene().scene) {
        state.SkipWithError("the example scene could not be made");
        return;
    }
    RenderScene renderer(example_scene().scene.get(), kWidth, kHeight, 1.0, 0, 0, 8, 0);
    {
        // The frame must show the picture, or there is nothing to measure.
        renderer.set_camera_view();
        std::unique_ptr<KRVPixmap> p(renderer.render_frame(1, nullptr));
        if (!p || p->get_pixel(kWidth / 2, 10).inq_blue() < 0.5) {
            state.SkipWithError("the example scene renders no picture");
            return;
        }
    }
    int frame = 1;
    for (auto _ : state) {
        renderer.set_camera_view();
        std::unique_ptr<KRVPixmap> p(renderer.render_frame(frame, nullptr));
        benchmark::DoNotOptimize(p.get());
        frame = frame % ExampleArt::k_frames + 1;
    }
    state.SetItemsProcessed(state.iterations());
    PixelParallel::set_thread_limit(0);
}
BENCHMARK(BM_RenderSceneFrames)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// Runs corvane's command line (args without the program name) once per
// iteration, writing TIFF frames into a scratch folder; `loader`, when
// given, stands in for reading the scene.
struct ProcessUse {
    long faults = 0;
    double cpu_ms = 0.0;
};

ProcessUse process_use() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto ms = [](const timeval& t) { return t.tv_sec * 1e3 + t.tv_usec / 1e3; };
    return {usage.ru_minflt + usage.ru_majflt, ms(usage.ru_utime) + ms(usage.ru_stime)};
}

void set_use_per_frame(benchmark::State& state, const ProcessUse& before, int frames) {
    if (state.iterations() > 0) {
        const ProcessUse after = process_use();
        const double n = static_cast<double>(state.iterations()) * frames;
        state.counters["faults_per_frame"] = static_cast<double>(after.faults - before.faults) / n;
        state.counters["cpu_ms_per_frame"] = (after.cpu_ms - before.cpu_ms) / n;
    }
}

void run_corvane(benchmark::State& state, std::vector<std::string> args,
                 std::unique_ptr<CommandOutputScene> (*loader)(const KRVString&),
                 int frames = ExampleArt::k_frames) {
    PixelParallel::set_thread_limit(static_cast<int>(state.range(0)));
    art();
    const std::string dir = scratch_dir();
    args.insert(args.begin(), {"corvane", "image", "-silent", "-tiff", "-o", dir});
    std::vector<char*> argv;
    for (std::string& s : args) {
        argv.push_back(s.data());
    }
    KRVTextOStream quiet;
    const ProcessUse use_before = process_use();
    for (auto _ : state) {
        CommandOutput output;
        output.set_console(&quiet);
        if (loader != nullptr) {
            output.set_scene_loader(loader);
        }
        if (output.use_command_line_args(static_cast<int>(argv.size()), argv.data()) != 0 ||
            output.perform_output() != 0) {
            state.SkipWithError("corvane failed");
            break;
        }
        quiet.clear_text();
    }
    state.SetItemsProcessed(state.iterations() * frames);
    set_use_per_frame(state, use_before, frames);
    std::filesystem::remove_all(dir);
    PixelParallel::set_thread_limit(0);
}

// corvane end to end over the stored example scene.
void BM_CorvaneStoredScene(benchmark::State& state) {
    run_corvane(state, {"-width", "2048", example_scene().folder + "/ball.scene"}, nullptr);
}
BENCHMARK(BM_CorvaneStoredScene)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// corvane end to end over the stored eight-layer scene.
void BM_CorvaneLayers(benchmark::State& state) {
    if (!layer_scene().made) {
        state.SkipWithError("the eight-layer scene could not be made");
        return;
    }
    run_corvane(state, {"-width", "2048", layer_scene().path}, nullptr, kLayerFrames);
}
BENCHMARK(BM_CorvaneLayers)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The eight-layer scene through RenderScene, one frame after another, not
// written. Arguments: threads (0 all, 1 one), then the layers' files (0
// TIFFs, 1 PNG files, 2 TIFFs without a resolution: every layer enlarged,
// 3 16-bit PNG files, 4 OpenEXR files). held_MB: the pixels the bitmap
// provider holds.
void BM_RenderSceneLayers(benchmark::State& state) {
    PixelParallel::set_thread_limit(static_cast<int>(state.range(0)));
    const Files kinds[] = {Files::tiff, Files::png, Files::no_resolution, Files::png16, Files::exr};
    const LayerSceneFolder& folder = layer_scene(kinds[std::clamp<int>(state.range(1), 0, 4)]);
    if (!folder.made) {
        state.SkipWithError("the eight-layer scene could not be made");
        return;
    }
    // Only this scene's pixels are held.
    inq_bitmap_provider_8()->flush();
    std::unique_ptr<KRVScene> scene(KRVScene::load_from_file(KRVString(folder.path), nullptr));
    RenderScene renderer(scene.get(), kWidth, kHeight, 1.0, 0, 0, 8, 0);
    // One frame first, untimed: the first reads the images, and the number
    // of iterations is set by the first repetition, so a cold first frame
    // would leave every repetition timing a single frame.
    renderer.set_camera_view();
    std::unique_ptr<KRVPixmap> first(renderer.render_frame(1, nullptr));
    first.reset();
    int frame = 1;
    const ProcessUse use_before = process_use();
    for (auto _ : state) {
        renderer.set_camera_view();
        std::unique_ptr<KRVPixmap> p(renderer.render_frame(frame, nullptr));
        benchmark::DoNotOptimize(p.get());
        frame = frame % kLayerFrames + 1;
    }
    state.SetItemsProcessed(state.iterations());
    set_use_per_frame(state, use_before, 1);
    state.counters["held_MB"] =
        static_cast<double>(inq_bitmap_provider_8()->inq_memory_in_use()) / (1 << 20);
    PixelParallel::set_thread_limit(0);
}
BENCHMARK(BM_RenderSceneLayers)
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({0, 1})
    ->Args({1, 1})
    ->Args({0, 2})
    ->Args({1, 2})
    ->Args({0, 3})
    ->Args({0, 4})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The example as CommandOutput sees a scene.
class ExampleFrames : public CommandOutputScene {
  public:
    int inq_length() const override { return ExampleArt::k_frames; }
    double inq_camera_aspect_ratio() const override { return double(kWidth) / kHeight; }
    void make_renderer(int, int, double, int, int, int, int) override {}
    void set_background_colour(const KRVColour&) override {}
    void set_camera_view() override {}
    KRVPixmap* render_frame(int frame) override { return compose(frame); }
    void set_half_frame(bool) override {}
};

std::unique_ptr<CommandOutputScene> load_example(const KRVString&) {
    return std::make_unique<ExampleFrames>();
}

void BM_CorvaneFrames(benchmark::State& state) {
    run_corvane(state, {"example"}, &load_example);
}
BENCHMARK(BM_CorvaneFrames)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The compositing share: one frame composed.
void BM_ComposeFrame(benchmark::State& state) {
    PixelParallel::set_thread_limit(static_cast<int>(state.range(0)));
    art();
    int frame = 1;
    for (auto _ : state) {
        std::unique_ptr<KRVPixmap> p(compose(frame));
        benchmark::DoNotOptimize(p.get());
        frame = frame % ExampleArt::k_frames + 1;
    }
    state.SetItemsProcessed(state.iterations());
    PixelParallel::set_thread_limit(0);
}
BENCHMARK(BM_ComposeFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The encoding and writing share: one frame written through the writer
// corvane uses for -tiff (compressed, variant 1) and -tiffuncompressed
// (variant 0). Arguments: the variant, then threads (0 all, 1 one: the
// compressed strips are compressed side by side).
void BM_WriteTiffFrame(benchmark::State& state) {
    PixelParallel::set_thread_limit(static_cast<int>(state.range(1)));
    std::unique_ptr<KRVPixmap> frame(compose(1));
    const std::string dir = scratch_dir();
    const KRVPixmapWriterDescriptor* tiff = KRVPixmapWriterDescriptor::find("TiffWriter");
    for (auto _ : state) {
        std::unique_ptr<KRVPixmapWriter> writer(tiff->new_writer(static_cast<int>(state.range(0))));
        if (!writer->write_pixmap(KRVString(dir + "/frame"), frame.get())) {
            state.SkipWithError("write failed");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations());
    std::filesystem::remove_all(dir);
    PixelParallel::set_thread_limit(0);
}
BENCHMARK(BM_WriteTiffFrame)
    ->Args({1, 0})
    ->Args({1, 1})
    ->Args({0, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

// corvane's own start-up setting, so the figures are the program's.
//
// bench_render --make-layer-scene <folder> [png|png16|exr|scaled] makes the
// eight-layer scene in folder (layers.scene and its drawings, PNG files of
// 8 or 16 bits with png or png16, OpenEXR files with exr, TIFFs without a
// resolution with scaled), to time corvane on it as a process, and prints
// the scene's path; --make-png-scene <folder> the PNG
// background scene likewise, and --make-example-scene <folder> [png|exr] the
// example scene.
int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--make-png-scene") {
        std::filesystem::create_directories(argv[2]);
        PngSceneFolder scene(argv[2], true);
        if (!scene.made) {
            std::fprintf(stderr, "the PNG scene could not be made in %s\n", argv[2]);
            return 1;
        }
        std::printf("%s\n", scene.path.c_str());
        return 0;
    }
    if ((argc == 3 || argc == 4) && std::string(argv[1]) == "--make-layer-scene") {
        std::filesystem::create_directories(argv[2]);
        const std::string kind = argc == 4 ? argv[3] : "";
        LayerSceneFolder scene(argv[2], true,
                               kind == "png"      ? Files::png
                               : kind == "png16"  ? Files::png16
                               : kind == "exr"    ? Files::exr
                               : kind == "scaled" ? Files::no_resolution
                                                  : Files::tiff);
        if (!scene.made) {
            std::fprintf(stderr, "the eight-layer scene could not be made in %s\n", argv[2]);
            return 1;
        }
        std::printf("%s\n", scene.path.c_str());
        return 0;
    }
    if ((argc == 3 || argc == 4) && std::string(argv[1]) == "--make-example-scene") {
        const std::string kind = argc == 4 ? argv[3] : "";
        ExampleSceneFolder scene(kind == "png"   ? Files::png
                                 : kind == "exr" ? Files::exr
                                                 : Files::tiff,
                                 argv[2], true);
        if (!scene.scene) {
            std::fprintf(stderr, "the example scene could not be made in %s\n", argv[2]);
            return 1;
        }
        std::printf("%s\n", scene.path.c_str());
        return 0;
    }
    CommandOutput::keep_frame_memory();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
