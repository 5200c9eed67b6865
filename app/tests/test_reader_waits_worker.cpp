// Orvane's drawing window reads image pixels on its render worker: while
// that worker waits on a read the reader process does not answer, the main
// thread goes on handling its events, and a menu command (which first stops
// the worker) gives that read up at once instead of waiting for the reader.

#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>
#include <QApplication>
#include <QColor>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "OrvaneTestSupport.h"
#include "StalledReaders.h"
#include "app/UIKRVScene.h"
#include "compositor/null/NodeLibrary.h"
#include "drawwindow/DWRenderGlyph.h"
#include "drawwindow/DWRenderWorker.h"
#include "drawwindow/DWSceneEditor.h"
#include "drawwindow/DrawingWindowFrame_qt.h"
#include "drawwindow/DrawingWindow_qt.h"
#include "drawwindow/SwatchManager.h"
#include "platform/krvlib/KRVScriptedUIServices.h"
#include "platform/panelkit/KRVAppTestHarness_qt.h"
#include "platform/rasterkit/ImageReaderProcess.h"
#include "platform/rasterkit/KRVPixmap.h"
#include "tests/fixtures/WaitUntil.h"

using namespace orvanetest;
namespace fs = std::filesystem;

namespace {

constexpr int id_open_reader_waits_worker = 57601;
constexpr int id_drawing_window_reader_waits_worker = 51074;

using Clock = std::chrono::steady_clock;

double seconds_since_reader_waits_worker(Clock::time_point t) {
    return std::chrono::duration<double>(Clock::now() - t).count();
}

// Whether image shows the scene's green background (40, 160, 90) anywhere:
// the card behind it is blue, and nothing else in the scene is green.
bool shows_green(const KRVPixmap* image) {
    if (image == nullptr || image->inq_bits_per_sample() != 8 ||
        image->inq_samples_per_pixel() < 3) {
        return false;
    }
    for (int y = 0; y < image->inq_height(); ++y) {
        for (int x = 0; x < image->inq_width(); ++x) {
            const int r = image->inq_sample(x, y, 0);
            const int g = image->inq_sample(x, y, 1);
            const int b = image->inq_sample(x, y, 2);
            if (g > 120 && g > r + 60 && g > b + 30) {
                return true;
            }
        }
    }
    return false;
}

// The test build of the reader processes this program runs now (not the
// template they are made from).
std::vector<pid_t> trial_readers() {
    const pid_t model = ImageReaderProcess::inq_template_process_id();
    std::vector<pid_t> found;
    for (const fs::directory_entry& entry : fs::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) {
            continue;
        }
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        std::getline(stat, line);
        // "pid (comm) state ppid ...": comm is cut to 15 characters.
        const std::size_t close = line.rfind(')');
        if (close == std::string::npos || line.find("(imagereader_tri)") == std::string::npos) {
            continue;
        }
        std::istringstream rest(line.substr(close + 1));
        char state = 0;
        pid_t parent = 0;
        rest >> state >> parent;
        const pid_t pid = static_cast<pid_t>(std::stoi(name));
        if (parent == ::getpid() && state != 'Z' && pid != model) {
            found.push_back(pid);
        }
    }
    return found;
}

// Events posted to the main thread from another, every 10 ms until stopped,
// each noting how long it waited to be handled.
class PostedEvents {
  public:
    PostedEvents() : m_thread([this] { post(); }) {}
    ~PostedEvents() { stop(); }
    PostedEvents(const PostedEvents&) = delete;
    PostedEvents& operator=(const PostedEvents&) = delete;

    std::size_t handled() const {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_waited.size();
    }
    // Stops posting; answers the longest wait of those handled.
    double stop() {
        m_posting = false;
        if (m_thread.joinable()) {
            m_thread.join();
        }
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_waited.empty() ? 0 : *std::max_element(m_waited.begin(), m_waited.end());
    }

  private:
    void post() {
        while (m_posting.load()) {
            const Clock::time_point at = Clock::now();
            QMetaObject::invokeMethod(
                qApp,
                [this, at] {
                    std::lock_guard<std::mutex> lock(m_mutex);
                    m_waited.push_back(seconds_since_reader_waits_worker(at));
                },
                Qt::QueuedConnection);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }

    mutable std::mutex m_mutex;
    std::vector<double> m_waited;
    std::atomic<bool> m_posting{true};
    std::thread m_thread;
};

// Whether the drawing window's render worker waits in a read, in a reader of
// the test build.
bool worker_waits(DWRenderGlyph* render) {
    const DWRenderWorker* worker = render->inq_worker();
    return worker != nullptr && !worker->inq_is_idle() && !trial_readers().empty();
}

// Opens scene (its image's header read while readers answer), then makes
// readers stall (stalled, for 60 s) and shows the scene's drawing window,
// whose render worker reads the image's pixels in a reader that never
// answers. The window, once its worker waits in that read; null when it
// does not come to that.
DrawingWindow* window_waiting_in_a_read(KRVAppTestHarness& harness, TestOrvaneApp& app,
                                        const std::string& scene,
                                        std::optional<StalledReaders>& stalled) {
    harness.ui().queue_open_answer(std::vector<KRVString>{KRVString(scene)});
    UIKRVScene* opened = harness.choose_menu_item(id_open_reader_waits_worker)
                             ? app.inq_current_ui_scene()
                             : nullptr;
    if (opened == nullptr) {
        return nullptr;
    }
    stalled.emplace(60, 60);
    if (!harness.choose_menu_item(id_drawing_window_reader_waits_worker)) {
        return nullptr;
    }
    harness.process_events();
    DrawingWindow* window = opened->inq_swatch_manager()->inq_window();
    if (window == nullptr) {
        return nullptr;
    }
    window->inq_frame_window()->resize(400, 300);
    window->inq_frame_window()->show();
    DWRenderGlyph* render = window->inq_editor()->inq_render_glyph();
    const bool waits = wait_until([&] {
        harness.run_idle_pass();
        harness.advance_time(0.3);
        return worker_waits(render);
    });
    return waits ? window : nullptr;
}
}  // namespace

// While the drawing window's worker waits on a read the reader does not
// answer, the main thread answers the events posted to it without waiting
// for the worker's read. File > Open then stops the worker, which gives the
// read up at once: the open ends long before the reader's minute, and the
// read given up is not taken for a fault of the file: the drawing window
// draws the image once its render runs again.
TEST(ReaderWaitWorker, TheMainThreadAnswersWhileTheDrawingWindowsWorkerWaits) {
    NodeLibrary::register_families();
    KRVAppTestHarness harness;
    TestOrvaneApp app;
    ASSERT_TRUE(harness.start(app));
    const fs::path folder = scratch_folder("reader-waits-worker");
    const std::string stalls = png_scene(folder / "stalls", QColor(40, 160, 90));
    const std::string other = png_scene(folder / "other", QColor(90, 40, 160));
    ASSERT_FALSE(stalls.empty());
    ASSERT_FALSE(other.empty());

    // The scene opens (its image's header read), then readers stall: the
    // drawing window's render reads the pixels on its worker, in a reader
    // that never answers, for longer than the test lasts.
    std::optional<StalledReaders> stalled;
    DrawingWindow* window = window_waiting_in_a_read(harness, app, stalls, stalled);
    ASSERT_NE(window, nullptr);
    UIKRVScene* stalled_scene = app.inq_current_ui_scene();
    DWRenderGlyph* render = window->inq_editor()->inq_render_glyph();
    // While the worker waits, the main thread runs its loop (idle passes and
    // the drawing window's render poll among it) and answers each event
    // posted to it from another thread.
    PostedEvents posted;
    int passes = 0;
    EXPECT_TRUE(wait_until([&] {
        harness.run_idle_pass();
        harness.advance_time(0.1);
        return ++passes >= 20 && posted.handled() >= 100;
    }));
    const double longest = posted.stop();

    // The worker still waits: all of the above happened meanwhile.
    EXPECT_TRUE(worker_waits(render));
    std::printf("the longest an event waited: %.3f s\n", longest);
    // Events are meant to be handled within 100 ms; the bound is generous
    // against a loaded machine and still far from the minute the worker's
    // read may wait.
    EXPECT_LT(longest, 1.0);

    // Readers started from now on answer. File > Open stops the drawing
    // window's worker first: the read it waits on is given up and its
    // reader stopped, so the open goes on without waiting out the stall.
    const std::vector<pid_t> stalled_readers = trial_readers();
    ImageReaderProcess::use_trial_reader_for_tests("");
    harness.ui().queue_open_answer(std::vector<KRVString>{KRVString(other)});
    const Clock::time_point chose = Clock::now();
    ASSERT_TRUE(harness.choose_menu_item(id_open_reader_waits_worker));
    const double open_took = seconds_since_reader_waits_worker(chose);
    harness.process_events();
    std::printf("opening the other scene took %.2f s\n", open_took);
    ASSERT_EQ(app.inq_open_scenes().size(), 2u);
    EXPECT_NE(app.inq_current_ui_scene(), stalled_scene);
    // Not a timing test: the read waited on stalls for 60 s; an open that
    // gives it up takes a second or so, even on a loaded machine.
    EXPECT_LT(open_took, 20.0);
    EXPECT_TRUE(trial_readers().empty());
    for (pid_t reader : stalled_readers) {
        EXPECT_NE(::kill(reader, 0), 0) << "the stalled reader " << reader << " still runs";
    }

    // The first scene's window renders again, through a reader that
    // answers: it draws its image, and its title blames no file.
    EXPECT_TRUE(wait_until([&] {
        harness.run_idle_pass();
        harness.advance_time(0.3);
        return shows_green(render->inq_current_image()) &&
               window->inq_editor()->inq_window_title().str() == "Drawing Window - card";
    })) << window->inq_editor()->inq_window_title().str();
    app.terminated();
}

// The reader the drawing window's worker reads the scene's background in is
// killed in the middle of the read (here a reader that never answers, as a
// reader the memory killer ends would not): the read goes to another
// reader, and the window draws the image, its title blaming no file.
TEST(ReaderWaitWorker, AReaderKilledUnderTheWorkersReadCostsTheWindowNothing) {
    NodeLibrary::register_families();
    KRVAppTestHarness harness;
    TestOrvaneApp app;
    ASSERT_TRUE(harness.start(app));
    const fs::path folder = scratch_folder("reader-killed-worker");
    const std::string scene = png_scene(folder / "killed", QColor(40, 160, 90));
    ASSERT_FALSE(scene.empty());
    std::optional<StalledReaders> stalled;
    DrawingWindow* window = window_waiting_in_a_read(harness, app, scene, stalled);
    ASSERT_NE(window, nullptr);
    DWRenderGlyph* render = window->inq_editor()->inq_render_glyph();
    // Readers started from now on answer; the one under the read is killed.
    const std::vector<pid_t> killed = trial_readers();
    ImageReaderProcess::use_trial_reader_for_tests("");
    for (pid_t reader : killed) {
        ::kill(reader, SIGKILL);
    }
    EXPECT_TRUE(wait_until([&] {
        harness.run_idle_pass();
        harness.advance_time(0.3);
        return shows_green(render->inq_current_image());
    })) << window->inq_editor()->inq_window_title().str();
    EXPECT_EQ(window->inq_editor()->inq_window_title().str(), "Drawing Window - card");
    app.terminated();
}
