// Readers, and the template they are copied from, killed all through a
// render of PNG layers on six threads: the render ends, every frame that
// lost no read is whole, a read is lost only where the reader it went to
// again was killed too, a frame that lost one is the frame without that file
// and the file is named in the program's words, and no reader, zombie or
// descriptor outlives what the program keeps. And a reader killed in the
// middle of a read that three frames share costs no frame.
//
// The readers are found as the program's children through /proc and killed
// (SIGKILL) at moments drawn from a seeded generator; the seed is printed,
// and CELVAN_KILL_SEED replays it. Which kills land mid-read and which on an
// idle reader varies from run to run; the checks do not depend on it: the
// program's own report says which files were lost, and the frames are held
// to a render without kills, of the same scene or of it without those files.
// Nothing waits on the clock: each wait is for a state (a process ended, a
// render done), with a limit only against a render that never ends.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <iostream>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "compositor/affine/CNodeCamera.h"
#include "compositor/affine/CNodeTranslate.h"
#include "compositor/core/CNodeGraph.h"
#include "compositor/imagenodes/CNodeRasterImage.h"
#include "compositor/imagenodes/CNodeRostrum.h"
#include "compositor/null/NodeLibrary.h"
#include "coversheet/CoverSheet.h"
#include "platform/krvlib/KRVStringSet.h"
#include "platform/krvlib/KRVTextOStream.h"
#include "platform/rasterkit/BitmapProvider.h"
#include "platform/rasterkit/ImageFileAccess.h"
#include "platform/rasterkit/ImageReaderProcess.h"
#include "platform/rasterkit/PixelParallel.h"
#include "platform/rasterkit/RasterBuffer.h"
#include "programs/corvane/tests/CardScene.h"
#include "render/CommandOutput.h"
#include "scene/KRVScene.h"
#include "tests/fixtures/BuildPaths.h"
#include "tests/fixtures/ReaderStates.h"
#include "tests/fixtures/ScratchFolder.h"
#include "xsheet/model/MoveColumn.h"
#include "xsheet/model/XSheet.h"

namespace fs = std::filesystem;

namespace {

constexpr int kLayers = 8;
constexpr int kFrames = 24;
constexpr int kWidth = 160;
constexpr int kHeight = 120;
constexpr int kCelWidth = 32;
constexpr int kCelHeight = 24;
constexpr int kThreads = 6;
// Readers killed in the trial of corvane itself; in the trial in this
// process, which counts descriptors and children besides, half as many (each
// kill costs a reader's start, the library's loading, which is most of the
// trials' time).
constexpr int kKills = 50;
constexpr int kKillsInProcess = kKills / 2;
// Only ends a test whose render never ends; no check depends on how long
// a render took.
constexpr auto kRenderLimit = std::chrono::seconds(300);

// --- The scene --------------------------------------------------------------

// Each layer's file format: PNG throughout; with CELVAN_KILL_SCENE=mixed
// (a longer trial, run by hand), PNG, OpenEXR, Targa and JPEG in turn, so
// that kills land on readers decoding through the image library, copied
// from a template that loaded it, as well as on those decoding PNGs alone.
bool mixed_scene() {
    static const bool mixed = [] {
        const char* given = std::getenv("CELVAN_KILL_SCENE");
        return given != nullptr && std::string(given) == "mixed";
    }();
    return mixed;
}

const char* cel_format(int layer) {
    static const char* const formats[] = {"png", "exr", "tga", "jpg"};
    return mixed_scene() ? formats[(layer - 1) % 4] : "png";
}

std::string cel_path(const fs::path& dir, int layer, int frame) {
    char name[32];
    std::snprintf(name, sizeof name, "cel%04d.%s", frame, cel_format(layer));
    return (dir / ("layer" + std::to_string(layer)) / name).string();
}

// The layer and frame a cel's file belongs to; false for any other path.
bool cel_of(const fs::path& dir, const std::string& path, int& layer, int& frame) {
    for (layer = 1; layer <= kLayers; ++layer) {
        for (frame = 1; frame <= kFrames; ++frame) {
            if (cel_path(dir, layer, frame) == path) {
                return true;
            }
        }
    }
    return false;
}

// Whether two frames' samples differ by at most 1 level. A scene of mixed
// formats draws some layers together with those after them; a frame that
// lost one of them rounds the edges of the rest of its group up to a level
// apart from the frame of the scene without that file.
bool within_a_level(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(),
                      [](std::uint8_t x, std::uint8_t y) { return std::abs(x - y) <= 1; });
}

// A cel of its own for every layer and frame: straight colours from both,
// translucent in a checker so that the layers below show through.
bool write_cel(const std::string& path, int layer, int frame) {
    std::vector<std::uint8_t> pixels(std::size_t{kCelWidth} * kCelHeight * 4);
    for (int y = 0; y < kCelHeight; ++y) {
        for (int x = 0; x < kCelWidth; ++x) {
            std::uint8_t* p = &pixels[(static_cast<std::size_t>(y) * kCelWidth + x) * 4];
            p[0] = static_cast<std::uint8_t>(layer * 31 + x * 7);
            p[1] = static_cast<std::uint8_t>(frame * 10 + y * 9);
            p[2] = static_cast<std::uint8_t>((x ^ y) * 5 + layer * frame);
            p[3] = (x / 4 + y / 4) % 2 == 0 ? 255 : 140;
        }
    }
    fs::create_directories(fs::path(path).parent_path());
    const std::string format = cel_format(layer);
    // JPEG keeps no alpha: its cels are opaque.
    const int channels = format == "jpg" ? 3 : 4;
    if (channels == 3) {
        for (std::size_t i = 0; i < std::size_t{kCelWidth} * kCelHeight; ++i) {
            std::copy_n(&pixels[i * 4], 3, &pixels[i * 3]);
        }
    }
    ImageFileAccess::WriteOptions options;
    options.compression = format == "png" || format == "exr" ? "zip" : "none";
    // The frame's own resolution: a cel covers a fifth of the frame across.
    options.dpi_x = options.dpi_y = kWidth * 60.0 / 720.0;
    std::string message;
    const bool written = ImageFileAccess::write_image(
        format, path,
        RasterBuffer(pixels.data(), kCelWidth, kCelHeight, channels, 8, kCelWidth * channels),
        options, message);
    EXPECT_TRUE(written) << message;
    return written;
}

// Output <- Camera <- eight layers, each a cel a frame moved across its own
// part of the frame (four across, two up), by fractions of a pixel, so that
// every layer shows in every frame. Answers the scene's path; empty when it
// could not be made.
std::string save_scene(const fs::path& dir) {
    for (int layer = 1; layer <= kLayers; ++layer) {
        for (int frame = 1; frame <= kFrames; ++frame) {
            if (!write_cel(cel_path(dir, layer, frame), layer, frame)) {
                return {};
            }
        }
    }
    std::unique_ptr<KRVScene> scene(KRVScene::inq_unsetup_scene());
    scene->inq_cover_sheet()->set_aspect_ratio(static_cast<double>(kWidth) / kHeight);
    scene->inq_xsheet()->set_length(kFrames);
    CNodeGraph* graph = scene->inq_graph();
    auto* root = corvane_test::add_node<CNodeRostrum>(graph);
    graph->set_root_node(root);
    auto* camera = corvane_test::add_node<CNodeCamera>(graph);
    corvane_test::connect(graph, camera, root);
    for (int layer = 1; layer <= kLayers; ++layer) {
        KRVStringSet cels;
        for (int frame = 1; frame <= kFrames; ++frame) {
            cels.add(KRVString(cel_path(dir, layer, frame)));
        }
        auto* cel = new CNodeRasterImage(cels, graph);
        cel->init();
        cel->add_to_graph(graph);
        auto* move = corvane_test::add_node<CNodeTranslate>(graph);
        MoveColumn* track = move->inq_translate_subcolumn();
        const int column = (layer - 1) % 4, row = (layer - 1) / 4;
        const double x = -270.0 + 180.0 * column, y = row == 0 ? -135.0 : 135.0;
        const double dir_x = column % 2 == 0 ? 1.0 : -1.0, dir_y = row == 0 ? 1.0 : -1.0;
        for (int frame = 1; frame <= kFrames; ++frame) {
            if (track == nullptr ||
                !corvane_test::set_key(track->find_sub_column(1), frame,
                                       x + dir_x * 1.3 * (frame - 1)) ||
                !corvane_test::set_key(track->find_sub_column(2), frame,
                                       y + dir_y * 0.7 * (frame - 1))) {
                ADD_FAILURE() << "no move keys";
                return {};
            }
        }
        corvane_test::connect(graph, cel, move);
        corvane_test::connect(graph, move, camera);
    }
    const std::string path = (dir / "cels.scene").string();
    if (!scene->save_to_file(KRVString(path), true, false, false)) {
        ADD_FAILURE() << "the scene was not saved";
        return {};
    }
    return path;
}

std::vector<std::string> render_args(const std::string& scene, const fs::path& out) {
    return {"image",      "-width", std::to_string(kWidth), "-tiffuncompressed", "-o",
            out.string(), scene};
}

// A frame's pixels as the program wrote them; empty when it cannot be read.
std::vector<std::uint8_t> frame_pixels(const fs::path& out, int frame) {
    char name[32];
    std::snprintf(name, sizeof name, "%04d.tif", frame);
    const std::string path = (out / name).string();
    ImageFileAccess::invalidate(path);
    ImageFileInfo info;
    std::string message;
    std::vector<std::uint8_t> pixels;
    if (ImageFileAccess::open_image(path, info, message, false) && info.width == kWidth &&
        info.height == kHeight) {
        const std::size_t row = std::size_t{kWidth} * info.samples_per_pixel;
        pixels.resize(row * kHeight);
        if (!ImageFileAccess::read_pixels(path, 0, 0, 0, kWidth, kHeight, info.samples_per_pixel, 8,
                                          pixels.data(), row, message)) {
            pixels.clear();
        }
    }
    ImageFileAccess::invalidate(path);
    return pixels;
}

// --- What the program said --------------------------------------------------

struct Told {
    std::map<std::string, std::string> unread;  // "Could not read" paths, their reasons
    std::set<std::string> missing;              // "Failed to find image" paths
};

Told told_in(const std::string& output) {
    Told told;
    std::istringstream lines(output);
    std::string line;
    const std::string unread = "Could not read '";
    const std::string missing = "Failed to find image ";
    while (std::getline(lines, line)) {
        if (line.rfind(unread, 0) == 0) {
            const std::size_t end = line.find("': ", unread.size());
            if (end != std::string::npos) {
                told.unread[line.substr(unread.size(), end - unread.size())] = line.substr(end + 3);
            }
        } else if (line.rfind(missing, 0) == 0) {
            told.missing.insert(line.substr(missing.size()));
        }
    }
    return told;
}

// How the program words a read lost to readers that ended under it: while
// decoding (twice), before they took the request, or as they started.
bool is_lost_reader_reason(const std::string& reason) {
    return reason == "the image library stopped while decoding it" ||
           reason == "the image library's reader ended before it read it" ||
           reason == "the image library's reader stopped as it started";
}

// --- Processes --------------------------------------------------------------

struct ProcessEntry {
    pid_t pid = 0;
    char state = '?';
    std::string name;
};

// The children of parent, from /proc.
std::vector<ProcessEntry> children_of(pid_t parent) {
    std::vector<ProcessEntry> found;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator("/proc", ec)) {
        const std::string id = entry.path().filename().string();
        if (id.empty() || id.find_first_not_of("0123456789") != std::string::npos) {
            continue;
        }
        std::ifstream in(entry.path() / "stat");
        std::string stat;
        std::getline(in, stat);
        // "pid (name) state ppid ...": the name may hold spaces and brackets.
        const std::size_t open = stat.find('('), close = stat.rfind(')');
        if (open == std::string::npos || close == std::string::npos || close + 4 > stat.size()) {
            continue;
        }
        std::istringstream rest(stat.substr(close + 2));
        char state = '?';
        long ppid = 0;
        if (rest >> state >> ppid && ppid == parent) {
            found.push_back({static_cast<pid_t>(std::stol(id)), state,
                             stat.substr(open + 1, close - open - 1)});
        }
    }
    return found;
}

bool is_reader(const ProcessEntry& p) {
    return p.name == "imagereader";
}

// Whether the reader pid runs as the template readers are copied from (its
// copies blank their arguments).
bool is_template(pid_t pid) {
    // Read as a stream reads, which answers nothing rather than throwing when
    // the process ends meanwhile.
    std::ifstream in("/proc/" + std::to_string(pid) + "/cmdline");
    std::stringstream cmdline;
    cmdline << in.rdbuf();
    return cmdline.str().find(std::string("\0template", 9)) != std::string::npos;
}

// Kills the reader pid of parent, pinned by a descriptor of its own first so
// that a process id given to another process meanwhile is never signalled.
// Answers that descriptor (the caller closes it), or -1 when pid is no live
// reader of parent by then.
int kill_reader(pid_t parent, pid_t pid) {
    const int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    if (pidfd < 0) {
        return -1;
    }
    for (const ProcessEntry& p : children_of(parent)) {
        if (p.pid == pid && is_reader(p) && p.state != 'Z' &&
            ::syscall(SYS_pidfd_send_signal, pidfd, SIGKILL, nullptr, 0) == 0) {
            return pidfd;
        }
    }
    ::close(pidfd);
    return -1;
}

unsigned kill_seed() {
    if (const char* given = std::getenv("CELVAN_KILL_SEED")) {
        return static_cast<unsigned>(std::strtoul(given, nullptr, 10));
    }
    return std::random_device{}();
}

// How many readers, and templates they are copied from, a killer killed.
struct Kills {
    int readers = 0;
    int templates = 0;
};

// Kills readers of parent at random moments until it has killed `wanted` or
// is stopped, and a template they are copied from for every fifth (as soon
// as one runs). The moments are drawn between 0 and twice the mean gap.
class ReaderKiller {
  public:
    ReaderKiller(pid_t parent, std::mt19937& random, int wanted, std::chrono::microseconds gap)
        : m_thread([this, parent, &random, wanted, gap] {
              std::uniform_int_distribution<long> pause(0, 2 * gap.count());
              // Templates to kill as soon as one runs.
              int owed = 0;
              while (!m_stop && m_readers < wanted) {
                  std::this_thread::sleep_for(std::chrono::microseconds(pause(random)));
                  std::vector<pid_t> live;
                  pid_t model = 0;
                  for (const ProcessEntry& p : children_of(parent)) {
                      if (!is_reader(p) || p.state == 'Z') {
                          continue;
                      }
                      if (is_template(p.pid)) {
                          model = p.pid;
                      } else {
                          live.push_back(p.pid);
                      }
                  }
                  if (live.empty()) {
                      continue;
                  }
                  const int pidfd =
                      kill_reader(parent, live[static_cast<std::size_t>(random() % live.size())]);
                  if (pidfd < 0) {
                      continue;
                  }
                  m_killed.push_back(pidfd);
                  // A template for every fifth reader wanted, owed early
                  // enough (with every third killed) that all are killed
                  // though a template may not run when one is owed.
                  if (++m_readers % 3 == 0 && m_templates + owed < (wanted + 4) / 5) {
                      ++owed;
                  }
                  if (owed > 0 && model != 0) {
                      const int killed = kill_reader(parent, model);
                      if (killed >= 0) {
                          m_killed.push_back(killed);
                          ++m_templates;
                          --owed;
                      }
                  }
              }
          }) {}
    ~ReaderKiller() { stop(); }
    ReaderKiller(const ReaderKiller&) = delete;
    ReaderKiller& operator=(const ReaderKiller&) = delete;

    // Stops killing and waits until every process it killed has ended (a
    // killed process takes a moment to become a zombie); answers how many
    // it killed.
    Kills stop() {
        m_stop = true;
        if (m_thread.joinable()) {
            m_thread.join();
        }
        for (int pidfd : m_killed) {
            pollfd ended{pidfd, POLLIN, 0};
            while (::poll(&ended, 1, -1) < 0 && errno == EINTR) {
            }
            ::close(pidfd);
        }
        m_killed.clear();
        return {m_readers, m_templates};
    }

  private:
    std::atomic<bool> m_stop{false};
    // The thread's until joined: the killed processes' descriptors, and
    // how many of each were killed.
    std::vector<int> m_killed;
    int m_readers = 0;
    int m_templates = 0;
    std::thread m_thread;
};

// --- Renders ------------------------------------------------------------------

struct RenderRun {
    bool ended = false;
    int status = -1;
    std::string output;
    Kills kills;  // readers and templates killed while it ran
};

// corvane as users start it, rendering the scene into out, on six processors
// where the machine has them (it renders on as many threads as it may use
// processors); with a gap, readers are killed while it runs, as many as
// wanted at most. Its output goes to out.log.
RenderRun run_corvane(const std::string& scene, const fs::path& out, std::mt19937* random = nullptr,
                      int wanted = 0, std::chrono::microseconds gap = {}) {
    RenderRun run;
    const std::string program = celvan_test::build_path("bin/corvane");
    const std::string log = out.string() + ".log";
    std::vector<std::string> args = render_args(scene, out);
    args.insert(args.begin(), program);
    std::vector<char*> argv;
    for (std::string& a : args) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    cpu_set_t cpus;
    CPU_ZERO(&cpus);
    ::sched_getaffinity(0, sizeof cpus, &cpus);
    cpu_set_t six;
    CPU_ZERO(&six);
    for (int c = 0, n = 0; c < CPU_SETSIZE && n < kThreads; ++c) {
        if (CPU_ISSET(c, &cpus)) {
            CPU_SET(c, &six);
            ++n;
        }
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::sched_setaffinity(0, sizeof six, &six);
        const int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0 || ::dup2(fd, STDOUT_FILENO) < 0 || ::dup2(fd, STDERR_FILENO) < 0) {
            ::_exit(126);
        }
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    if (pid < 0) {
        return run;
    }
    std::unique_ptr<ReaderKiller> killer;
    if (random != nullptr) {
        killer = std::make_unique<ReaderKiller>(pid, *random, wanted, gap);
    }
    int status = 0;
    const auto limit = std::chrono::steady_clock::now() + kRenderLimit;
    pid_t done = 0;
    while ((done = ::waitpid(pid, &status, WNOHANG)) == 0 &&
           std::chrono::steady_clock::now() < limit) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    if (done != pid) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
    }
    run.kills = killer ? killer->stop() : Kills{};
    run.ended = done == pid;
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.output = read_text_file(log);
    return run;
}

// Starts corvane's render (CommandOutput, as its main runs it) of scene into
// out in this process, on a thread of its own; what it says goes to
// console. The future holds its exit code.
std::future<int> start_render_here(const std::string& scene, const fs::path& out,
                                   const std::shared_ptr<KRVTextOStream>& console) {
    std::vector<std::string> args = render_args(scene, out);
    args.insert(args.begin(), "corvane");
    return std::async(std::launch::async, [args, console]() mutable {
        std::vector<char*> argv;
        for (std::string& a : args) {
            argv.push_back(a.data());
        }
        CommandOutput output;
        output.set_console(console.get());
        int code = output.use_command_line_args(static_cast<int>(argv.size()), argv.data());
        if (code == 0) {
            code = output.perform_output();
        }
        return code;
    });
}

// The number of descriptors this process holds open.
int open_descriptors() {
    int n = 0;
    std::error_code ec;
    for (auto it = fs::directory_iterator("/proc/self/fd", ec); !ec && it != fs::end(it);
         it.increment(ec)) {
        ++n;
    }
    // The iterator's own descriptor onto the folder.
    return n - 1;
}

// --- The trial ----------------------------------------------------------------

// The scene and its frames as corvane renders them without kills, made once
// for both ways of running the render.
struct Reference {
    ScratchFolder folder;
    std::string scene;
    std::vector<std::vector<std::uint8_t>> frames;
    // How long that render took, the program's start included.
    std::chrono::steady_clock::duration took{};
    std::string failure;  // why there is none; empty when made
};

const Reference& reference() {
    static Reference r;
    static const bool made = [] {
        NodeLibrary::register_families();
        r.scene = r.folder.path().empty() ? std::string() : save_scene(r.folder.path());
        if (r.scene.empty()) {
            r.failure = "the scene could not be made";
            return false;
        }
        const auto began = std::chrono::steady_clock::now();
        const fs::path out = fs::path(r.folder.path()) / "reference";
        const RenderRun run = run_corvane(r.scene, out);
        r.took = std::chrono::steady_clock::now() - began;
        const Told told = told_in(run.output);
        if (!run.ended || run.status != 0 || !told.unread.empty() || !told.missing.empty()) {
            r.failure = "the render without kills failed: " + run.output;
            return false;
        }
        for (int frame = 1; frame <= kFrames; ++frame) {
            r.frames.push_back(frame_pixels(out, frame));
            if (r.frames.back().empty()) {
                r.failure = "frame " + std::to_string(frame) + " of the reference is unreadable";
            }
        }
        // The layers move: a frame put in another's place would show.
        if (r.failure.empty() && r.frames.front() == r.frames.back()) {
            r.failure = "the layers do not move";
        }
        return r.failure.empty();
    }();
    (void)made;
    return r;
}

// Renders under kills until m_wanted readers have been killed, each render's
// frames held to the reference. A render that ends with fewer kills is
// followed by another, checked alike, so the number of kills never depends
// on how quickly a render went.
class ReaderKills : public ::testing::Test {
  protected:
    void SetUp() override {
        NodeLibrary::register_families();
        ASSERT_EQ(reference().failure, "");
        ASSERT_FALSE(m_folder.path().empty());
        m_dir = m_folder.path();
        m_seed = kill_seed();
        m_random.seed(m_seed);
        std::cout << "[ reader kills ] seed " << m_seed << " (CELVAN_KILL_SEED replays it)"
                  << std::endl;
        // Kills spread over about twice a render without them: some land on
        // reads, some on idle readers. The rate follows this machine's speed
        // only; no check depends on it.
        m_gap = std::max(
            std::chrono::microseconds(500),
            std::chrono::duration_cast<std::chrono::microseconds>(reference().took / (kKills / 2)));
    }

    // Renders the scene into out while readers are killed, until `wanted`
    // have been or the render ends.
    virtual RenderRun render_under_kills(const fs::path& out, int wanted) = 0;
    // What the variant checks once a render under kills has ended.
    virtual void check_after_render() = 0;

    void run_trial() {
        Kills kills;
        int lost = 0;
        for (int n = 1; kills.readers < m_wanted && !HasFailure(); ++n) {
            SCOPED_TRACE(testing::Message() << "seed " << m_seed << ", render " << n);
            const fs::path out = m_dir / ("killed" + std::to_string(n));
            const RenderRun run = render_under_kills(out, m_wanted - kills.readers);
            kills.readers += run.kills.readers;
            kills.templates += run.kills.templates;
            std::cout << "[ reader kills ] render " << n << ": " << run.kills.readers
                      << " readers and " << run.kills.templates << " templates killed" << std::endl;
            ASSERT_TRUE(run.ended) << "the render did not end";
            EXPECT_EQ(run.status, 0) << run.output;
            check_after_render();
            lost += check_frames(out, run, n);
        }
        std::cout << "[ reader kills ] " << kills.readers << " readers and " << kills.templates
                  << " templates killed, " << lost << " reads lost" << std::endl;
        // Where readers are copies of a template, the template was killed
        // too: the copies, which builds with sanitizers never make, are what
        // this trial holds to its word.
        if (ImageReaderProcess::inq_uses_template()) {
            EXPECT_GT(kills.templates, 0);
        }
    }

    // The files the render tells of are the scene's, each lost to a reader
    // that ended; a frame that lost no read is the reference's, and one that
    // lost a read is the frame of the scene without the files it lost,
    // rendered without kills, and shows that they are missing. Answers how
    // many files were lost.
    int check_frames(const fs::path& out, const RenderRun& run, int n) {
        const Reference& ref = reference();
        const Told told = told_in(run.output);
        EXPECT_TRUE(told.missing.empty()) << run.output;
        std::set<int> lost_frames;
        std::set<std::string> lost_files;
        for (const auto& [path, reason] : told.unread) {
            int layer = 0, frame = 0;
            EXPECT_TRUE(cel_of(ref.folder.path(), path, layer, frame)) << path;
            EXPECT_TRUE(is_lost_reader_reason(reason)) << path << ": " << reason;
            lost_frames.insert(frame);
            lost_files.insert(path);
        }
        // A killed reader costs no read: a read is lost only when the
        // second reader it went to was killed too.
        EXPECT_LE(2 * static_cast<int>(lost_files.size()), run.kills.readers + run.kills.templates);
        for (int frame = 1; frame <= kFrames; ++frame) {
            if (lost_frames.count(frame) == 0) {
                EXPECT_TRUE(frame_pixels(out, frame) == ref.frames[frame - 1])
                    << "frame " << frame << " lost no read and is not whole";
            }
        }
        if (lost_files.empty()) {
            return 0;
        }
        for (const std::string& path : lost_files) {
            fs::rename(path, path + ".aside");
        }
        const fs::path without = m_dir / ("without" + std::to_string(n));
        const RenderRun bare = run_corvane(ref.scene, without);
        for (const std::string& path : lost_files) {
            fs::rename(path + ".aside", path);
        }
        EXPECT_TRUE(bare.ended && bare.status == 0) << bare.output;
        EXPECT_EQ(told_in(bare.output).missing, lost_files) << bare.output;
        for (int frame : lost_frames) {
            const std::vector<std::uint8_t> pixels = frame_pixels(out, frame);
            EXPECT_TRUE(mixed_scene() ? within_a_level(pixels, frame_pixels(without, frame))
                                      : pixels == frame_pixels(without, frame))
                << "frame " << frame << " is not the frame without the files it lost";
            EXPECT_FALSE(pixels == ref.frames[frame - 1])
                << "frame " << frame << " shows a file it was told to have lost";
        }
        return static_cast<int>(lost_files.size());
    }

    ScratchFolder m_folder;
    fs::path m_dir;
    unsigned m_seed = 0;
    std::mt19937 m_random;
    std::chrono::microseconds m_gap{0};
    int m_wanted = kKills;
};

// corvane as users run it. Orphans of the program come to this process, so
// a reader that outlives it is found here.
class CorvaneReaderKills : public ReaderKills {
  protected:
    void SetUp() override {
        ASSERT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
        ReaderKills::SetUp();
    }
    void TearDown() override {
        // Whatever was left is ended, so it outlives neither this test nor
        // the next.
        for (const ProcessEntry& p : left_behind()) {
            ::kill(p.pid, SIGKILL);
            ::waitpid(p.pid, nullptr, 0);
        }
        ::prctl(PR_SET_CHILD_SUBREAPER, 0);
    }

    // This process's children that are not its own readers or their
    // template (an earlier test may have read images here): what a program
    // it ran left.
    static std::vector<ProcessEntry> left_behind() {
        std::vector<int> own = ImageReaderProcess::inq_process_ids();
        own.push_back(ImageReaderProcess::inq_template_process_id());
        std::vector<ProcessEntry> left;
        for (const ProcessEntry& p : children_of(::getpid())) {
            if (std::find(own.begin(), own.end(), p.pid) == own.end()) {
                left.push_back(p);
            }
        }
        return left;
    }

    RenderRun render_under_kills(const fs::path& out, int wanted) override {
        return run_corvane(reference().scene, out, &m_random, wanted, m_gap);
    }

    // The program has ended: none of its readers is left, running or as a
    // zombie (it would have come to this process).
    void check_after_render() override {
        std::vector<std::string> left;
        for (const ProcessEntry& p : left_behind()) {
            left.push_back(p.name + " " + std::to_string(p.pid) + " " + p.state);
        }
        EXPECT_EQ(left, std::vector<std::string>()) << "processes the program left behind";
    }
};

// corvane's render (CommandOutput, as its main runs it) in this process on
// six threads, so that the program's descriptors and children can be
// counted before and after.
class RenderReaderKills : public ReaderKills {
  protected:
    void SetUp() override {
        PixelParallel::set_thread_limit(kThreads);
        m_wanted = kKillsInProcess;
        ReaderKills::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        // Loading a scene makes its folder the current one.
        m_cwd = fs::current_path();
        // A render without kills first: its frames on six threads here are
        // corvane's, and what a first render opens for good (libraries,
        // settings) is open before descriptors are counted.
        const RenderRun run = render_here(m_dir / "unkilled", 0);
        ASSERT_TRUE(run.ended && run.status == 0) << run.output;
        const Told told = told_in(run.output);
        EXPECT_TRUE(told.unread.empty() && told.missing.empty()) << run.output;
        for (int frame = 1; frame <= kFrames; ++frame) {
            EXPECT_TRUE(frame_pixels(m_dir / "unkilled", frame) == reference().frames[frame - 1])
                << "frame " << frame;
        }
    }
    void TearDown() override {
        PixelParallel::set_thread_limit(0);
        std::error_code ec;
        fs::current_path(m_cwd, ec);
    }

    // Readers killed while the render runs in this process, as many as
    // wanted at most (none with 0).
    RenderRun render_here(const fs::path& out, int wanted) {
        RenderRun run;
        auto console = std::make_shared<KRVTextOStream>();
        auto result = start_render_here(reference().scene, out, console);
        std::unique_ptr<ReaderKiller> killer;
        if (wanted > 0) {
            killer = std::make_unique<ReaderKiller>(::getpid(), m_random, wanted, m_gap);
        }
        run.ended = result.wait_for(kRenderLimit) == std::future_status::ready;
        run.kills = killer ? killer->stop() : Kills{};
        if (!run.ended) {
            // The render is stuck on a thread of this process, which cannot
            // end normally.
            std::cout << "[ reader kills ] the render did not end (seed " << m_seed << ")"
                      << std::endl;
            std::_Exit(1);
        }
        run.status = result.get();
        run.output = console->inq_text();
        return run;
    }

    RenderRun render_under_kills(const fs::path& out, int wanted) override {
        // Each render starts with no reader, so that what it leaves can be
        // told from what was there before.
        ImageReaderProcess::stop_all_for_tests();
        m_descriptors = open_descriptors();
        return render_here(out, wanted);
    }

    // The render is over: the process's children are the readers the pool
    // keeps (those killed while idle are reaped as the pool looks at them)
    // and the template they are made from, none a zombie; each holds five
    // descriptors (channel, pixel memory, output, and two handles on the
    // process: its own and the pool's, by which the exit or a watch stops or
    // reaps it) and nothing else was left open. Once they are ended, the
    // count is what it was before the render.
    void check_after_render() override {
        std::vector<int> kept = ImageReaderProcess::inq_process_ids();
        if (const int model = ImageReaderProcess::inq_template_process_id()) {
            kept.push_back(model);
        }
        std::set<int> children;
        for (const ProcessEntry& p : children_of(::getpid())) {
            EXPECT_TRUE(is_reader(p) && p.state != 'Z')
                << p.name << " " << p.pid << " in state " << p.state;
            children.insert(p.pid);
        }
        EXPECT_EQ(children, std::set<int>(kept.begin(), kept.end()));
        EXPECT_EQ(open_descriptors(), m_descriptors + 5 * static_cast<int>(kept.size()));
        ImageReaderProcess::stop_all_for_tests();
        EXPECT_EQ(open_descriptors(), m_descriptors);
        EXPECT_TRUE(children_of(::getpid()).empty());
    }

    fs::path m_cwd;
    int m_descriptors = 0;
};

}  // namespace

TEST_F(CorvaneReaderKills, FramesAreWholeOrTellTheirLostReadsWhileFiftyReadersAreKilled) {
    run_trial();
}

TEST_F(RenderReaderKills, FramesAreWholeOrTellTheirLostReadsAndNothingIsLeftBehind) {
    run_trial();
}

// A reader killed in the middle of the first read of a background the three
// frames of a render on six threads share: the read goes to another reader,
// every frame is the frame of a render without the kill, and nothing is
// said of the file. The reader that takes the read is the test build's,
// which never answers a pixel read, so that the kill lands in the read; the
// next is the shipped one.
TEST(ReaderLostInARender, AReaderKilledInFrameOnesReadCostsNoFrame) {
    NodeLibrary::register_families();
    PixelParallel::set_thread_limit(kThreads);
    ScratchFolder folder;
    ASSERT_FALSE(folder.path().empty());
    const fs::path dir = folder.path();
    const fs::path cwd = fs::current_path();
    const std::string png = (dir / "background.png").string();
    {
        constexpr int w = 360, h = 270;
        std::vector<std::uint8_t> pixels(std::size_t{w} * h * 3);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                std::uint8_t* p = &pixels[(static_cast<std::size_t>(y) * w + x) * 3];
                p[0] = static_cast<std::uint8_t>(x * 3 + y);
                p[1] = static_cast<std::uint8_t>(y * 5);
                p[2] = static_cast<std::uint8_t>((x ^ y) * 7);
            }
        }
        std::string message;
        ASSERT_TRUE(ImageFileAccess::write_image(
            "png", png, RasterBuffer(pixels.data(), w, h, 3, 8, w * 3), {}, message))
            << message;
    }
    const std::string scene = corvane_test::save_card_scene(dir, {{0, 0, 0}, false, 3, {png}});
    constexpr int frames = 3;

    // Renders into out; kill: the first read of the background is made in a
    // reader that stalls, which is killed once it sits in its stall.
    auto render = [&](const fs::path& out, bool kill, int* killed) {
        ImageReaderProcess::stop_all_for_tests();
        // Nothing the last render read is held: this one reads the file.
        inq_bitmap_provider_8()->flush();
        if (kill) {
            ImageReaderProcess::use_trial_reader_for_tests("stallread");
        }
        auto console = std::make_shared<KRVTextOStream>();
        auto result = start_render_here(scene, out, console);
        if (kill) {
            const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(120);
            std::vector<int> stalled;
            while ((stalled = reader_states::stalled_readers()).empty() &&
                   std::chrono::steady_clock::now() < limit &&
                   result.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready) {
            }
            ImageReaderProcess::use_trial_reader_for_tests("");
            for (int pid : stalled) {
                ::kill(pid, SIGKILL);
            }
            *killed = static_cast<int>(stalled.size());
        }
        RenderRun run;
        run.ended = result.wait_for(kRenderLimit) == std::future_status::ready;
        if (!run.ended) {
            std::cout << "the render did not end" << std::endl;
            std::_Exit(1);
        }
        run.status = result.get();
        run.output = console->inq_text();
        return run;
    };

    int killed = 0;
    const RenderRun plain = render(dir / "plain", false, nullptr);
    const RenderRun lost = render(dir / "lost", true, &killed);
    ImageReaderProcess::stop_all_for_tests();
    PixelParallel::set_thread_limit(0);
    std::error_code ec;
    fs::current_path(cwd, ec);

    ASSERT_TRUE(plain.status == 0 && told_in(plain.output).unread.empty()) << plain.output;
    EXPECT_EQ(killed, 1) << "the read did not stall in its reader";
    EXPECT_EQ(lost.status, 0) << lost.output;
    EXPECT_TRUE(told_in(lost.output).unread.empty() && told_in(lost.output).missing.empty())
        << lost.output;
    for (int frame = 1; frame <= frames; ++frame) {
        const std::vector<std::uint8_t> want = frame_pixels(dir / "plain", frame);
        ASSERT_FALSE(want.empty()) << "frame " << frame;
        // The background shows: the frame is not of one colour.
        EXPECT_NE(std::count(want.begin(), want.end(), want[0]),
                  static_cast<std::ptrdiff_t>(want.size()));
        EXPECT_TRUE(frame_pixels(dir / "lost", frame) == want) << "frame " << frame;
    }
}
