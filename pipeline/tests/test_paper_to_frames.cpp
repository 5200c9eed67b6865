// From paper to frames: the shot's stages run one after the other, each in
// a process of its own as each program is (Folvane, Pigmora, Orvane), on
// one folder, and corvane renders the saved scene. The frames must show
// what the painter and the animator did: the palette's colours where they
// painted, the ink on the lines, a new drawing every second frame, and the
// drawings travelling east with the move's keys.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <OpenImageIO/imageio.h>
#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "pipeline/tests/ShotStages.h"
#include "platform/krvlib/KRVFile.h"
#include "platform/krvlib/KRVFileReferenceList.h"
#include "tests/fixtures/BuildPaths.h"
#include "tests/fixtures/ScratchFolder.h"

namespace fs = std::filesystem;

namespace {

// Runs a command through the shell; answers its exit status and fills out
// with what it printed.
int run(const std::string& command, std::string& out) {
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr) {
        return -1;
    }
    std::array<char, 512> buffer{};
    while (std::fgets(buffer.data(), buffer.size(), pipe) != nullptr) {
        out += buffer.data();
    }
    const int status = pclose(pipe);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Runs the stage ShotStage.<name> of this program in a child process on the
// shot's folder; it must run (not skip) and pass.
void run_stage(const fs::path& root, const std::string& name) {
    std::string out;
    const std::string test = "ShotStage." + name;
    const int status = run("cd / && CELVAN_SHOT='" + root.string() + "' /proc/" +
                               std::to_string(getpid()) + "/exe --gtest_filter=" + test,
                           out);
    ASSERT_EQ(status, 0) << out;
    ASSERT_NE(out.find("[       OK ] " + test), std::string::npos) << out;
}

struct Frame {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb;
    bool is(int x, int y, shot::Rgb c) const {
        const unsigned char* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
        return std::abs(p[0] - c.r) <= 8 && std::abs(p[1] - c.g) <= 8 && std::abs(p[2] - c.b) <= 8;
    }
};

bool read_frame(const fs::path& path, Frame& frame) {
    auto in = OIIO::ImageInput::open(path.string());
    if (!in) {
        return false;
    }
    const OIIO::ImageSpec& spec = in->spec();
    frame.width = spec.width;
    frame.height = spec.height;
    frame.rgb.assign(static_cast<size_t>(spec.width) * spec.height * 3, 0);
    const bool ok = in->read_image(0, 0, 0, 3, OIIO::TypeDesc::UINT8, frame.rgb.data());
    in->close();
    return ok;
}

// What a frame shows of one colour: how many pixels, and where.
struct Patch {
    int count = 0;
    int left = 1 << 30, right = -1, top = 1 << 30, bottom = -1;
    double x_sum = 0;
    void add(int x, int y) {
        ++count;
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
        x_sum += x;
    }
    bool inside(const Patch& outer) const {
        return count > 0 && left >= outer.left && right <= outer.right && top >= outer.top &&
               bottom <= outer.bottom;
    }
};

struct Look {
    Patch left, right, square, ink, painted, paper;
};

// The drawings' unpainted paper, around the outline.
constexpr shot::Rgb paper_colour{255, 255, 255};

// A patch lies strictly inside another's bounds, with a margin of at least
// one pixel on every side.
bool within(const Patch& inner, const Patch& outer) {
    return inner.count > 0 && inner.left > outer.left && inner.right < outer.right &&
           inner.top > outer.top && inner.bottom < outer.bottom;
}

Look look_at(const Frame& f) {
    Look look;
    for (int y = 0; y < f.height; ++y) {
        for (int x = 0; x < f.width; ++x) {
            if (f.is(x, y, shot::left_colour)) {
                look.left.add(x, y);
                look.painted.add(x, y);
            } else if (f.is(x, y, shot::right_colour)) {
                look.right.add(x, y);
                look.painted.add(x, y);
            } else if (f.is(x, y, shot::square_colour)) {
                look.square.add(x, y);
                look.painted.add(x, y);
            } else if (f.is(x, y, shot::ink_colour)) {
                look.ink.add(x, y);
            } else if (f.is(x, y, paper_colour)) {
                look.paper.add(x, y);
            }
        }
    }
    return look;
}

constexpr int frames = 12;

}  // namespace

TEST(PaperToFrames, AShotGoesFromPagesThroughTheFourProgramsToFrames) {
    ScratchFolder scratch;
    const fs::path root = scratch.path();
    ASSERT_FALSE(root.empty());
    for (const char* stage : {"Folvane", "Pigmora", "Orvane"}) {
        SCOPED_TRACE(stage);
        run_stage(root, stage);
        if (HasFatalFailure()) {
            return;
        }
    }

    // corvane renders the saved scene.
    const fs::path out = root / "frames";
    std::string said;
    const std::string corvane = celvan_test::build_path("bin/corvane");
    ASSERT_EQ(run("'" + corvane + "' image -o '" + out.string() + "' -width 720 -alias -silent 1-" +
                      std::to_string(frames) + " '" + shot::scene(root).string() + "'",
                  said),
              0)
        << said;

    std::vector<Look> looks;
    for (int f = 1; f <= frames; ++f) {
        char name[16];
        std::snprintf(name, sizeof name, "%04d.tif", f);
        Frame frame;
        ASSERT_TRUE(read_frame(out / name, frame)) << name;
        looks.push_back(look_at(frame));
    }
    for (int f = 1; f <= frames; ++f) {
        SCOPED_TRACE("frame " + std::to_string(f));
        const Look& l = looks[static_cast<size_t>(f - 1)];
        // Each palette colour where it was painted: the left part, the right
        // part and the square.
        EXPECT_GT(l.left.count, 20);
        EXPECT_GT(l.right.count, 20);
        EXPECT_GT(l.square.count, 10);
        // The square lies in the left part.
        EXPECT_TRUE(l.square.inside(l.left));
        // The paint stays inside the outline, with the paper's margin all
        // round it: so Gap Fix closed the open outline, or the right part's
        // paint would have run out over the paper.
        ASSERT_GT(l.paper.count, 200) << "the paper around the outline";
        EXPECT_TRUE(within(l.painted, l.paper)) << "paint stays inside the outline";
        // The ink on the line that was inked: the outline of the left part,
        // on the paper, left of the paint.
        ASSERT_GT(l.ink.count, 20) << "the ink on the line";
        EXPECT_TRUE(within(l.ink, l.paper)) << "the ink lies on the drawing";
        EXPECT_LE(l.ink.left, l.left.left) << "the inked outline bounds the left part";
        EXPECT_LE(l.ink.top, l.left.top);
        EXPECT_GE(l.ink.bottom, l.left.bottom);
    }
    // A new drawing every second frame: the left part's share of the paint
    // (which no move changes) is the same on frames 2k-1 and 2k and grows
    // from drawing to drawing.
    auto share = [&](int f) {
        const Look& l = looks[static_cast<size_t>(f - 1)];
        return static_cast<double>(l.left.count) / (l.left.count + l.right.count);
    };
    for (int f = 1; f < frames; f += 2) {
        EXPECT_NEAR(share(f), share(f + 1), 0.02) << "frames " << f << " and " << f + 1;
        if (f + 2 <= frames) {
            EXPECT_GT(share(f + 2), share(f) + 0.03) << "frames " << f << " and " << f + 2;
        }
    }
    // The move: the painted drawing travels east from its key on frame 1 to
    // its key on frame 12, never back (the keys ease in and out, so the
    // first and last steps may be under a pixel).
    auto centre = [&](int f) {
        const Patch& p = looks[static_cast<size_t>(f - 1)].painted;
        return p.x_sum / p.count;
    };
    for (int f = 1; f < frames; ++f) {
        EXPECT_GT(centre(f + 1), centre(f) - 1.0) << "frame " << f + 1;
    }
    EXPECT_GT(centre(6), centre(1) + 2.0);
    EXPECT_GT(centre(frames), centre(6) + 2.0);

    // The studio folder moved whole to another place, the old one gone:
    // the drawings still name the studio's model and the scene its images,
    // so corvane renders the moved scene to the same pictures.
    const fs::path moved = scratch.path() + "-moved";
    fs::remove_all(moved);
    fs::rename(root, moved);
    std::vector<fs::path> drawings;
    for (const auto& entry : fs::directory_iterator(shot::level(moved))) {
        if (entry.path().extension() == ".drw") {
            drawings.push_back(entry.path());
        }
    }
    ASSERT_FALSE(drawings.empty());
    for (const fs::path& drawing : drawings) {
        KRVFile file(KRVString(drawing.string()), false, true);
        auto models = file.inq_reference_list_value("Models");
        ASSERT_NE(models, nullptr) << drawing;
        ASSERT_EQ(models->inq_size(), 1u) << drawing;
        EXPECT_EQ(models->inq_at(0).inq_target().inq_local_path().str(),
                  shot::model(moved).string())
            << drawing;
    }
    const fs::path moved_out = moved / "frames-again";
    said.clear();
    ASSERT_EQ(
        run("'" + corvane + "' image -o '" + moved_out.string() + "' -width 720 -alias -silent 1-" +
                std::to_string(frames) + " '" + shot::scene(moved).string() + "'",
            said),
        0)
        << said;
    for (int f = 1; f <= frames; ++f) {
        char name[16];
        std::snprintf(name, sizeof name, "%04d.tif", f);
        Frame before;
        Frame after;
        ASSERT_TRUE(read_frame(moved / "frames" / name, before)) << name;
        ASSERT_TRUE(read_frame(moved_out / name, after)) << name;
        EXPECT_EQ(after.width, before.width) << name;
        EXPECT_TRUE(after.rgb == before.rgb) << name << " differs after the move";
    }
    fs::remove_all(moved);
}
