// corvane interrupted mid-render: SIGTERM leaves only whole frames and no
// temporary file, the process still ends by the signal, and the next run
// removes the temporaries that a killed run could not.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "compositor/affine/CNodeCamera.h"
#include "compositor/core/CNodeChannelSet.h"
#include "compositor/core/CNodeDescriptor.h"
#include "compositor/core/CNodeGraph.h"
#include "compositor/imagenodes/CNodeRostrum.h"
#include "compositor/imagenodes/CNodeScreen.h"
#include "compositor/null/NodeLibrary.h"
#include "coversheet/CoverSheet.h"
#include "platform/krvlib/Vector.h"
#include "platform/rasterkit/AtomicFileWrite.h"
#include "platform/rasterkit/ImageFileAccess.h"
#include "scene/KRVScene.h"
#include "tests/fixtures/ScratchFolder.h"
#include "xsheet/model/BaseNumericCellData.h"
#include "xsheet/model/KeyCell.h"
#include "xsheet/model/SubColumn.h"
#include "xsheet/model/XSheet.h"

namespace fs = std::filesystem;

namespace {

template <class N>
N* add_node(CNodeGraph* graph) {
    auto* desc = static_cast<const CNodeDescriptor*>(N::inq_class_descriptor_s());
    auto* node = static_cast<N*>(desc->new_node(graph, nullptr));
    node->add_to_graph(graph);
    return node;
}

void connect(CNodeGraph* graph, CNode* from, CNode* to) {
    graph->make_connection(from->inq_outputs()->inq_channel(0), 1 << 20,
                           to->inq_inputs()->inq_channel(0), 1 << 20, true);
}

// Output <- Camera <- a grey Color Card, `length` frames, a 4/3 camera.
std::string save_card_scene(const fs::path& dir, int length) {
    std::unique_ptr<KRVScene> scene(KRVScene::inq_unsetup_scene());
    scene->inq_cover_sheet()->set_aspect_ratio(4.0 / 3.0);
    scene->inq_xsheet()->set_length(length);
    CNodeGraph* graph = scene->inq_graph();
    auto* root = add_node<CNodeRostrum>(graph);
    graph->set_root_node(root);
    auto* camera = add_node<CNodeCamera>(graph);
    connect(graph, camera, root);
    auto* screen = add_node<CNodeScreen>(graph);
    KeyCell* key = screen->inq_subcolumn()->make_key(1);
    auto* data = key != nullptr ? dynamic_cast<BaseNumericCellData*>(key->inq_data()) : nullptr;
    EXPECT_NE(data, nullptr);
    if (data != nullptr) {
        data->set_value(Vector(std::vector<double>{0.25, 0.5, 0.75}));
    }
    connect(graph, screen, camera);
    const std::string path = (dir / "card.scene").string();
    EXPECT_TRUE(scene->save_to_file(KRVString(path), true, false, false));
    return path;
}

// corvane started with the arguments, its output thrown away.
pid_t start_corvane(const std::vector<std::string>& args) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(CORVANE_PROGRAM));
        for (const std::string& a : args) {
            argv.push_back(const_cast<char*>(a.c_str()));
        }
        argv.push_back(nullptr);
        if (std::freopen("/dev/null", "w", stdout) == nullptr) {
            ::_exit(126);
        }
        ::execv(CORVANE_PROGRAM, argv.data());
        ::_exit(127);
    }
    return pid;
}

std::vector<std::string> temporaries_in(const fs::path& dir) {
    std::vector<std::string> found;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(dir, ec)) {
        const std::string name = entry.path().filename().string();
        if (AtomicFileWrite::is_temporary_name(name)) {
            found.push_back(name);
        }
    }
    return found;
}

// This host's part of temporary names, read back from one of our own.
std::string this_host(const fs::path& dir) {
    AtomicFileWrite probe((dir / "probe").string());
    EXPECT_TRUE(probe.create());
    std::string host;
    EXPECT_TRUE(AtomicFileWrite::is_temporary_name(
        fs::path(probe.inq_temp_path()).filename().string(), &host));
    return host;
}

}  // namespace

TEST(CorvaneInterrupt, SigtermMidRenderLeavesOnlyWholeFramesAndNoTemporaries) {
    NodeLibrary::register_families();
    ScratchFolder folder;
    const fs::path dir = folder.path();
    const std::string scene = save_card_scene(dir, 12);
    const fs::path out = dir / "out";
    const pid_t pid =
        start_corvane({"image", "-width", "4000", "-tiffuncompressed", "-o", out.string(), scene});
    ASSERT_GT(pid, 0);
    // Wait until a frame is whole and the next is being written, then
    // interrupt.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    bool writing = false;
    while (!writing && std::chrono::steady_clock::now() < deadline) {
        writing = fs::exists(out / "0001.tif") && !temporaries_in(out).empty();
        if (!writing) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    ASSERT_EQ(::kill(pid, SIGTERM), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(writing) << "no frame was seen being written";
    ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << status;
    EXPECT_EQ(WTERMSIG(status), SIGTERM);

    EXPECT_EQ(temporaries_in(out), std::vector<std::string>());
    int frames = 0;
    for (const auto& entry : fs::directory_iterator(out)) {
        const std::string path = entry.path().string();
        SCOPED_TRACE(path);
        ++frames;
        ImageFileAccess::invalidate(path);
        ImageFileInfo info;
        std::string message;
        ASSERT_TRUE(ImageFileAccess::open_image(path, info, message, false)) << message;
        EXPECT_EQ(info.width, 4000);
        EXPECT_EQ(info.height, 3000);
        // The last row is written last: a frame cut short would lack it.
        std::vector<unsigned char> row(4000 * 3);
        EXPECT_TRUE(ImageFileAccess::read_pixels(path, 0, 0, 2999, 4000, 3000, 3, 8, row.data(),
                                                 row.size(), message))
            << message;
        EXPECT_EQ(row[3 * 3999 + 2], 191);
        ImageFileAccess::invalidate(path);
    }
    EXPECT_GE(frames, 1);
    EXPECT_LT(frames, 12);
}

TEST(CorvaneInterrupt, TheNextRunRemovesTemporariesOfKilledRunsButNotOfLiveOnes) {
    NodeLibrary::register_families();
    ScratchFolder folder;
    const fs::path dir = folder.path();
    const std::string scene = save_card_scene(dir, 2);
    const fs::path out = dir / "out";
    fs::create_directories(out);
    const std::string host = this_host(dir);
    // A process that has ended: its id is free.
    const pid_t gone = ::fork();
    if (gone == 0) {
        ::_exit(0);
    }
    ::waitpid(gone, nullptr, 0);
    const std::string stale = ".0001.tif.tmp-" + host + "-" + std::to_string(gone) + "-Ab12Cd";
    // This test process is alive: as far as corvane knows, another render
    // writing into the same folder.
    const std::string live = ".0002.tif.tmp-" + host + "-" + std::to_string(::getpid()) + "-Ef34Gh";
    write_text_file((out / stale).string(), "partial frame");
    write_text_file((out / live).string(), "frame in progress");

    const pid_t pid = start_corvane(
        {"image", "-width", "40", "-silent", "-tiffuncompressed", "-o", out.string(), "1", scene});
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(list_folder(out.string()), live + " 0001.tif");
}
