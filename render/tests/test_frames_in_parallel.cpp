// Whole frames rendered at once by CommandOutput, each on a copy of the
// scene: the files are put in place in frame order, the first failure in
// frame order is the result and leaves no later file, and the frame memory
// bounds how many frames are under way. Their folder is forced to disk
// before the run answers, and a folder that cannot be is a failure.

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/krvlib/KRVDefaults.h"
#include "platform/krvlib/KRVTextOStream.h"
#include "platform/rasterkit/ImageFileAccess.h"
#include "platform/rasterkit/KRVPixmap.h"
#include "platform/rasterkit/PixelParallel.h"
#include "render/CommandOutput.h"
#include "render/FrameBufferPool.h"
#include "tests/fixtures/ScratchFolder.h"

namespace {

// The folder syncs of a run, seen by the fsync below.
struct FolderSyncs {
    std::string folder;  // the one watched
    int fail_with = 0;   // errno for each of its syncs; 0: the system's
    std::mutex mutex;
    // The frame files in the folder at each of its syncs.
    std::vector<int> files_in_place;
};
std::atomic<FolderSyncs*> g_syncs{nullptr};

int frame_files_in(const std::string& folder) {
    int n = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        n += name.size() == 8 && name[0] != '.' && name.substr(4) == ".tif" ? 1 : 0;
    }
    return n;
}

}  // namespace

// The test program's fsync stands in for the system's (the libraries reach
// it through the dynamic linker): syncs of the watched folder are counted
// and may fail; everything else is passed on.
extern "C" int fsync(int fd) {
    using Fsync = int (*)(int);
    static const Fsync system_fsync = reinterpret_cast<Fsync>(::dlsym(RTLD_NEXT, "fsync"));
    FolderSyncs* syncs = g_syncs.load();
    struct stat st {};
    if (syncs != nullptr && ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        struct stat watched {};
        if (::stat(syncs->folder.c_str(), &watched) == 0 && watched.st_ino == st.st_ino &&
            watched.st_dev == st.st_dev) {
            std::lock_guard<std::mutex> lock(syncs->mutex);
            syncs->files_in_place.push_back(frame_files_in(syncs->folder));
            if (syncs->fail_with != 0) {
                errno = syncs->fail_with;
                return -1;
            }
        }
    }
    return system_fsync(fd);
}

namespace {

// The names renamed into a folder, in the order of their renames.
class RenameWatch {
  public:
    explicit RenameWatch(const std::string& folder)
        : m_fd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        EXPECT_GE(m_fd, 0);
        EXPECT_GE(::inotify_add_watch(m_fd, folder.c_str(), IN_MOVED_TO), 0);
    }
    ~RenameWatch() { ::close(m_fd); }
    std::string names() {
        std::string out;
        alignas(inotify_event) char buf[1 << 16];
        ssize_t n = 0;
        while ((n = ::read(m_fd, buf, sizeof buf)) > 0) {
            for (char* p = buf; p < buf + n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(p);
                out += (out.empty() ? "" : " ") + std::string(event->name);
                p += sizeof(inotify_event) + event->len;
            }
        }
        return out;
    }

  private:
    int m_fd;
};

// What every copy of the scene shares with the test.
struct Frames {
    std::mutex mutex;
    std::vector<int> rendered;
    int copies = 0;
    int width = 0, height = 0;
    std::atomic<int> running{0};
    std::atomic<int> most{0};
    // The first renders wait (at most `patience`) until this many run at
    // once, so that frames which may overlap do.
    int overlap = 2;
    std::atomic<bool> overlapped{false};
    std::chrono::milliseconds patience{2000};
    int invalid_frame = 0;
    // Every other frame takes this long after the overlap.
    std::chrono::milliseconds slow{0};
    // With hold_others, every other frame also waits until the invalid
    // frame has been rendered, so its failure comes first whatever the load.
    bool hold_others = false;
    bool invalid_rendered = false;
    std::condition_variable invalid_done;
    std::map<int, std::vector<CommandOutputScene::Problem>> problems;
    // With use_pool, frames take their pixels from the pool the run gives
    // (every copy's, seen here).
    bool use_pool = false;
    std::vector<std::shared_ptr<FrameBufferPool>> pools;
};
Frames* g_frames = nullptr;

// Frame f is grey f x 10 all over, so every file tells its frame.
class CopyableScene : public CommandOutputScene {
  public:
    int inq_length() const override { return 40; }
    double inq_camera_aspect_ratio() const override { return 4.0 / 3.0; }
    void make_renderer(int width, int height, double, int, int, int, int) override {
        std::lock_guard<std::mutex> lock(g_frames->mutex);
        g_frames->width = width;
        g_frames->height = height;
    }
    void set_background_colour(const KRVColour&) override {}
    void set_frame_pool(std::shared_ptr<FrameBufferPool> pool) override {
        std::lock_guard<std::mutex> lock(g_frames->mutex);
        g_frames->pools.push_back(pool);
        m_pool = std::move(pool);
    }
    void set_camera_view() override {}
    void set_half_frame(bool) override {}
    KRVPixmap* render_frame(int frame) override {
        m_frame = frame;
        const int now = ++g_frames->running;
        int most = g_frames->most;
        while (now > most && !g_frames->most.compare_exchange_weak(most, now)) {
        }
        const auto until = std::chrono::steady_clock::now() + g_frames->patience;
        while (!g_frames->overlapped && std::chrono::steady_clock::now() < until) {
            if (g_frames->running >= g_frames->overlap) {
                g_frames->overlapped = true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        g_frames->overlapped = true;
        if (frame != g_frames->invalid_frame) {
            std::this_thread::sleep_for(g_frames->slow);
            if (g_frames->hold_others) {
                // Bounded only so that a broken run ends; the test then fails.
                std::unique_lock<std::mutex> lock(g_frames->mutex);
                g_frames->invalid_done.wait_for(lock, std::chrono::seconds(60),
                                                [] { return g_frames->invalid_rendered; });
            }
        }
        int width = 0, height = 0;
        {
            std::lock_guard<std::mutex> lock(g_frames->mutex);
            g_frames->rendered.push_back(frame);
            width = g_frames->width;
            height = g_frames->height;
        }
        if (frame == g_frames->invalid_frame) {
            {
                std::lock_guard<std::mutex> lock(g_frames->mutex);
                g_frames->invalid_rendered = true;
            }
            g_frames->invalid_done.notify_all();
        }
        KRVPixmap* p = frame == g_frames->invalid_frame ? new KRVPixmap(-1, -1, kPixTypeRGB8)
                       : g_frames->use_pool&& m_pool
                           ? m_pool->make_pixmap(width, height, kPixTypeRGB8).release()
                           : new KRVPixmap(width, height, kPixTypeRGB8);
        if (p->inq_is_valid()) {
            p->set_colour(KRVColour(frame * 10 / 255.0));
        }
        --g_frames->running;
        return p;
    }
    std::vector<Problem> inq_frame_problems() const override {
        auto it = g_frames->problems.find(m_frame);
        return it != g_frames->problems.end() ? it->second : std::vector<Problem>{};
    }
    std::unique_ptr<CommandOutputScene> make_copy() const override {
        std::lock_guard<std::mutex> lock(g_frames->mutex);
        ++g_frames->copies;
        return std::make_unique<CopyableScene>();
    }

  private:
    int m_frame = 0;
    std::shared_ptr<FrameBufferPool> m_pool;
};

std::unique_ptr<CommandOutputScene> load_copyable(const KRVString&) {
    return std::make_unique<CopyableScene>();
}

unsigned grey_of(const std::string& path) {
    ImageFileAccess::invalidate(path);
    ImageFileInfo info;
    std::string message;
    EXPECT_TRUE(ImageFileAccess::open_image(path, info, message)) << path << ": " << message;
    unsigned char px[3] = {};
    EXPECT_TRUE(ImageFileAccess::read_pixels(path, 0, 0, 0, 1, 1, 3, 8, px, 3, message)) << message;
    return px[0];
}

class FramesAtOnce : public ::testing::Test {
  protected:
    void SetUp() override {
        g_frames = &m_frames;
        ASSERT_FALSE(m_folder.path().empty());
        m_dir = m_folder.path() + "/out";
        PixelParallel::set_thread_limit(4);
    }
    void TearDown() override {
        PixelParallel::set_thread_limit(0);
        g_frames = nullptr;
    }

    int run(std::vector<std::string> words) {
        KRVTextOStream text;
        CommandOutput output;
        output.set_console(&text);
        output.set_scene_loader(&load_copyable);
        std::vector<std::string> args = {"corvane", "image", "-o", m_dir};
        args.insert(args.end(), words.begin(), words.end());
        args.push_back("scene");
        std::vector<char*> argv;
        for (std::string& a : args) {
            argv.push_back(a.data());
        }
        int result = output.use_command_line_args(static_cast<int>(argv.size()), argv.data());
        if (result == 0) {
            result = output.perform_output();
        }
        m_text = text.inq_text();
        return result;
    }
    int last_rendered() {
        std::lock_guard<std::mutex> lock(m_frames.mutex);
        return m_frames.rendered.empty()
                   ? 0
                   : *std::max_element(m_frames.rendered.begin(), m_frames.rendered.end());
    }

    Frames m_frames;
    ScratchFolder m_folder;
    std::string m_dir;
    std::string m_text;
};

}  // namespace

TEST_F(FramesAtOnce, FramesRenderOnCopiesAtOnceAndEveryFileHoldsItsOwnFrame) {
    const CommandOutputScene::Problem missing{KRVString("/d/a.tif"),
                                              KRVString("Failed to find image /d/a.tif")};
    m_frames.problems[2] = {missing};
    m_frames.problems[5] = {missing};
    ASSERT_EQ(run({"-width", "64", "-tiffu", "1-8"}), 0) << m_text;
    EXPECT_EQ(m_frames.copies, 3);  // four frames at once: the scene and three copies
    EXPECT_GE(m_frames.most, 2);
    std::vector<int> rendered = m_frames.rendered;
    std::sort(rendered.begin(), rendered.end());
    EXPECT_EQ(rendered, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
    // Every file in place under its own name, and nothing else left.
    EXPECT_EQ(list_folder(m_dir),
              "0001.tif 0002.tif 0003.tif 0004.tif 0005.tif 0006.tif 0007.tif 0008.tif");
    for (int f = 1; f <= 8; ++f) {
        EXPECT_EQ(grey_of(m_dir + "/" + KRVString(f, 4).str() + ".tif"), f * 10u) << f;
    }
    // Told as a run of one frame after another tells it: once for the run,
    // with the first frame that needs it.
    EXPECT_EQ(m_text.substr(m_text.find("Rendering frame 1\n")),
              "Rendering frame 1\n"
              "Rendering frame 2\n"
              "Failed to find image /d/a.tif\n"
              "Rendering frame 3\n"
              "Rendering frame 4\n"
              "Rendering frame 5\n"
              "Rendering frame 6\n"
              "Rendering frame 7\n"
              "Rendering frame 8\n");
}

TEST_F(FramesAtOnce, TheFirstFailureInFrameOrderIsTheResultAndNoLaterFileIsLeft) {
    struct Case {
        const char* label;
        int invalid_frame;
        bool folder_in_the_way;  // of frame 3's file: its rename fails
        int result;
        const char* message;
        int last_started;
    };
    // Four copies render at once, and the other frames wait until frame 3
    // has failed: its failure is known before their copies come back, but
    // for the moment between frame 3's render and its failure being told,
    // in which each of the other three copies might start one more frame.
    // A rename fails only when frame 3's turn comes, after frames 1 and 2;
    // frames that finished meanwhile have given their copies back, and up
    // to four frames a copy may wait for their turn.
    const Case cases[] = {
        {"no memory", 3, false, CommandOutput::k_no_frame_memory,
         "Failed to render frame 3: not enough memory for the frame\n", 4 + 3},
        {"rename", 0, true, 211, "Failed to write '", 3 + 16 - 1},
    };
    m_frames.slow = std::chrono::milliseconds(30);
    for (const Case& c : cases) {
        std::filesystem::remove_all(m_dir);
        std::filesystem::create_directories(m_dir);
        if (c.folder_in_the_way) {
            std::filesystem::create_directory(m_dir + "/0003.tif");
        }
        m_frames.rendered.clear();
        m_frames.invalid_frame = c.invalid_frame;
        m_frames.hold_others = c.invalid_frame != 0;
        m_frames.invalid_rendered = false;
        EXPECT_EQ(run({"-silent", "-width", "64", "-tiffu", "1-40"}), c.result) << c.label;
        EXPECT_NE(m_text.find(c.message), std::string::npos) << c.label << ": " << m_text;
        // Frames 1 and 2 are whole; whatever came after 3 is gone, temporary
        // files included.
        EXPECT_EQ(list_folder(m_dir),
                  c.folder_in_the_way ? "0001.tif 0002.tif 0003.tif" : "0001.tif 0002.tif")
            << c.label;
        // No frame was started once the failure was known.
        EXPECT_LE(last_rendered(), c.last_started) << c.label;
    }
    m_frames.hold_others = false;
}

// Each frame at once holds two copies of its pixels (four 8-bit samples
// each) within the setting; a copy of the scene rendering a frame costs
// several frames' worth of memory, so only small frames render side by
// side; the second field of an interlaced frame needs the frames one at a
// time.
TEST_F(FramesAtOnce, TheFrameMemoryTheFrameSizeAndInterlacingBoundTheFramesUnderWay) {
    ScratchFolder home;
    ScopedEnv env("CELVAN_HOME", home.path().c_str());
    struct Case {
        const char* settings;
        std::vector<std::string> options;
        int copies;
        int most;
    };
    const Case cases[] = {
        // 2 x 22.4 MB: one at a time within the setting.
        {"FrameMemoryMB=64\n", {"-width", "2800", "-height", "2000"}, 0, 1},
        // 12 MB a frame: one at a time however much the setting allows.
        {"", {"-width", "2000", "-height", "1500"}, 0, 1},
        // 1.9 MB a frame: two at once.
        {"", {"-width", "800", "-height", "600"}, 1, 2},
        {"FrameMemoryMB=64\n", {"-width", "400"}, 3, 4},
        {"FrameMemoryMB=64\n", {"-width", "400", "-interlace"}, 0, 1},
    };
    for (const Case& c : cases) {
        write_text_file(home / "Celvan.settings", c.settings);
        KRVDefaults::reload();
        std::string label = c.settings;
        for (const std::string& o : c.options) {
            label += o + " ";
        }
        m_frames.copies = 0;
        m_frames.most = 0;
        m_frames.overlapped = false;
        m_frames.overlap = c.most;
        m_frames.patience = std::chrono::milliseconds(c.most == 1 ? 200 : 5000);
        std::vector<std::string> words = c.options;
        words.insert(words.end(), {"-silent", "-tiffu", "1-6"});
        EXPECT_EQ(run(words), 0) << label << m_text;
        EXPECT_EQ(m_frames.copies, c.copies) << label;
        EXPECT_EQ(m_frames.most, c.most) << label;
    }
    KRVDefaults::reload();
}

// The frames under way take their pixels from one pool for the run, and
// every frame gives them back once its file is written: a run of 24 frames
// makes no more blocks of pixels than frames are under way at once, and
// every file still holds its own frame (no frame's memory went to the next
// before its file was written).
TEST_F(FramesAtOnce, FramesUnderWayReuseThePixelsOfFramesWrittenBeforeThem) {
    struct Case {
        const char* label;
        int threads;
        std::vector<std::string> options;
        int scenes;     // the scene and its copies
        int most_kept;  // blocks the pool keeps
    };
    const Case cases[] = {
        // A frame a copy: four blocks at most.
        {"at once", 4, {}, 4, 4},
        // One frame rendered at a time and up to four being written, each
        // with a second field.
        {"interlaced", 4, {"-interlace"}, 1, 10},
        // Rendered and written one after another.
        {"one thread", 1, {}, 1, 2},
    };
    m_frames.use_pool = true;
    for (const Case& c : cases) {
        std::filesystem::remove_all(m_dir);
        m_frames.pools.clear();
        m_frames.overlapped = false;
        m_frames.overlap = c.scenes;
        m_frames.patience = std::chrono::milliseconds(c.scenes == 1 ? 0 : 5000);
        PixelParallel::set_thread_limit(c.threads);
        std::vector<std::string> words = c.options;
        words.insert(words.end(), {"-silent", "-width", "64", "-tiffu", "1-24"});
        ASSERT_EQ(run(words), 0) << c.label << m_text;
        ASSERT_EQ(static_cast<int>(m_frames.pools.size()), c.scenes) << c.label;
        const std::shared_ptr<FrameBufferPool> pool = m_frames.pools[0];
        for (const auto& other : m_frames.pools) {
            EXPECT_EQ(other, pool) << c.label;
        }
        EXPECT_EQ(pool->inq_most_kept(), c.most_kept) << c.label;
        EXPECT_GE(pool->inq_blocks_made(), 1) << c.label;
        EXPECT_LE(pool->inq_blocks_made(), c.most_kept) << c.label;
        for (int f = 1; f <= 24; ++f) {
            EXPECT_EQ(grey_of(m_dir + "/" + KRVString(f, 4).str() + ".tif"), f * 10u)
                << c.label << " " << f;
        }
    }
}

// The folder is synced once all the frames are in place, whether frames
// render at once or one after another, and the renames follow frame order.
TEST_F(FramesAtOnce, FramesArePutInPlaceInOrderAndTheirFolderSyncedBeforeTheRunAnswers) {
    std::filesystem::create_directories(m_dir);
    FolderSyncs syncs;
    syncs.folder = m_dir;
    g_syncs = &syncs;
    for (const int threads : {4, 1}) {
        std::filesystem::remove_all(m_dir);
        std::filesystem::create_directories(m_dir);
        syncs.files_in_place.clear();
        PixelParallel::set_thread_limit(threads);
        m_frames.overlap = threads == 1 ? 1 : 2;
        RenameWatch renames(m_dir);
        EXPECT_EQ(run({"-silent", "-width", "64", "-tiffu", "1-8"}), 0) << threads << m_text;
        EXPECT_EQ(renames.names(),
                  "0001.tif 0002.tif 0003.tif 0004.tif 0005.tif 0006.tif 0007.tif 0008.tif")
            << threads;
        ASSERT_FALSE(syncs.files_in_place.empty()) << threads;
        EXPECT_EQ(syncs.files_in_place.back(), 8) << threads;
    }
    g_syncs = nullptr;
}

// A folder that cannot be synced fails the run: at its end, or in the middle
// of a long run, which then starts no further frame. A frame that failed
// first stays the result.
TEST_F(FramesAtOnce, AFolderThatCannotBeSyncedFailsTheRunUnlessAFrameFailedFirst) {
    struct Case {
        const char* label;
        int fail_with;
        int invalid_frame;
        int slow_ms;  // every other frame's
        const char* frames;
        int result;
        const char* files;  // null: some first frames, not all of them
        std::vector<const char*> messages;
    };
    const Case cases[] = {
        {"at the end",
         EIO,
         0,
         0,
         "1-4",
         210,
         "0001.tif 0002.tif 0003.tif 0004.tif",
         {"' to disk: Input/output error\n"}},
        {"no such sync", EINVAL, 0, 0, "1-4", 0, "0001.tif 0002.tif 0003.tif 0004.tif", {}},
        {"after a frame failed",
         EIO,
         3,
         20,
         "1-6",
         CommandOutput::k_no_frame_memory,
         "0001.tif 0002.tif",
         {"Failed to render frame 3: not enough memory for the frame\n",
          "' to disk: Input/output error\n"}},
        // Over a second long: the folder is synced in the middle too.
        {"in the middle", EIO, 0, 150, "1-40", 210, nullptr, {"' to disk: Input/output error\n"}},
    };
    FolderSyncs syncs;
    syncs.folder = m_dir;
    for (const Case& c : cases) {
        std::filesystem::remove_all(m_dir);
        std::filesystem::create_directories(m_dir);
        syncs.fail_with = c.fail_with;
        syncs.files_in_place.clear();
        m_frames.rendered.clear();
        m_frames.invalid_frame = c.invalid_frame;
        m_frames.slow = std::chrono::milliseconds(c.slow_ms);
        g_syncs = &syncs;
        EXPECT_EQ(run({"-silent", "-width", "64", "-tiffu", c.frames}), c.result) << c.label;
        g_syncs = nullptr;
        for (const char* message : c.messages) {
            EXPECT_NE(m_text.find(message), std::string::npos) << c.label << ": " << m_text;
        }
        if (c.messages.empty()) {
            EXPECT_EQ(m_text.find("Failed"), std::string::npos) << c.label << ": " << m_text;
        } else {
            EXPECT_NE(m_text.find("Failed to write the folder '" + m_dir + "'"), std::string::npos)
                << c.label << ": " << m_text;
        }
        const std::string files = list_folder(m_dir);
        if (c.files != nullptr) {
            EXPECT_EQ(files, c.files) << c.label;
        } else {
            // Frames up to the failed sync stay in place, none after it, and
            // the run stopped well short of its last frame.
            std::string first;
            const int n = frame_files_in(m_dir);
            for (int f = 1; f <= n; ++f) {
                first += (f == 1 ? "" : " ") + KRVString(f, 4).str() + ".tif";
            }
            EXPECT_EQ(files, first) << c.label;
            EXPECT_GE(n, 1) << c.label;
            EXPECT_LT(last_rendered(), 40) << c.label;
        }
    }
}
