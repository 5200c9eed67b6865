// Levels, models and drawings that lose no work: damaged key-value files
// are refused by name and never written over, two programs saving and
// loading one level keep every drawing whole, links out of a folder are
// neither read nor written through, and a save over a file-size limit
// fails with a message.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/drawstore/ztstore/DocumentFolder.h"
#include "platform/drawstore/ztstore/DrawingFolder.h"
#include "platform/drawstore/ztstore/DrawingLayersFile.h"
#include "platform/drawstore/ztstore/DrawingList.h"
#include "platform/drawstore/ztstore/DrawingListUtils.h"
#include "platform/drawstore/ztstore/DrawingProvider.h"
#include "platform/drawstore/ztstore/PGUpdater.h"
#include "platform/drawstore/ztstore/tests/FolderFixtures.h"
#include "platform/krvlib/KRVFileReferenceList.h"
#include "platform/krvlib/KRVFileSystem.h"
#include "platform/krvlib/KRVFolderLock.h"
#include "platform/krvlib/KRVProcessSetup.h"
#include "platform/rasterkit/ImageFileAccess.h"
#include "tests/fixtures/BuildPaths.h"
#include "tests/fixtures/ScratchFolder.h"

namespace fs = std::filesystem;

namespace {

std::string read_bytes_level_folders(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void write_bytes_level_folders(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// The folder's files but its lock file, which every load and save makes.
std::set<std::string> files_in_level_folders(const std::string& folder) {
    std::set<std::string> out;
    for (const auto& e : fs::directory_iterator(folder)) {
        out.insert(e.path().filename().string());
    }
    out.erase(KRVFolderLock::lock_file_name);
    return out;
}

// Every file under folder, its lock file included, with its bytes.
std::map<std::string, std::string> contents_of(const std::string& folder) {
    std::map<std::string, std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(folder)) {
        out[fs::relative(e.path(), folder).string()] =
            e.is_regular_file() ? read_bytes_level_folders(e.path().string())
                                : std::string("(not a file)");
    }
    return out;
}

std::unique_ptr<Drawing> load_level(const std::string& folder, KRVString* message) {
    return Drawing::load(KRVFile(KRVString(folder), false, false), nullptr, true, message);
}

// The ways a key-value file is found damaged: every cut of the text before
// its end, and texts that never were one.
struct Damage {
    std::string name;
    std::string text;
};

std::vector<Damage> cuts_and_garbage(const std::string& good, bool every_byte) {
    std::vector<Damage> out;
    for (size_t n = 0; n < good.size(); ++n) {
        if (every_byte || n == 0 || good[n - 1] == '\n') {
            out.push_back({"cut at byte " + std::to_string(n), good.substr(0, n)});
        }
    }
    out.push_back({"garbage", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)});
    out.push_back({"a text without the header", "string\tName\twalk\n"});
    return out;
}

// Runs fn in a child process; its exit code, or 1000 + the ending signal.
template <typename Fn>
int in_child(Fn fn) {
    fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::_exit(fn());
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + WTERMSIG(status);
}

}  // namespace

TEST(DamagedDrawingKvd, LoadsAsAPlaceholderNamingItAndNoSaveDeletesTheScanOrPaint) {
    ScratchFolder tmp;
    const std::string good = tmp / "good.drw";
    ASSERT_TRUE(make_processed_drawing(good)->save());
    const std::string kvd = read_bytes_level_folders(good + "/kvd");
    // The two keys a save writes last; a kvd that lacks either while the
    // folder holds its parts is damaged too.
    std::vector<Damage> damages = cuts_and_garbage(kvd, true);
    for (const char* key : {"Format", "Generation"}) {
        KRVFile f(KRVString(good), false, true);
        f.remove_value(key);
        damages.push_back({std::string("no ") + key, f.inq_kvd_text()});
    }
    // A "Generation" naming no files while the folder holds generation 1:
    // a kvd restored from a backup, synced apart from its parts, or one
    // with a flipped digit.
    for (const char* g : {"2", "0", "11"}) {
        KRVFile f(KRVString(good), false, true);
        f.set_string_value("Generation", KRVString(g));
        damages.push_back({std::string("generation ") + g + " without files", f.inq_kvd_text()});
    }
    // A newer version's kvd: only that version knows where its lines go.
    damages.push_back({"a newer revision", "celvan-kvd\t3" + kvd.substr(kvd.find('\n'))});
    int i = 0;
    for (const Damage& c : damages) {
        const std::string folder = tmp / ("case" + std::to_string(i++) + ".drw");
        fs::copy(good, folder);
        write_bytes_level_folders(folder + "/kvd", c.text);
        const std::set<std::string> before = files_in_level_folders(folder);
        KRVString message;
        auto d = load_level(folder, &message);
        EXPECT_TRUE(d->inq_is_missing()) << c.name;
        EXPECT_FALSE(d->inq_is_editable()) << c.name;
        EXPECT_EQ(message.str().rfind("Could not read " + folder + "/kvd: ", 0), 0u)
            << c.name << ": " << message;
        EXPECT_EQ(d->inq_load_problem(), message) << c.name;
        // A placeholder writes nothing; a drawing made for the folder (as a
        // scan into it would) stops before it deletes anything.
        EXPECT_TRUE(d->save_all(&message)) << c.name;
        auto fresh = make_processed_drawing(folder);
        EXPECT_FALSE(fresh->save_all(&message)) << c.name;
        EXPECT_EQ(message.str().rfind("Could not save " + folder + ": could not read ", 0), 0u)
            << c.name << ": " << message;
        EXPECT_EQ(files_in_level_folders(folder), before) << c.name;
        EXPECT_EQ(read_bytes_level_folders(folder + "/layers.1"),
                  read_bytes_level_folders(good + "/layers.1"))
            << c.name;
        EXPECT_EQ(read_bytes_level_folders(folder + "/kvd"), c.text) << c.name;
    }
    // A drawing holding nothing but a name yet has no parts to lose: a kvd
    // without "Generation" there is an older, empty drawing.
    const std::string bare = tmp / "bare.drw";
    fs::create_directories(bare);
    write_bytes_level_folders(bare + "/kvd", "celvan-kvd\t1\nstring\tName\twalk 3\n");
    KRVString message;
    auto d = load_level(bare, &message);
    EXPECT_FALSE(d->inq_is_missing()) << message;
    EXPECT_EQ(d->inq_name(), "walk 3");
    // A greyscale alone beside a kvd naming a generation without files is
    // what a scan into a drawing of only a name left when it stopped before
    // its layers file: the drawing is still the name it was.
    write_bytes_level_folders(bare + "/kvd",
                              "celvan-kvd\t1\nstring\tName\twalk 3\nstring\tFormat\t1\n"
                              "string\tGeneration\t1\n");
    write_bytes_level_folders(bare + "/grey.2.tif", "x");
    d = load_level(bare, &message);
    EXPECT_FALSE(d->inq_is_missing()) << message;
    EXPECT_TRUE(d->inq_load_problem().str().empty());
}

TEST(DamagedDocumentKvd, LevelsAndModelsAreRefusedByNameAndNeverWrittenOver) {
    ScratchFolder tmp;
    for (const char* kind : {"walk.lvl", "bottle.crm"}) {
        const bool model = std::string(kind).find(".crm") != std::string::npos;
        const std::string good = tmp / kind;
        {
            KRVFile doc(KRVString(good), false, false);
            doc.set_string_value("Name", KRVString("Walk"));
            KRVFileReferenceList drawings;
            for (const char* d : {"1.drw", "2.drw", "3.drw"}) {
                drawings.add(KRVFileReference(doc, KRVFile(KRVString(good + "/" + d), false, false),
                                              KRVString("Drawings")));
            }
            doc.set_reference_list_value("Drawings", drawings);
            if (model) {
                KRVFileReferenceList palettes;
                palettes.add(
                    KRVFileReference(doc, KRVFile(KRVString(good + "/painters.pal"), false, false),
                                     KRVString("Palettes")));
                doc.set_reference_list_value("Palettes", palettes);
            }
            ASSERT_TRUE(doc.save_kvd());
        }
        const std::string kvd = read_bytes_level_folders(good + "/kvd");
        EXPECT_TRUE(DocumentFolder::inq_damage(KRVString(good)).str().empty());
        // Every cut, inside a line or at a line end (between two references
        // of a list too: the list's end line tells it from a shorter list).
        std::vector<Damage> damages = cuts_and_garbage(kvd, true);
        damages.push_back({"a newer revision", "celvan-kvd\t3" + kvd.substr(kvd.find('\n'))});
        int i = 0;
        for (const Damage& c : damages) {
            const std::string folder = tmp / ("case" + std::to_string(i++) + kind);
            fs::create_directories(folder);
            write_bytes_level_folders(folder + "/kvd", c.text);
            const KRVString damage = DocumentFolder::inq_damage(KRVString(folder));
            EXPECT_EQ(damage.str().rfind("Could not read " + folder + "/kvd: ", 0), 0u)
                << kind << ", " << c.name << ": " << damage;
            KRVFile doc(KRVString(folder), false, true);
            EXPECT_EQ(PGUpdater::inq_refusal(doc), damage) << kind << ", " << c.name;
            EXPECT_TRUE(PGUpdater::update_if_required(&doc, true, false)) << c.name;
            KRVString message;
            EXPECT_FALSE(DocumentFolder::read(&doc, &message)) << c.name;
            EXPECT_EQ(message, damage);
            // A save of a document read before the damage stops as well.
            KRVFile stale(KRVString(good), false, true);
            stale.set_local_path(KRVString(folder));
            EXPECT_FALSE(DocumentFolder::write_kvd(&stale, nullptr, &message)) << c.name;
            EXPECT_EQ(message, damage);
            EXPECT_EQ(read_bytes_level_folders(folder + "/kvd"), c.text) << c.name;
        }
    }
}

TEST(DocumentSave, DrawingsAddedByAnotherProgramSurviveASaveOfAStaleList) {
    ScratchFolder tmp;
    const std::string level = tmp / "walk.lvl";
    auto ref = [&](KRVFile& doc, const std::string& name) {
        return KRVFileReference(doc, KRVFile(KRVString(level + "/" + name), false, false),
                                KRVString("Drawings"));
    };
    auto names = [&](const KRVFile& doc) {
        std::vector<std::string> out;
        if (auto l = doc.inq_reference_list_value("Drawings")) {
            for (const KRVFileReference& r : *l) {
                out.push_back(fs::path(r.inq_target().inq_local_path().str()).filename().string());
            }
        }
        return out;
    };
    {
        KRVFile doc(KRVString(level), false, false);
        KRVFileReferenceList list;
        list.add(ref(doc, "1.drw"));
        list.add(ref(doc, "2.drw"));
        doc.set_reference_list_value("Drawings", list);
        ASSERT_TRUE(DocumentFolder::write_kvd(&doc, nullptr, nullptr));
    }
    // The painter reads the level...
    KRVFile painter(KRVString(level), false, true);
    auto painter_read = painter.inq_reference_list_value("Drawings");
    // ...the scanner adds a drawing and saves...
    KRVFile scanner(KRVString(level), false, true);
    auto scanner_read = scanner.inq_reference_list_value("Drawings");
    scanner.add_reference("Drawings", KRVFile(KRVString(level + "/3.drw"), false, false));
    int added = -1;
    ASSERT_TRUE(DocumentFolder::write_kvd(&scanner, scanner_read.get(), nullptr, &added));
    EXPECT_EQ(added, 0);
    // ...and the painter, who removed drawing 2, saves its old list.
    KRVFileReferenceList mine;
    mine.add(ref(painter, "1.drw"));
    painter.set_reference_list_value("Drawings", mine);
    KRVString message;
    ASSERT_TRUE(DocumentFolder::write_kvd(&painter, painter_read.get(), &message, &added))
        << message;
    EXPECT_EQ(added, 1);
    EXPECT_EQ(names(KRVFile(KRVString(level), false, true)),
              (std::vector<std::string>{"1.drw", "3.drw"}));
    EXPECT_EQ(names(painter), (std::vector<std::string>{"1.drw", "3.drw"}));
}

// What programs that ended before their drawing's first save left (a folder
// made for a drawing being added, a scan stopped before its kvd) goes with
// the next save of the level; every folder it keeps that opening the level
// does not name is named, and nothing that may be the user's is deleted:
// the folders kept are left exactly as they were, without a lock file made
// in them. Opening names what the save will keep, and changes nothing.
TEST(DocumentSave, LeftoversOfKilledScansGoAndRealDrawingsStay) {
    ScratchFolder tmp;
    const std::string level = tmp / "walk.lvl";
    fs::create_directories(level);
    ASSERT_TRUE(make_processed_drawing(level + "/1.drw")->save());
    // A real drawing that the level does not list (added by hand, or by a
    // program whose save of the level failed) stays.
    ASSERT_TRUE(make_processed_drawing(level + "/2.drw")->save());
    struct Folder {
        const char* name;
        std::vector<std::string> files;
        bool goes;
    } folders[] = {
        {"3.drw", {".layers.1.tmp", "Save.lock"}, true},
        {"4.drw", {".grey.1.tif.tmp-somehost-1-abcdef"}, true},
        {"5.drw", {"Save.lock"}, true},  // made for a drawing whose program ended unsaved
        {"6.drw", {".layers.1.tmp", "grey.1.tif"}, true},  // a scan that reached its greyscale
        {"7.drw", {".layers.1.tmp", "notes.txt"}, false},  // a file of the user's
        {"8.drw", {}, true},
        {"11.drw", {".kvd.a1B2c3", "Save.lock"}, true},  // a new drawing killed at its kvd
        {"12.drw", {"grey.1.tif", "layers.1", ".kvd.Xy12Zz", "Save.lock"}, true},
        {"13.drw", {"grey.1.tif", "layers.1"}, true},
        {"14.drw", {"grey.1.tif", "old/x"}, false},            // a folder of the user's
        {"15.drw", {"grey.1.tif", "layers.1", "kvd"}, false},  // a damaged kvd
        // A drawing saved five times whose kvd went: its scan and paint.
        {"17.drw", {"grey.5.tif", "layers.5"}, false},
    };
    for (const Folder& f : folders) {
        fs::create_directories(level + "/" + f.name);
        for (const std::string& file : f.files) {
            fs::create_directories(fs::path(level + "/" + f.name + "/" + file).parent_path());
            write_bytes_level_folders(level + "/" + f.name + "/" + file, "x");
        }
    }
    // A drawing of nothing but a name, never scanned: its kvd may matter.
    {
        Drawing named(nullptr, new KRVFile(KRVString(level + "/16.drw"), false, false), nullptr,
                      nullptr);
        named.set_name(KRVString("walk 16"));
        named.set_dirty(true);
        ASSERT_TRUE(named.save());
    }
    // Not a drawing folder: left alone whatever it holds.
    fs::create_directories(level + "/9.other");
    write_bytes_level_folders(level + "/9.other/.layers.1.tmp", "x");
    // A link to a leftover elsewhere is not followed.
    fs::create_directories(tmp / "elsewhere.drw");
    write_bytes_level_folders(tmp / "elsewhere.drw/.layers.1.tmp", "x");
    fs::create_directory_symlink(tmp / "elsewhere.drw", level + "/10.drw");

    // The kvd temporaries of a level save and a drawing save killed
    // mid-write.
    write_bytes_level_folders(level + "/.kvd.Zz9yY8", "celvan-kvd\t1\n");
    write_bytes_level_folders(level + "/1.drw/.kvd.Qq1234", "celvan-kvd\t1\n");

    KRVFile doc(KRVString(level), false, false);
    doc.set_string_value("Name", KRVString("walk"));
    // Listed through another path to the level: the same folder all the same.
    fs::create_directory_symlink(level, tmp / "alias.lvl");
    doc.add_reference("Drawings", KRVFile(KRVString(tmp / "alias.lvl/1.drw"), false, false));
    std::map<std::string, std::map<std::string, std::string>> before;
    for (const auto& e : fs::directory_iterator(level)) {
        if (e.is_directory() && !e.is_symlink()) {
            before[e.path().filename().string()] = contents_of(e.path().string());
        }
    }
    const std::string opened = DrawingListUtils::unlisted_drawings(doc).str();
    for (const auto& [name, files] : before) {
        EXPECT_EQ(contents_of(level + "/" + name), files) << name << " as the level opens";
    }
    KRVString message;
    KRVString kept;
    {
        KRVFolderLock lock;
        ASSERT_TRUE(lock.lock(KRVString(level), true));
        ASSERT_TRUE(DocumentFolder::write_kvd(&doc, nullptr, &message, nullptr, nullptr, &kept))
            << message;
    }
    for (const Folder& f : folders) {
        EXPECT_EQ(fs::exists(level + "/" + f.name), !f.goes) << f.name;
        if (!f.goes) {
            EXPECT_EQ(contents_of(level + "/" + f.name), before[f.name]) << f.name;
        }
    }
    EXPECT_EQ(contents_of(level + "/16.drw"), before["16.drw"]);
    EXPECT_TRUE(fs::exists(level + "/1.drw/kvd"));
    EXPECT_TRUE(fs::exists(level + "/16.drw/kvd"));
    EXPECT_EQ(kept.str(),
              level +
                  " holds folders its list of drawings does not name; they are kept as they "
                  "are:\n'7.drw': no drawing (it has no kvd), kept since it holds "
                  "\"notes.txt\"\n'14.drw': no drawing (it has no kvd), kept since it holds "
                  "\"old\"\n'15.drw': Could not read " +
                  level +
                  "/15.drw/kvd: it is not a key-value file\n'16.drw': a drawing named \"walk "
                  "16\" that was never scanned\n'17.drw': no drawing (it has no kvd), kept since "
                  "it holds \"grey.5.tif\", the scan or paint of a drawing that was saved more "
                  "than once");
    // Opened, the level names the whole drawing it does not list, then
    // what the save keeps.
    EXPECT_EQ(opened, level +
                          " holds drawings its list does not name; they are kept as they are (a "
                          "scan stopped before the list was saved, or another program has not "
                          "saved its list yet):\n'2.drw' (walk 7)\n\n" +
                          kept.str());
    EXPECT_FALSE(fs::exists(level + "/.kvd.Zz9yY8"));
    auto first = load_level(level + "/1.drw", &message);
    first->set_name(KRVString("again"));
    ASSERT_TRUE(first->save(&message)) << message;
    EXPECT_EQ(files_in_level_folders(level + "/1.drw"),
              (std::set<std::string>{"kvd", "grey.2.tif", "layers.2"}));
    EXPECT_TRUE(fs::exists(level + "/9.other/.layers.1.tmp"));
    EXPECT_TRUE(fs::exists(tmp / "elsewhere.drw/.layers.1.tmp"));
    KRVString why;
    auto d = load_level(level + "/2.drw", &why);
    EXPECT_FALSE(d->inq_is_missing()) << why;
}

// Links planted under the name of every part of a level, a model and a
// drawing: nothing is read through them, nothing written through them.
TEST(PlantedLinks, NoPartIsReadOrWrittenThroughALink) {
    ScratchFolder tmp;
    const std::string good = tmp / "good.drw";
    ASSERT_TRUE(make_processed_drawing(good)->save());
    for (const char* part : {"kvd", "layers.1", "grey.1.tif"}) {
        const std::string folder = tmp / (std::string("d-") + part + ".drw");
        fs::copy(good, folder);
        const std::string outside = tmp / (std::string("outside-") + part);
        fs::copy_file(folder + "/" + part, outside);
        fs::remove(folder + "/" + part);
        fs::create_symlink(outside, folder + "/" + part);
        const std::string outside_bytes = read_bytes_level_folders(outside);
        KRVString message;
        auto d = load_level(folder, &message);
        EXPECT_TRUE(d->inq_is_missing()) << part;
        EXPECT_EQ(message.str(),
                  "Could not read " + folder + "/" + part + ": it is a symbolic link")
            << part;
        auto fresh = make_processed_drawing(folder);
        fresh->save_all(&message);
        EXPECT_EQ(read_bytes_level_folders(outside), outside_bytes) << part;
    }
    for (const char* kind : {"walk.lvl", "bottle.crm"}) {
        const std::string folder = tmp / kind;
        fs::create_directories(folder);
        const std::string outside = tmp / (std::string("outside-") + kind);
        std::string text = "celvan-kvd\t1\nstring\tName\tOutside\nlist\tDrawings\n";
        text += "list\tPalettes\n";
        write_bytes_level_folders(outside, text);
        fs::create_symlink(outside, folder + "/kvd");
        const KRVString damage = DocumentFolder::inq_damage(KRVString(folder));
        EXPECT_EQ(damage.str(), "Could not read " + folder + "/kvd: it is a symbolic link");
        KRVFile doc(KRVString(folder), false, true);
        EXPECT_TRUE(PGUpdater::update_if_required(&doc, true, false));
        doc.set_string_value("Name", KRVString("Mine"));
        KRVString message;
        EXPECT_FALSE(DocumentFolder::write_kvd(&doc, nullptr, &message));
        EXPECT_TRUE(doc.save_kvd());
        EXPECT_EQ(read_bytes_level_folders(outside), text) << kind;
    }
}

TEST(LayersFile, ARegionInPiecesIsRefusedUnlessTheFileSaysALayerMayHoldOne) {
    ScratchFolder tmp;
    const std::string folder = tmp / "region-in-pieces.drw";
    // One flipped bit of a saved layers file: a paint region in two pieces.
    fs::copy(celvan_test::source_path("platform/drawstore/ztstore/tests/data/region-in-pieces.drw"),
             folder);
    KRVString message;
    auto d = load_level(folder, &message);
    EXPECT_TRUE(d->inq_is_missing());
    EXPECT_EQ(message.str().rfind("Could not read " + folder + "/layers.1: ", 0), 0u) << message;
    EXPECT_NE(message.str().find("is not connected"), std::string::npos) << message;

    // An edit that ran out of region ids may leave a region in pieces; the
    // file then says so and loads.
    const std::string bytes = read_bytes_level_folders(folder + "/layers.1");
    DrawingLayersFile file;
    std::string why;
    ASSERT_TRUE(DrawingLayersFile::parse(reinterpret_cast<const uint8_t*>(bytes.data()),
                                         bytes.size(), &file, &why))
        << why;
    DrawingLayersFile copy = file;
    EXPECT_EQ(copy.build_layer_set(&why), nullptr);
    EXPECT_NE(why.find("is not connected"), std::string::npos) << why;
    const std::string layer = why.substr(why.find("layer "), 7);
    file.in_pieces.push_back(static_cast<uint32_t>(std::stoi(layer.substr(6))));
    write_bytes_level_folders(folder + "/layers.1", file.encode());
    auto loaded = load_level(folder, &message);
    EXPECT_FALSE(loaded->inq_is_missing()) << message;
    // Written back, the mark stays.
    loaded->set_name(KRVString("again"));
    ASSERT_TRUE(loaded->save(&message)) << message;
    auto again = load_level(folder, &message);
    EXPECT_FALSE(again->inq_is_missing()) << message;
    EXPECT_EQ(again->inq_name(), "again");
}

TEST(FileSizeLimit, ADrawingSaveOverTheLimitFailsWithAMessageAndKeepsTheOldGeneration) {
    ScratchFolder tmp;
    const std::string folder = tmp / "1.drw";
    auto d = make_processed_drawing(folder);
    ASSERT_TRUE(d->save());
    const std::string old_layers = read_bytes_level_folders(folder + "/layers.1");
    d->set_name(KRVString("changed"));
    ASSERT_GT(old_layers.size(), 1024u);
    auto save_over_limit = [&](bool prepared) {
        return in_child([&] {
            ::signal(SIGXFSZ, SIG_DFL);
            if (prepared) {
                KRVProcessSetup::prepare();
            }
            rlimit small{};
            small.rlim_cur = small.rlim_max = 1024;
            ::setrlimit(RLIMIT_FSIZE, &small);
            KRVString message;
            if (d->save_all(&message)) {
                return 1;
            }
            return message.str() == "Could not save " + folder + ": File too large" ? 0 : 2;
        });
    };
    EXPECT_EQ(save_over_limit(true), 0);
    EXPECT_EQ(save_over_limit(false), 1000 + SIGXFSZ);
    KRVString message;
    auto back = load_level(folder, &message);
    EXPECT_FALSE(back->inq_is_missing()) << message;
    EXPECT_EQ(back->inq_name(), "walk 7");
    EXPECT_EQ(read_bytes_level_folders(folder + "/layers.1"), old_layers);
}

namespace {

// What one of the two programs below found wrong, kept in a file that the
// test reads when both have ended.
struct Trouble {
    std::string file;
    int report(const std::string& text) const {
        std::ofstream out(file, std::ios::app);
        out << text << "\n";
        return 1;
    }
};

std::vector<std::string> listed_names(const KRVFile& doc) {
    std::vector<std::string> out;
    if (auto l = doc.inq_reference_list_value("Drawings")) {
        for (const KRVFileReference& r : *l) {
            out.push_back(fs::path(r.inq_target().inq_local_path().str()).filename().string());
        }
    }
    return out;
}

// Every drawing the level lists loads whole: none missing, each the
// processed 40 x 30 drawing it was saved as, its notes all there.
std::string check_level_whole(const std::string& level) {
    KRVFile doc(KRVString(level), false, false);
    KRVString message;
    if (!DocumentFolder::read(&doc, &message)) {
        return message.str();
    }
    for (const std::string& name : listed_names(doc)) {
        auto d = Drawing::load(KRVFile(KRVString(level + "/" + name), false, false), nullptr, true,
                               &message);
        if (d->inq_is_missing()) {
            return name + " did not load: " + message.str();
        }
        if (d->inq_process_status() != 1 || d->inq_width() != 40 || d->inq_height() != 30 ||
            d->inq_notecontainer4read()->size() != 2 || !d->validate()) {
            return name + " loaded, but not whole";
        }
    }
    return std::string();
}

}  // namespace

// A scanning program adds a drawing to a level and saves a shared drawing
// again each round; a painting program loads the whole level, paints the
// shared drawing and saves the level with the list it read at the start.
TEST(TwoPrograms, OneLevelSavedAndLoadedForManyRoundsLosesNoDrawingAndLoadsWhole) {
    ScratchFolder tmp;
    const std::string level = tmp / "walk.lvl";
    // Each painter's round loads every drawing listed so far. Under the
    // address sanitizer a load is many times slower, and a hundred rounds
    // (five thousand loads) take an hour; twenty still interleave the two
    // programs' saves and loads many times over.
#if defined(__SANITIZE_ADDRESS__)
    const int rounds = 20;
#else
    const int rounds = 100;
#endif
    {
        ASSERT_TRUE(make_processed_drawing(level + "/p.drw")->save());
        KRVFile doc(KRVString(level), false, false);
        doc.set_string_value("Name", KRVString("walk"));
        doc.add_reference("Drawings", KRVFile(KRVString(level + "/p.drw"), false, false));
        ASSERT_TRUE(DocumentFolder::write_kvd(&doc, nullptr, nullptr));
    }
    const Trouble scanner_trouble{tmp / "scanner.txt"};
    const Trouble painter_trouble{tmp / "painter.txt"};
    auto scanner = [&]() -> int {
        KRVFile doc(KRVString(level), false, false);
        KRVString message;
        if (!DocumentFolder::read(&doc, &message)) {
            return scanner_trouble.report(message.str());
        }
        auto known = doc.inq_reference_list_value("Drawings");
        for (int i = 0; i < rounds; ++i) {
            KRVFolderLock lock;
            if (!lock.lock(KRVString(level), true, &message)) {
                return scanner_trouble.report(message.str());
            }
            const std::string name = "s" + std::to_string(i) + ".drw";
            auto scan = make_processed_drawing(level + "/" + name);
            scan->set_name(KRVString("scan " + std::to_string(i)));
            auto shared = Drawing::load(KRVFile(KRVString(level + "/p.drw"), false, false), nullptr,
                                        true, &message);
            if (shared->inq_is_missing()) {
                return scanner_trouble.report("p.drw did not load: " + message.str());
            }
            shared->set_name(KRVString("scanned " + std::to_string(i)));
            if (!scan->save(&message) || !shared->save_all(&message)) {
                return scanner_trouble.report(message.str());
            }
            doc.add_reference("Drawings", KRVFile(KRVString(level + "/" + name), false, false));
            auto mine = doc.inq_reference_list_value("Drawings");
            if (!DocumentFolder::write_kvd(&doc, known.get(), &message)) {
                return scanner_trouble.report(message.str());
            }
            known = std::move(mine);
        }
        return 0;
    };
    auto painter = [&]() -> int {
        KRVFile doc(KRVString(level), false, false);
        KRVString message;
        if (!DocumentFolder::read(&doc, &message)) {
            return painter_trouble.report(message.str());
        }
        const auto stale = doc.inq_reference_list_value("Drawings");
        for (int i = 0; i < rounds; ++i) {
            const std::string fault = check_level_whole(level);
            if (!fault.empty()) {
                return painter_trouble.report("round " + std::to_string(i) + ": " + fault);
            }
            KRVFolderLock lock;
            if (!lock.lock(KRVString(level), true, &message)) {
                return painter_trouble.report(message.str());
            }
            auto shared = Drawing::load(KRVFile(KRVString(level + "/p.drw"), false, false), nullptr,
                                        true, &message);
            if (shared->inq_is_missing()) {
                return painter_trouble.report("p.drw did not load: " + message.str());
            }
            shared->recolour_regions(0, {{1, (i % 2) + 1}}, nullptr);
            shared->set_name(KRVString("painted " + std::to_string(i)));
            doc.set_reference_list_value("Drawings", *stale);
            if (!shared->save(&message) ||
                !DocumentFolder::write_kvd(&doc, stale.get(), &message)) {
                return painter_trouble.report(message.str());
            }
        }
        return 0;
    };
    fflush(nullptr);
    const pid_t a = ::fork();
    if (a == 0) {
        ::_exit(scanner());
    }
    const pid_t b = ::fork();
    if (b == 0) {
        ::_exit(painter());
    }
    int status_a = 0;
    int status_b = 0;
    ASSERT_EQ(::waitpid(a, &status_a, 0), a);
    ASSERT_EQ(::waitpid(b, &status_b, 0), b);
    EXPECT_TRUE(WIFEXITED(status_a) && WEXITSTATUS(status_a) == 0)
        << read_bytes_level_folders(scanner_trouble.file);
    EXPECT_TRUE(WIFEXITED(status_b) && WEXITSTATUS(status_b) == 0)
        << read_bytes_level_folders(painter_trouble.file);

    EXPECT_EQ(check_level_whole(level), "");
    KRVFile doc(KRVString(level), false, true);
    const std::vector<std::string> names = listed_names(doc);
    const std::set<std::string> listed(names.begin(), names.end());
    EXPECT_EQ(listed.size(), names.size()) << "a drawing is listed twice";
    EXPECT_TRUE(listed.count("p.drw"));
    for (int i = 0; i < rounds; ++i) {
        EXPECT_TRUE(listed.count("s" + std::to_string(i) + ".drw")) << "scan " << i << " lost";
    }
    // The shared drawing holds one generation, whole.
    EXPECT_EQ(files_in_level_folders(level + "/p.drw").size(), 3u);
    KRVString message;
    auto shared = load_level(level + "/p.drw", &message);
    EXPECT_TRUE(shared->inq_name() == "painted " + std::to_string(rounds - 1) ||
                shared->inq_name() == "scanned " + std::to_string(rounds - 1))
        << shared->inq_name();
}

namespace {

// Holds two child processes at one point until both have reached it, so
// that what each did before (say, picking a folder for a new drawing) is
// done before either goes on: the interleaving is forced, not hoped for.
class Meeting {
  public:
    Meeting() {
        EXPECT_EQ(::pipe(m_arrived), 0);
        EXPECT_EQ(::pipe(m_go), 0);
    }
    ~Meeting() {
        for (int fd : {m_arrived[0], m_arrived[1], m_go[0], m_go[1]}) {
            ::close(fd);
        }
    }
    // In a child: says it has arrived and waits for the other.
    void arrive() {
        char c = 'a';
        (void)!::write(m_arrived[1], &c, 1);
        (void)!::read(m_go[0], &c, 1);
    }
    // In the parent: once both children have arrived, lets them go on.
    void release_both() {
        char c = 0;
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(::read(m_arrived[0], &c, 1), 1);
        }
        const char go[2] = {'g', 'g'};
        EXPECT_EQ(::write(m_go[1], go, 2), 2);
    }

  private:
    int m_arrived[2] = {-1, -1};
    int m_go[2] = {-1, -1};
};

// Both programs' exit codes (1000 + the signal for one that was killed).
template <typename A, typename B>
std::pair<int, int> run_two(Meeting& meeting, A a, B b) {
    fflush(nullptr);
    const pid_t pa = ::fork();
    if (pa == 0) {
        ::_exit(a());
    }
    const pid_t pb = ::fork();
    if (pb == 0) {
        ::_exit(b());
    }
    meeting.release_both();
    int sa = 0;
    int sb = 0;
    ::waitpid(pa, &sa, 0);
    ::waitpid(pb, &sb, 0);
    auto code = [](int s) { return WIFEXITED(s) ? WEXITSTATUS(s) : 1000 + WTERMSIG(s); };
    return {code(sa), code(sb)};
}

void make_level(const std::string& level, const std::vector<std::string>& drawings) {
    KRVFile doc(KRVString(level), false, false);
    doc.set_string_value("Name", KRVString("walk"));
    KRVFileReferenceList list;
    for (const std::string& d : drawings) {
        list.add(KRVFileReference(doc, KRVFile(KRVString(level + "/" + d), false, false),
                                  KRVString("Drawings")));
    }
    doc.set_reference_list_value("Drawings", list);
    ASSERT_TRUE(DocumentFolder::write_kvd(&doc, nullptr, nullptr));
}

}  // namespace

// Two programs each add a drawing to one level before either saves: each
// drawing gets a folder of its own, both saves succeed and the level lists
// both, each holding what its program scanned.
TEST(TwoPrograms, BothAddingADrawingToOneLevelKeepBoth) {
    ScratchFolder tmp;
    const std::string level = tmp / "walk.lvl";
    make_level(level, {});
    const Trouble trouble{tmp / "trouble.txt"};
    Meeting meeting;
    auto adder = [&](const std::string& name) {
        return [&, name]() -> int {
            KRVFile doc(KRVString(level), false, false);
            KRVString message;
            if (!DocumentFolder::read(&doc, &message)) {
                return trouble.report(message.str());
            }
            const auto known = doc.inq_reference_list_value("Drawings");
            DrawingList list(nullptr);
            auto made = make_processed_drawing("");
            const int id =
                DrawingListUtils::insert_drawing(&list, 0, KRVString(name), made.release(), doc);
            Drawing* d = DrawingProvider::inq_header(id);
            if (!d) {
                return trouble.report(name + ": not inserted");
            }
            meeting.arrive();
            KRVFolderLock lock;
            if (!lock.lock(KRVString(level), true, &message)) {
                return trouble.report(message.str());
            }
            if (!d->save(&message)) {
                return trouble.report(name + ": " + message.str());
            }
            doc.add_reference("Drawings", *d->inq_file());
            if (!DocumentFolder::write_kvd(&doc, known.get(), &message)) {
                return trouble.report(name + ": " + message.str());
            }
            return 0;
        };
    };
    const auto [a, b] = run_two(meeting, adder("from A"), adder("from B"));
    EXPECT_EQ(a, 0) << read_bytes_level_folders(trouble.file);
    EXPECT_EQ(b, 0) << read_bytes_level_folders(trouble.file);
    KRVFile doc(KRVString(level), false, true);
    const std::vector<std::string> names = listed_names(doc);
    ASSERT_EQ(names.size(), 2u);
    EXPECT_NE(names[0], names[1]);
    std::set<std::string> drawing_names;
    for (const std::string& n : names) {
        KRVString message;
        auto d = load_level(level + "/" + n, &message);
        EXPECT_FALSE(d->inq_is_missing()) << message;
        drawing_names.insert(d->inq_name().str());
    }
    EXPECT_EQ(drawing_names, (std::set<std::string>{"from A", "from B"}));
}

// A program adding a drawing holds the folder made for it until the
// drawing's first save: a save of the level by another program leaves that
// folder and says why, as one of this program's own leaves this program's.
// Once the adding program has ended without saving, or the drawing is given
// up, the next save takes the empty folder away.
TEST(TwoPrograms, AFolderMadeForADrawingBeingAddedStaysUntilItsProgramEnds) {
    ScratchFolder tmp;
    const std::string level = tmp / "walk.lvl";
    make_level(level, {});
    int ready[2];
    int done[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(done), 0);
    fflush(nullptr);
    const pid_t adder = ::fork();
    if (adder == 0) {
        ::close(ready[0]);
        ::close(done[1]);
        KRVFile doc(KRVString(level), false, true);
        DrawingList list(nullptr);
        const int id = DrawingListUtils::insert_drawing(&list, 0, KRVString("from A"),
                                                        make_processed_drawing("").release(), doc);
        char c = id >= 0 ? 'y' : 'n';
        (void)!::write(ready[1], &c, 1);
        (void)!::read(done[0], &c, 1);
        ::_exit(0);  // ends without saving its drawing
    }
    // Ended, either side sees the other's end of the pipes close.
    ::close(ready[1]);
    ::close(done[0]);
    char c = 0;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    ASSERT_EQ(c, 'y');
    ASSERT_TRUE(fs::is_directory(level + "/1.drw"));
    KRVFile doc(KRVString(level), false, true);
    DrawingList mine(nullptr);
    ASSERT_GE(DrawingListUtils::insert_drawing(&mine, 0, KRVString("from B"),
                                               make_processed_drawing("").release(), doc),
              0);
    ASSERT_TRUE(fs::is_directory(level + "/2.drw"));
    auto save = [&](KRVString* kept) {
        KRVFile saved(KRVString(level), false, true);
        KRVFolderLock lock;
        KRVString message;
        EXPECT_TRUE(lock.lock(KRVString(level), true, &message)) << message;
        EXPECT_TRUE(DocumentFolder::write_kvd(&saved, nullptr, &message, nullptr, nullptr, kept))
            << message;
    };
    KRVString kept;
    save(&kept);
    EXPECT_TRUE(fs::is_directory(level + "/1.drw"));
    EXPECT_TRUE(fs::is_directory(level + "/2.drw"));
    EXPECT_EQ(kept.str(), level +
                              " holds folders its list of drawings does not name; they are kept "
                              "as they are:\n'1.drw': no drawing yet: another program is adding "
                              "one there, or saving it");

    c = 'g';
    ASSERT_EQ(::write(done[1], &c, 1), 1);
    int status = 0;
    ASSERT_EQ(::waitpid(adder, &status, 0), adder);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ::close(ready[0]);
    ::close(done[1]);
    save(&kept);
    EXPECT_FALSE(fs::exists(level + "/1.drw"));
    EXPECT_TRUE(fs::is_directory(level + "/2.drw"));
    EXPECT_EQ(kept.str(), "");
    DrawingListUtils::release_drawings(&mine);
    save(&kept);
    EXPECT_FALSE(fs::exists(level + "/2.drw"));
}

// Another program saves a drawing after this one read it: this program's
// save does not replace that work with its older copy, says why, and
// keeps its own changes unsaved. A new drawing made for a folder that
// another program has saved a drawing in meanwhile is refused the same way.
TEST(TwoPrograms, ADrawingSavedByAnotherProgramSinceItWasReadIsNotWrittenOver) {
    ScratchFolder tmp;
    struct Case {
        const char* name;
        bool read_first;  // this program read the drawing before the other saved
    } cases[] = {{"a drawing read before", true}, {"a new drawing", false}};
    for (const Case& c : cases) {
        const std::string folder = tmp / (std::string(c.read_first ? "read" : "new") + ".drw");
        ASSERT_TRUE(make_processed_drawing(folder)->save());
        KRVString message;
        std::unique_ptr<Drawing> mine =
            c.read_first ? load_level(folder, &message) : make_processed_drawing(folder);
        ASSERT_FALSE(mine->inq_is_missing()) << message;
        // The other program, in a process of its own, renames the drawing.
        ASSERT_EQ(in_child([&] {
                      KRVString why;
                      auto theirs = load_level(folder, &why);
                      theirs->set_name(KRVString("theirs"));
                      return theirs->save(&why) ? 0 : 1;
                  }),
                  0)
            << c.name;
        mine->set_name(KRVString("mine"));
        mine->recolour_regions(0, {{1, 2}}, nullptr);
        for (const bool all : {false, true}) {
            EXPECT_FALSE(all ? mine->save_all(&message) : mine->save(&message)) << c.name;
            EXPECT_EQ(
                message.str().rfind("Could not save " + folder + ": another program saved ", 0), 0u)
                << c.name << ": " << message;
            EXPECT_TRUE(mine->is_dirty()) << c.name;
        }
        auto on_disk = load_level(folder, &message);
        EXPECT_FALSE(on_disk->inq_is_missing()) << message;
        EXPECT_EQ(on_disk->inq_name(), "theirs") << c.name;
        EXPECT_EQ(files_in_level_folders(folder),
                  (std::set<std::string>{"kvd", "grey.2.tif", "layers.2"}))
            << c.name;
    }
}

// A model read by this program and saved by another meanwhile: every value
// this program's save did not change keeps what the other wrote, and a list
// both changed keeps both programs' additions.
TEST(TwoPrograms, ASaveKeepsTheValuesAnotherProgramWroteThatItDidNotChange) {
    ScratchFolder tmp;
    using Names = std::vector<std::string>;
    auto palettes = [](const KRVFile& doc) {
        Names out;
        if (auto l = doc.inq_reference_list_value("Palettes")) {
            for (const KRVFileReference& r : *l) {
                out.push_back(fs::path(r.inq_target().inq_local_path().str()).filename().string());
            }
        }
        return out;
    };
    auto set_palettes = [](KRVFile& doc, const Names& names) {
        KRVFileReferenceList list;
        for (const std::string& n : names) {
            list.add(KRVFileReference(
                doc, KRVFile(doc.inq_local_path() + "/" + KRVString(n), false, false),
                KRVString("Palettes")));
        }
        doc.set_reference_list_value("Palettes", list);
    };
    struct Case {
        const char* name;
        Names start;  // the palettes both programs read
        Names mine;   // this program's at its save
        std::string my_name;
        Names theirs;
        std::string their_name;
        Names saved;
        std::string saved_name;
    } cases[] = {
        {"they listed a palette, I renamed",
         {"a.pal"},
         {"a.pal"},
         "Mine",
         {"a.pal", "b.pal"},
         "Bottle",
         {"a.pal", "b.pal"},
         "Mine"},
        {"both changed the list",
         {"a.pal"},
         {"c.pal"},
         "Bottle",
         {"a.pal", "b.pal"},
         "Bottle",
         {"c.pal", "b.pal"},
         "Bottle"},
        {"they renamed, I listed",
         {"a.pal"},
         {"a.pal", "c.pal"},
         "Bottle",
         {"a.pal"},
         "Theirs",
         {"a.pal", "c.pal"},
         "Theirs"},
        {"they removed a palette, I renamed",
         {"a.pal", "d.pal"},
         {"a.pal", "d.pal"},
         "Mine",
         {"a.pal"},
         "Bottle",
         {"a.pal"},
         "Mine"},
    };
    int i = 0;
    for (const Case& c : cases) {
        const std::string model = tmp / ("m" + std::to_string(i++) + ".crm");
        {
            KRVFile doc(KRVString(model), false, false);
            doc.set_string_value("Name", KRVString("Bottle"));
            doc.set_reference_list_value("Drawings", KRVFileReferenceList());
            set_palettes(doc, c.start);
            ASSERT_TRUE(DocumentFolder::write_kvd(&doc, nullptr, nullptr));
        }
        KRVFile mine(KRVString(model), false, true);
        const KRVFile as_read(mine);
        ASSERT_EQ(in_child([&] {
                      KRVFile theirs(KRVString(model), false, true);
                      const KRVFile their_read(theirs);
                      theirs.set_string_value("Name", KRVString(c.their_name));
                      set_palettes(theirs, c.theirs);
                      return DocumentFolder::write_kvd(&theirs, nullptr, nullptr, nullptr,
                                                       &their_read)
                                 ? 0
                                 : 1;
                  }),
                  0)
            << c.name;
        mine.set_string_value("Name", KRVString(c.my_name));
        set_palettes(mine, c.mine);
        KRVString message;
        ASSERT_TRUE(DocumentFolder::write_kvd(&mine, nullptr, &message, nullptr, &as_read))
            << message;
        const KRVFile saved(KRVString(model), false, true);
        EXPECT_EQ(palettes(saved), c.saved) << c.name;
        EXPECT_EQ(saved.inq_string_value("Name"), c.saved_name) << c.name;
    }
}

// Two programs with one model open, each adding a drawing (numbered by
// insert_drawing) and a palette every round and saving the model with the
// lists it holds, as the painting program's document does: every drawing
// and every palette of both is listed at the end, each drawing whole.
TEST(TwoPrograms, BothAddingDrawingsAndPalettesForManyRoundsLoseNothing) {
    ScratchFolder tmp;
    const std::string model = tmp / "coat.crm";
#if defined(__SANITIZE_ADDRESS__)
    const int rounds = 10;
#else
    const int rounds = 30;
#endif
    {
        KRVFile doc(KRVString(model), false, false);
        doc.set_string_value("Name", KRVString("coat"));
        doc.set_reference_list_value("Drawings", KRVFileReferenceList());
        doc.set_reference_list_value("Palettes", KRVFileReferenceList());
        ASSERT_TRUE(DocumentFolder::write_kvd(&doc, nullptr, nullptr));
    }
    const Trouble trouble{tmp / "trouble.txt"};
    Meeting meeting;
    auto program = [&](const std::string& who) {
        return [&, who]() -> int {
            KRVFile doc(KRVString(model), false, false);
            KRVString message;
            if (!DocumentFolder::read(&doc, &message)) {
                return trouble.report(who + ": " + message.str());
            }
            KRVFile as_read(doc);
            auto drawings_known = doc.inq_reference_list_value("Drawings");
            KRVFileReferenceList my_drawings = *drawings_known;
            KRVFileReferenceList my_palettes = *doc.inq_reference_list_value("Palettes");
            DrawingList list(nullptr);
            meeting.arrive();
            for (int i = 0; i < rounds; ++i) {
                const std::string name = who + " " + std::to_string(i);
                const int id = DrawingListUtils::insert_drawing(
                    &list, list.size(), KRVString(name), make_processed_drawing("").release(), doc);
                Drawing* d = DrawingProvider::inq_header(id);
                if (!d) {
                    return trouble.report(name + ": not inserted");
                }
                my_drawings.add(KRVFileReference(doc, *d->inq_file(), KRVString("Drawings")));
                my_palettes.add(KRVFileReference(
                    doc,
                    KRVFile(KRVString(model + "/" + who + std::to_string(i) + ".pal"), false,
                            false),
                    KRVString("Palettes")));
                KRVFolderLock lock;
                if (!lock.lock(KRVString(model), true, &message)) {
                    return trouble.report(name + ": " + message.str());
                }
                if (!d->save(&message)) {
                    return trouble.report(name + ": " + message.str());
                }
                doc.set_reference_list_value("Drawings", my_drawings);
                doc.set_reference_list_value("Palettes", my_palettes);
                if (!DocumentFolder::write_kvd(&doc, drawings_known.get(), &message, nullptr,
                                               &as_read)) {
                    return trouble.report(name + ": " + message.str());
                }
                // As the document keeps them: its own lists, apart from
                // what the merge brought in.
                drawings_known = std::make_unique<KRVFileReferenceList>(my_drawings);
                doc.set_reference_list_value("Palettes", my_palettes);
                as_read = doc;
            }
            return 0;
        };
    };
    const auto [a, b] = run_two(meeting, program("a"), program("b"));
    EXPECT_EQ(a, 0) << read_bytes_level_folders(trouble.file);
    EXPECT_EQ(b, 0) << read_bytes_level_folders(trouble.file);

    KRVFile doc(KRVString(model), false, true);
    const std::vector<std::string> drawings = listed_names(doc);
    std::set<std::string> names;
    for (const std::string& folder : drawings) {
        KRVString message;
        auto d = load_level(model + "/" + folder, &message);
        EXPECT_FALSE(d->inq_is_missing()) << message;
        EXPECT_EQ(d->inq_process_status(), 1) << folder;
        names.insert(d->inq_name().str());
    }
    std::set<std::string> palettes;
    if (auto l = doc.inq_reference_list_value("Palettes")) {
        for (const KRVFileReference& r : *l) {
            palettes.insert(fs::path(r.inq_target().inq_local_path().str()).filename().string());
        }
    }
    EXPECT_EQ(drawings.size(), 2u * rounds);
    for (const char* who : {"a", "b"}) {
        for (int i = 0; i < rounds; ++i) {
            EXPECT_TRUE(names.count(who + (" " + std::to_string(i)))) << who << i << " lost";
            EXPECT_TRUE(palettes.count(who + std::to_string(i) + ".pal"))
                << who << i << ".pal lost";
        }
    }
}
