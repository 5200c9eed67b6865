// Drawing folders: load and save, generations, interrupted saves, damaged
// files and erase.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "platform/drawstore/ztstore/DrawingFolder.h"
#include "platform/drawstore/ztstore/DrawingLayersFile.h"
#include "platform/drawstore/ztstore/tests/FolderFixtures.h"
#include "platform/krvlib/KRVFileSystem.h"
#include "platform/rasterkit/ImageFileAccess.h"
#include "platform/rasterkit/TiffWriter.h"
#include "tests/fixtures/ScratchFolder.h"

namespace fs = std::filesystem;

namespace {

// The folder's files but its lock file, which every load and save makes.
std::set<std::string> files_in(const std::string& folder) {
    std::set<std::string> out;
    for (const auto& e : fs::directory_iterator(folder)) {
        out.insert(e.path().filename().string());
    }
    out.erase("Save.lock");
    return out;
}

std::string read_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void write_bytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// A folder that cannot be read gives a placeholder, for which inq_is_missing() is true, and not a
// null pointer. With pixels false only the header is read, and load_pixels() must follow before
// the greyscale is there.
std::unique_ptr<Drawing> load(const std::string& folder, KRVString* message, bool pixels = true) {
    return Drawing::load(KRVFile(KRVString(folder), false, false), nullptr, pixels, message);
}

}  // namespace

TEST(DrawingFolder, AProcessedDrawingSavesAndLoadsEqual) {
    ScratchFolder tmp;
    const std::string folder = tmp / "walk.lvl/7.drw";
    auto d = make_processed_drawing(folder);
    ASSERT_EQ(d->inq_layers()->inq_num_reg_layers(), 2);
    KRVString message;
    ASSERT_TRUE(d->save(&message)) << message;
    EXPECT_TRUE(message.str().empty());
    EXPECT_FALSE(d->is_dirty());
    // The suffix of both part files matches the Generation kept in the kvd, here 1. Comparing the
    // exact set also shows that no temporary file stays behind.
    EXPECT_EQ(files_in(folder), (std::set<std::string>{"kvd", "grey.1.tif", "layers.1"}));
    KRVFile kvd(KRVString(folder), false, true);
    EXPECT_EQ(kvd.inq_string_value("Format"), "1");
    EXPECT_EQ(kvd.inq_string_value("Generation"), "1");
    EXPECT_EQ(kvd.inq_string_value("Name"), "walk 7");

    auto back = load(folder, &message);
    EXPECT_TRUE(message.str().empty()) << message;
    EXPECT_FALSE(back->inq_is_missing());
    EXPECT_TRUE(back->inq_is_editable());
    EXPECT_FALSE(back->is_dirty());
    EXPECT_NE(back->inq_id(), d->inq_id());
    expect_same_drawing(*d, *back);

    // The greyscale is a plain one-channel 8-bit TIFF with the resolution.
    ImageFileInfo info;
    std::string why;
    ASSERT_TRUE(ImageFileAccess::open_image(folder + "/grey.1.tif", info, why));
    EXPECT_EQ(info.format, "tiff");
    EXPECT_EQ(info.samples_per_pixel, 1);
    EXPECT_EQ(info.file_bits_per_sample, 8);
    EXPECT_DOUBLE_EQ(info.dpi_x, 150.0);
    ImageFileAccess::invalidate(folder + "/grey.1.tif");
}

// Which parts a save writes depends on what the drawing holds: the kvd is there in all three
// cases, a single note is enough to need a layers file, and a greyscale brings both part files
// even with nothing processed yet.
TEST(DrawingFolder, DrawingsWithoutLayersOrGreyscaleRoundTrip) {
    ScratchFolder tmp;
    struct Case {
        const char* name;
        bool grey;
        bool note;
        std::set<std::string> files;
    } cases[] = {
        {"unscanned", false, false, {"kvd"}},
        {"unscanned with a note", false, true, {"kvd", "layers.1"}},
        {"scanned", true, false, {"kvd", "grey.1.tif", "layers.1"}},
    };
    for (const Case& c : cases) {
        const std::string folder = tmp / (std::string(c.name) + ".drw");
        std::unique_ptr<Drawing> d;
        if (c.grey) {
            AlignedPixmap image(make_grey_pixmap(9, 5, ring_b), true, test_alignment(), true);
            d = std::make_unique<Drawing>(&image, new KRVFile(KRVString(folder), false, false),
                                          nullptr, nullptr);
        } else {
            d = std::make_unique<Drawing>(nullptr, new KRVFile(KRVString(folder), false, false),
                                          nullptr, nullptr);
        }
        d->set_name(KRVString(c.name));
        if (c.note) {
            d->inq_notecontainer4readwrite()->add(new Note(Vector2(2, 3), KRVString("n")));
        }
        ASSERT_TRUE(d->save()) << c.name;
        EXPECT_EQ(files_in(folder), c.files) << c.name;
        KRVString message;
        auto back = load(folder, &message);
        EXPECT_FALSE(back->inq_is_missing()) << c.name << ": " << message;
        // Process status separates the stages: -1 with no greyscale, 0 with a greyscale not yet
        // processed, 1 once processed. A placeholder answers -1 as well, hence the check of
        // inq_is_missing() before it.
        EXPECT_EQ(back->inq_process_status(), c.grey ? 0 : -1) << c.name;
        expect_same_drawing(*d, *back);
    }
}

TEST(DrawingFolder, AHeaderOnlyLoadKnowsTheHeaderAndReadsPixelsLater) {
    ScratchFolder tmp;
    const std::string folder = tmp / "1.drw";
    auto d = make_processed_drawing(folder);
    ASSERT_TRUE(d->save());
    KRVString message;
    auto head = load(folder, &message, false);
    ASSERT_FALSE(head->inq_is_missing()) << message;
    EXPECT_FALSE(head->inq_pixels_loaded());
    EXPECT_EQ(head->inq_process_status(), 1);
    EXPECT_EQ(head->inq_size(), IntVector2(40, 30));
    EXPECT_EQ(head->inq_notecontainer4read()->size(), 2);
    EXPECT_EQ(head->inq_grey_pixmap(), nullptr);
    ASSERT_TRUE(head->load_pixels(&message)) << message;
    expect_same_drawing(*d, *head);

    // A clean drawing drops its pixels and reads them again; a dirty one
    // keeps them.
    EXPECT_TRUE(head->drop_pixels());
    EXPECT_EQ(head->inq_process_status(), 1);
    ASSERT_TRUE(head->load_pixels(&message));
    expect_same_drawing(*d, *head);
    head->set_name(KRVString("changed"));
    EXPECT_FALSE(head->drop_pixels());

    // A renamed header-only drawing saves its pixels from the old files.
    auto renamed = load(folder, &message, false);
    // The rename of head was not saved, so the folder still holds the first name here. This
    // drawing becomes dirty with no pixels in memory, and its save has to carry the greyscale and
    // layers over to the next generation instead of writing them empty.
    renamed->set_name(KRVString("renamed"));
    ASSERT_TRUE(renamed->save(&message)) << message;
    auto back = load(folder, &message);
    EXPECT_EQ(back->inq_name(), "renamed");
    d->set_name(KRVString("renamed"));
    expect_same_drawing(*d, *back);
}

TEST(DrawingFolder, EachSaveWritesANewGenerationAndDeletesTheOldAndStrayOnes) {
    ScratchFolder tmp;
    const std::string folder = tmp / "1.drw";
    auto d = make_processed_drawing(folder);
    ASSERT_TRUE(d->save());
    // Unchanged: nothing is written.
    ASSERT_TRUE(d->save());
    EXPECT_EQ(files_in(folder), (std::set<std::string>{"kvd", "grey.1.tif", "layers.1"}));
    // A name change keeps the greyscale's bytes under the new generation.
    const std::string grey1 = read_bytes(folder + "/grey.1.tif");
    d->set_name(KRVString("renamed"));
    // Leftovers of interrupted saves, and a file of the user's.
    write_bytes(folder + "/layers.9", "x");
    write_bytes(folder + "/grey.12.tif", "x");
    write_bytes(folder + "/.layers.5.tmp", "x");
    write_bytes(folder + "/notes.txt", "mine");
    ASSERT_TRUE(d->save());
    // The new generation is 2 although layers.9 and grey.12.tif were lying there, so the number
    // follows the drawing's current generation and not the highest suffix in the folder. Cleaning
    // up goes by file name: the strays and the .tmp file look like the work of a save, while
    // notes.txt does not and must survive.
    EXPECT_EQ(files_in(folder),
              (std::set<std::string>{"kvd", "grey.2.tif", "layers.2", "notes.txt"}));
    EXPECT_EQ(read_bytes(folder + "/grey.2.tif"), grey1);
    // save_all rewrites every part.
    ASSERT_TRUE(d->save_all());
    EXPECT_EQ(files_in(folder),
              (std::set<std::string>{"kvd", "grey.3.tif", "layers.3", "notes.txt"}));
    KRVString message;
    auto back = load(folder, &message);
    EXPECT_EQ(back->inq_name(), "renamed");
    expect_same_drawing(*d, *back);
}

// Two opposite answers for a drawing that cannot be written: with no folder at all save() fails
// with a message, but a placeholder answers true and writes nothing, so one lost drawing does not
// fail the save of a whole document.
TEST(DrawingFolder, SavesRefuseWithoutAFolderAndLeaveAPlaceholderAlone) {
    auto d = make_processed_drawing("");
    Drawing loose(nullptr, nullptr, nullptr, nullptr);
    KRVString message;
    EXPECT_FALSE(loose.save(&message));
    EXPECT_EQ(message, "Could not save a drawing: it has no folder");

    ScratchFolder tmp;
    const std::string folder = tmp / "gone.drw";
    auto missing = load(folder, &message);
    EXPECT_TRUE(missing->inq_is_missing());
    EXPECT_TRUE(missing->save(&message));
    EXPECT_TRUE(missing->save_all(&message));
    EXPECT_FALSE(fs::exists(folder));
}

// The old drawing is saved in generation 1, then changed (name, a painted
// region, a note); the folder must then load as one or the other.
class InterruptedSave : public ::testing::Test {
  protected:
    // The order matters: m_old goes to disk first, m_new is built for the same folder but stays in
    // memory, and the snapshot comes last, when the folder holds generation 1 of m_old. The tests
    // start from those bytes and use both drawings as expected values.
    void SetUp() override {
        m_folder = m_tmp / "1.drw";
        m_old = make_processed_drawing(m_folder);
        ASSERT_TRUE(m_old->save());
        m_new = make_processed_drawing(m_folder);
        change(*m_new);
        m_old_bytes = snapshot();
    }
    // Both hooks are static and so outlive the test. A failed ASSERT leaves the test body early,
    // perhaps with a failing operation still armed, and the reset keeps that out of the next test.
    // 0 arms no failure.
    void TearDown() override {
        DrawingFolder::set_fail_file_operation(0);
        DrawingFolder::set_operation_observer(nullptr);
    }
    // Apply this once, to a drawing with the old contents. The name and the recolouring from 1 to
    // 2 can be repeated without effect, but each call adds another note, and a drawing with two
    // "later" notes equals neither m_old nor m_new.
    static void change(Drawing& d) {
        d.set_name(KRVString("new"));
        d.recolour_regions(0, {{1, 2}}, nullptr);
        d.inq_notecontainer4readwrite()->add(new Note(Vector2(9, 9), KRVString("later")));
    }
    // Keeps Save.lock too, unlike files_in. The folder is taken to be flat, as every entry is read
    // as a file.
    std::map<std::string, std::string> snapshot() const {
        std::map<std::string, std::string> out;
        for (const auto& e : fs::directory_iterator(m_folder)) {
            out[e.path().filename().string()] = read_bytes(e.path().string());
        }
        return out;
    }
    // Clears the folder before writing, or files of a later generation would stay next to the old
    // ones. The files are written afresh, so none shares its data with one that an earlier save
    // linked.
    void restore_old() {
        fs::remove_all(m_folder);
        fs::create_directories(m_folder);
        for (const auto& [name, bytes] : m_old_bytes) {
            write_bytes(m_folder + "/" + name, bytes);
        }
    }
    // The folder loads whole, as the old or the new drawing; answers which.
    bool loads_old_or_new(bool* is_new) {
        KRVString message;
        auto back = load(m_folder, &message);
        EXPECT_FALSE(back->inq_is_missing()) << message;
        if (back->inq_is_missing()) {
            return false;
        }
        *is_new = back->inq_name() == "new";
        // The name picks which drawing to expect and the full comparison does the rest: a mixture,
        // such as the new name over the old paint, matches neither and fails.
        expect_same_drawing(*is_new ? *m_new : *m_old, *back);
        // HasFailure() covers the whole test so far and not just this call. One earlier EXPECT
        // failure therefore makes the answer false too, and the caller's ASSERT ends the loop.
        return !::testing::Test::HasFailure();
    }

    ScratchFolder m_tmp;
    std::string m_folder;
    std::unique_ptr<Drawing> m_old;
    std::unique_ptr<Drawing> m_new;
    std::map<std::string, std::string> m_old_bytes;
};

TEST_F(InterruptedSave, FailingAnyFileOperationLeavesTheOldOrTheNewDrawing) {
    // Count the operations of a whole save (the old drawing saved again).
    DrawingFolder::set_fail_file_operation(0);
    ASSERT_TRUE(m_old->save_all());
    // The count from save_all() bounds the loop for both kinds of save. A save with fewer than n
    // operations meets no failure and simply succeeds, which the checks below allow.
    const int ops = DrawingFolder::inq_file_operations();
    ASSERT_GE(ops, 8);
    restore_old();
    int failed_saves = 0;
    for (int n = 1; n <= ops; ++n) {
        restore_old();
        // A drawing loaded from the folder, so a save links the old greyscale...
        KRVString message;
        auto loaded = load(m_folder, &message);
        change(*loaded);
        // ...and one that rewrites every part.
        auto d = load(m_folder, &message);
        for (Drawing* which : {loaded.get(), d.get()}) {
            restore_old();
            if (which == d.get()) {
                change(*d);
            }
            DrawingFolder::set_fail_file_operation(n);
            const bool ok = which == d.get() ? which->save_all(&message) : which->save(&message);
            // Disarmed before anything else touches the folder, so that the load in the check and
            // the next save are not the ones to fail.
            DrawingFolder::set_fail_file_operation(0);
            bool is_new = false;
            ASSERT_TRUE(loads_old_or_new(&is_new)) << "operation " << n;
            // This holds in both directions. A failure before the new kvd is in place must be
            // reported and leave the old drawing; one after it, such as in deleting the old
            // generation, must still answer true, because the new drawing is already what loads.
            EXPECT_EQ(is_new, ok) << "operation " << n;
            if (!ok) {
                ++failed_saves;
                EXPECT_EQ(message.str().rfind("Could not save " + m_folder + ": ", 0), 0u)
                    << message;
                EXPECT_GT(message.str().size(), ("Could not save " + m_folder + ": ").size());
                // A failed save that cleared the flag would make the next save() skip the drawing
                // as unchanged, and the change would be lost.
                EXPECT_TRUE(which->is_dirty());
                // The next save succeeds and leaves only its own generation.
                ASSERT_TRUE(which->save(&message)) << message;
                ASSERT_TRUE(loads_old_or_new(&is_new));
                EXPECT_TRUE(is_new);
                std::set<std::string> files = files_in(m_folder);
                EXPECT_EQ(files.size(), 3u) << "operation " << n;
            }
        }
    }
    EXPECT_GT(failed_saves, 4);
}

namespace {

const char* s_kill_at = nullptr;

// SIGKILL cannot be caught: no destructor, flush or clean-up runs, and the folder stays as the
// operations before this one left it. The number is ignored, as the name picks the moment.
void kill_at(int, const char* what) {
    if (s_kill_at && std::strcmp(what, s_kill_at) == 0) {
        raise(SIGKILL);
    }
}

}  // namespace

TEST_F(InterruptedSave, AProcessKilledMidSaveLeavesTheOldOrTheNewDrawing) {
    struct Moment {
        const char* at;
        bool expect_new;
    } moments[] = {
        {"rename layers", false},  // the greyscale is written, the layers not yet
        {"write kvd", false},      // every part is in place, the kvd still old
        {"delete old", true},      // the kvd is new, the old generation still there
    };
    for (const Moment& m : moments) {
        restore_old();
        KRVString message;
        auto loaded = load(m_folder, &message);
        change(*loaded);
        ASSERT_TRUE(loaded->is_dirty());
        // The child gets a copy of the stdio buffers. Output still waiting in them could be
        // written by both processes.
        fflush(nullptr);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            s_kill_at = m.at;
            DrawingFolder::set_operation_observer(kill_at);
            loaded->save_all();
            // _exit skips destructors and atexit handlers: the child must not run the fixture's
            // clean-up on the folder that the parent still needs.
            _exit(0);  // not reached when the moment came
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        // A moment whose name matches no operation lets the child finish and exit with 0, which
        // fails here instead of passing as an uninterrupted save.
        ASSERT_TRUE(WIFSIGNALED(status)) << m.at;
        EXPECT_EQ(WTERMSIG(status), SIGKILL);
        bool is_new = false;
        ASSERT_TRUE(loads_old_or_new(&is_new)) << m.at;
        EXPECT_EQ(is_new, m.expect_new) << m.at;
        // The next save deletes what the killed one left.
        auto again = load(m_folder, &message);
        again->set_name(KRVString("new"));
        again->recolour_regions(0, {{1, 2}}, nullptr);
        // After a kill at "delete old" the folder already holds the new drawing with its note, so
        // change() would not do for all three moments.
        if (!m.expect_new) {
            again->inq_notecontainer4readwrite()->add(new Note(Vector2(9, 9), KRVString("later")));
        }
        ASSERT_TRUE(again->save(&message)) << message;
        EXPECT_EQ(files_in(m_folder).size(), 3u) << m.at;
        ASSERT_TRUE(loads_old_or_new(&is_new));
        EXPECT_TRUE(is_new);
    }
}

// Each case damages a saved folder; the load must give a placeholder with
// one message naming the damaged file.
TEST(DrawingFolderDamage, DamagedFilesLoadAsPlaceholdersNamingTheFile) {
    ScratchFolder tmp;
    const std::string good = tmp / "good.drw";
    ASSERT_TRUE(make_processed_drawing(good)->save());
    const std::string good_layers = read_bytes(good + "/layers.1");
    DrawingLayersFile parsed;
    std::string why;
    ASSERT_TRUE(DrawingLayersFile::parse(reinterpret_cast<const uint8_t*>(good_layers.data()),
                                         good_layers.size(), &parsed, &why))
        << why;

    using Edit = std::function<void(const std::string& folder)>;
    // Builds an edit for damage that is well formed as chunks but wrong in content. f is captured
    // by value because the parameter is gone by the time the edit runs; parsed is captured by
    // reference and copied on each run, so one case cannot spoil the next.
    auto layers_edit = [&](std::function<void(DrawingLayersFile&)> f) -> Edit {
        return [&parsed, f](const std::string& folder) {
            DrawingLayersFile copy = parsed;
            f(copy);
            write_bytes(folder + "/layers.1", copy.encode());
        };
    };
    // Overwrites four bytes of the good file in the machine's own byte order. In the cases below
    // offset 8 holds the layers format and offset 12 the chunk count; at + 4 must not pass the end
    // of the file.
    auto replace_u32_at = [&](size_t at, uint32_t v) -> Edit {
        return [&good_layers, at, v](const std::string& folder) {
            std::string b = good_layers;
            std::memcpy(&b[at], &v, 4);
            write_bytes(folder + "/layers.1", b);
        };
    };
    struct Case {
        const char* name;
        Edit edit;
        const char* file;  // names the file in the message
    } cases[] = {
        {"chunk count past the file", replace_u32_at(12, 1000000), "layers.1"},
        {"region count past the file",
         [&](const std::string& folder) {
             // The first LAYR chunk follows HEAD: find it by its tag.
             std::string b = good_layers;
             // Counted from the start of the first LAYR tag: 4 bytes of tag, 8 of chunk length,
             // then 5 of contents before the region count, 17 in all. A new field ahead of the
             // count would move this offset.
             size_t at = b.find("LAYR") + 4 + 8 + 4 + 1;
             uint32_t v = 0x7fffffff;
             std::memcpy(&b[at], &v, 4);
             write_bytes(folder + "/layers.1", b);
         },
         "layers.1"},
        {"overlapping runs", layers_edit([](DrawingLayersFile& f) {
             auto& row = f.layers[1].rows[3];
             row.push_back(row.back());
         }),
         "layers.1"},
        {"a paint row with a gap",
         layers_edit([](DrawingLayersFile& f) { f.layers[0].rows[5].front().x0 += 1; }),
         "layers.1"},
        {"an unknown id",
         layers_edit([](DrawingLayersFile& f) { f.layers[0].rows[7].front().id = 900; }),
         "layers.1"},
        {"a listed region without pixels", layers_edit([](DrawingLayersFile& f) {
             f.layers[2].regions.push_back({500, 1});
         }),
         "layers.1"},
        {"W times H past 2^31", layers_edit([](DrawingLayersFile& f) {
             // Each side is at the allowed maximum, so only the product can give it away: 65535 *
             // 65535 = 4294836225, against a limit of 2147483648.
             f.head.width = 65535;
             f.head.height = 65535;
         }),
         "layers.1"},
        {"a side past 65535", layers_edit([](DrawingLayersFile& f) { f.head.width = 70000; }),
         "layers.1"},
        {"a newer layers format", replace_u32_at(8, 2), "layers.1"},
        {"a reg layer out of order",
         layers_edit([](DrawingLayersFile& f) { std::swap(f.layers[2], f.layers[3]); }),
         "layers.1"},
        {"a processed drawing without its line layer",
         layers_edit([](DrawingLayersFile& f) { f.layers.resize(1); }), "layers.1"},
        {"trailing bytes",
         [&](const std::string& folder) { write_bytes(folder + "/layers.1", good_layers + "x"); },
         "layers.1"},
        {"a greyscale of another size",
         [](const std::string& folder) {
             std::unique_ptr<KRVPixmap> p(make_grey_pixmap(41, 30, ring_b));
             ASSERT_TRUE(write_tiff_file(*p, KRVString(folder + "/grey.1.tif"), 1, 0, true));
         },
         "grey.1.tif"},
        {"a colour greyscale",
         [](const std::string& folder) {
             KRVPixmap p(40, 30, 3, 8);
             ASSERT_TRUE(write_tiff_file(p, KRVString(folder + "/grey.1.tif"), 1, 0, true));
         },
         "grey.1.tif"},
        {"a greyscale that is not an image",
         [](const std::string& folder) { write_bytes(folder + "/grey.1.tif", "II*\0junk"); },
         "grey.1.tif"},
        {"a missing greyscale",
         [](const std::string& folder) { fs::remove(folder + "/grey.1.tif"); }, "grey.1.tif"},
        {"a newer Format",
         [](const std::string& folder) {
             KRVFile f(KRVString(folder), false, true);
             f.set_string_value("Format", KRVString("2"));
             ASSERT_TRUE(f.save_kvd());
         },
         "kvd"},
        {"a Generation that is not a number",
         [](const std::string& folder) {
             KRVFile f(KRVString(folder), false, true);
             f.set_string_value("Generation", KRVString("-1"));
             ASSERT_TRUE(f.save_kvd());
         },
         "kvd"},
        {"a missing kvd", [](const std::string& folder) { fs::remove(folder + "/kvd"); }, "kvd"},
        {"a missing folder", [](const std::string& folder) { fs::remove_all(folder); }, ""},
    };
    int i = 0;
    for (const Case& c : cases) {
        const std::string folder = tmp / ("case" + std::to_string(i++) + ".drw");
        // Every case damages its own copy, so the damage does not add up. Without the recursive
        // option fs::copy takes the files directly inside the folder, which is all a saved drawing
        // has.
        fs::copy(good, folder);
        c.edit(folder);
        ImageFileAccess::invalidate_all();
        KRVString message;
        auto d = load(folder, &message);
        EXPECT_TRUE(d->inq_is_missing()) << c.name;
        EXPECT_EQ(d->inq_process_status(), -1) << c.name;
        EXPECT_FALSE(d->inq_is_editable()) << c.name;
        EXPECT_FALSE(d->is_dirty()) << c.name;
        EXPECT_EQ(d->inq_location(), folder) << c.name;
        const std::string named = std::string(c.file).empty() ? folder : folder + "/" + c.file;
        EXPECT_EQ(message.str().rfind("Could not read " + named + ": ", 0), 0u)
            << c.name << ": " << message;
        // A header-only load refuses the same files, at the latest when it
        // reads the pixels.
        auto head = load(folder, &message, false);
        // Damage to the greyscale may go unnoticed by a header-only load. It must then come out in
        // load_pixels(), which turns the drawing itself into a placeholder with the same message.
        if (!head->inq_is_missing()) {
            EXPECT_FALSE(head->load_pixels(&message)) << c.name;
            EXPECT_TRUE(head->inq_is_missing()) << c.name;
            EXPECT_EQ(head->inq_process_status(), -1) << c.name;
            EXPECT_EQ(message.str().rfind("Could not read " + named + ": ", 0), 0u)
                << c.name << ": " << message;
        }
    }
}

TEST(DrawingFolderDamage, ALayersFileCutAtAnyByteIsRefused) {
    ScratchFolder tmp;
    const std::string good = tmp / "good.drw";
    ASSERT_TRUE(make_processed_drawing(good)->save());
    const std::string bytes = read_bytes(good + "/layers.1");
    for (size_t n = 0; n < bytes.size(); ++n) {
        DrawingLayersFile out;
        std::string why;
        EXPECT_FALSE(
            DrawingLayersFile::parse(reinterpret_cast<const uint8_t*>(bytes.data()), n, &out, &why))
            << "cut at " << n;
        EXPECT_FALSE(why.empty());
    }
    // Through the folder, a few cuts give placeholders.
    for (size_t n : {size_t(0), size_t(11), bytes.size() / 2, bytes.size() - 1}) {
        // Length 11 ends inside the format number at offset 8, leaving three of its four bytes.
        // Each cut is taken from the bytes read at the start and not from the file cut before.
        write_bytes(good + "/layers.1", bytes.substr(0, n));
        KRVString message;
        auto d = load(good, &message);
        EXPECT_TRUE(d->inq_is_missing()) << n;
        EXPECT_NE(message.str().find("layers.1"), std::string::npos);
    }
}

TEST(DrawingFolderDamage, UnknownChunksAreSkipped) {
    DrawingLayersFile f;
    f.has_head = true;
    f.head.width = 3;
    f.head.height = 2;
    std::string bytes = f.encode();
    // One more chunk of a later version, counted in the header.
    bytes[12] = static_cast<char>(bytes[12] + 1);
    // A chunk is a 4-byte tag, an 8-byte little-endian length, here 3, and that many bytes of
    // contents. The explicit 8 is needed because the string would otherwise end at the first zero
    // byte. The same bytes without the raised count would be refused as trailing.
    bytes += std::string("XTRA") + std::string("\x03\0\0\0\0\0\0\0", 8) + "abc";
    DrawingLayersFile out;
    std::string why;
    EXPECT_TRUE(DrawingLayersFile::parse(reinterpret_cast<const uint8_t*>(bytes.data()),
                                         bytes.size(), &out, &why))
        << why;
    EXPECT_EQ(out.head.width, 3u);
}

TEST(DrawingFolder, EraseDeletesOnlyADrawingFolderWithAFormat) {
    ScratchFolder tmp;
    auto folder_with_kvd = [&](const std::string& name, bool format) {
        const std::string f = tmp / name;
        fs::create_directories(f);
        KRVFile k(KRVString(f), false, false);
        k.set_string_value("Name", KRVString("x"));
        if (format) {
            k.set_string_value("Format", KRVString("1"));
        }
        EXPECT_TRUE(k.save_kvd());
        return f;
    };
    // Each folder lacks one thing that erase() asks for: the level has a Format but not the .drw
    // ending, nf.drw has the ending but no Format, and bare.drw has no kvd at all.
    const std::string level = folder_with_kvd("walk.lvl", true);
    const std::string no_format = folder_with_kvd("nf.drw", false);
    const std::string bare = tmp / "bare.drw";
    fs::create_directories(bare);
    const std::string other = folder_with_kvd("other.drw", true);
    // The name and the target would both pass, so the refusal here rests on the path being a link;
    // b.drw adds a link whose target is a level.
    fs::create_directory_symlink(other, tmp / "a.drw");
    const std::string to_level = tmp / "b.drw";
    fs::create_directory_symlink(level, to_level);
    for (const std::string& f : {level, no_format, bare, tmp / "a.drw", to_level, tmp / "no.drw"}) {
        Drawing d(nullptr, new KRVFile(KRVString(f), false, false), nullptr, nullptr);
        KRVString message;
        EXPECT_FALSE(d.erase(&message)) << f;
        EXPECT_EQ(message.str().rfind("Could not delete " + f + ": ", 0), 0u) << message;
    }
    EXPECT_TRUE(fs::exists(level + "/kvd"));
    EXPECT_TRUE(fs::exists(other + "/kvd"));
    EXPECT_TRUE(fs::exists(bare));

    const std::string good = tmp / "3.drw";
    auto d = make_processed_drawing(good);
    ASSERT_TRUE(d->save());
    KRVString message;
    EXPECT_TRUE(d->erase(&message)) << message;
    EXPECT_FALSE(fs::exists(good));
}
