// Key-value documents: paths, named strings and reference lists, the "kvd"
// text and its atomic save, reference lists and file sets.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/krvlib/KRVFile.h"
#include "platform/krvlib/KRVFileReferenceList.h"
#include "platform/krvlib/KRVFileReferenceListIter.h"
#include "platform/krvlib/KRVFileSet.h"
#include "platform/krvlib/KRVFileUtilities.h"
#include "platform/krvlib/KRVScriptedUIServices.h"
#include "tests/fixtures/ScratchFolder.h"

namespace fs = std::filesystem;

namespace {

// Builds key-value documents in memory, saves them as a text named "kvd" inside the document's own
// folder, and reads that text back through a second KRVFile on the same path. What comes back is
// compared as values, as flattened reference lists or as exact bytes, so the tests pin both the
// behaviour and the file format. Hand-written, cut and altered texts then go through the same
// reader to fix what counts as damage, what is kept and when a save is refused. Path rules, list
// positions and file sets are tested mostly without saving anything. Tests that touch the disk
// work in a scratch folder of their own.
KRVFile file_at(const std::string& path) {
    return KRVFile(KRVString(path), false, false);
}

// Flattens a list to "path#number" strings in list order, so that one vector comparison checks
// targets, their numbers and their order together. A reference to /shows/models/walk.crm with the
// number -5 becomes "/shows/models/walk.crm#-5".
std::vector<std::string> targets(const KRVFileReferenceList& list) {
    std::vector<std::string> out;
    for (KRVFileReferenceListIter it(list); it.ok(); it.next()) {
        out.push_back(it.inq_target().inq_local_path().str() + "#" +
                      std::to_string(it.inq_reference().inq_int_value()));
    }
    return out;
}

}  // namespace

TEST(Kvd, PathsAreAbsoluteAndTidyAndLegacyPathsAreConverted) {
    struct Case {
        const char* given;
        bool legacy_rules;
        const char* expected;
    };
    // Doubled and trailing slashes go, and "." and ".." are worked out, but the root keeps its
    // slash and an empty path stays empty instead of becoming the current folder. Under the legacy
    // rules backslashes turn into slashes and a drive letter is dropped, so "d:relative\bg.tif"
    // becomes a path from the root, not from the current folder.
    const Case cases[] = {
        {"/shows/ep1//sc01.scene/", false, "/shows/ep1/sc01.scene"},
        {"/shows/./ep1/../ep2/bg.tif", false, "/shows/ep2/bg.tif"},
        {"/", false, "/"},
        {"", false, ""},
        {"C:\\scenes\\ep1\\bg.tif", true, "/scenes/ep1/bg.tif"},
        {"\\\\server\\share\\bg.tif", true, "/server/share/bg.tif"},
        {"d:relative\\bg.tif", true, "/relative/bg.tif"},
        {"/unix/looking/path.tif", true, "/unix/looking/path.tif"},
    };
    for (const Case& c : cases) {
        KRVFile f;
        if (c.legacy_rules) {
            f.set_universal_or_legacy_path(KRVString(c.given));
        } else {
            f.set_local_path(KRVString(c.given));
        }
        EXPECT_EQ(f.inq_local_path().str(), c.expected) << c.given;
        // Holds for both setters: the universal and the local form of a path are the same text
        // here.
        EXPECT_EQ(f.inq_universal_path(), f.inq_local_path());
    }
    // Without the legacy rules a relative path is completed from the process's current folder, so
    // the expected value has to be computed when the test runs.
    KRVFile relative;
    relative.set_universal_path(KRVString("sub/x.drw"));
    EXPECT_EQ(relative.inq_local_path().str(), (fs::current_path() / "sub/x.drw").string());

    KRVFile image = file_at("/shows/ep1/bg01.tif");
    EXPECT_EQ(image.get_user_name(), "bg01.tif");
    EXPECT_FALSE(image.inq_null());
    EXPECT_TRUE(KRVFile().inq_null());
    // The result 1 also shows that a new file starts with no flags set, since the old flags are
    // kept by the "or"; the copy must carry them along.
    image.set_flags(image.inq_flags() | 1u);
    EXPECT_EQ(KRVFile(image).inq_flags(), 1u);
}

TEST(Kvd, SubfilesAreNamedPartsInsideTheDocumentFolder) {
    using U = KRVFileUtilities;
    // The joint gets exactly one slash, whether the folder ends in one, as "/s/a.crm/" does, or is
    // the root itself. An empty part name answers the folder, with no slash added.
    EXPECT_EQ(U::local_get_subfile(KRVString("/s/a.lvl"), KRVString("1.drw")), "/s/a.lvl/1.drw");
    EXPECT_EQ(U::local_get_subfile(KRVString("/s/a.crm/"), KRVString("palmap.arr")),
              "/s/a.crm/palmap.arr");
    EXPECT_EQ(U::local_get_subfile(KRVString("/s/sc.scene"), KRVString("")), "/s/sc.scene");
    EXPECT_EQ(U::local_get_subfile(KRVString("/"), KRVString("kvd")), "/kvd");
    EXPECT_EQ(file_at("/s/sc.scene").inq_kvd_path(), "/s/sc.scene/kvd");
}

TEST(Kvd, InsideMeansWholeComponentsOfResolvedPaths) {
    ScratchFolder tmp;
    const std::string model = tmp / "model.crm";
    fs::create_directories(model);
    fs::create_directories(tmp / "other");
    // The two links make plain text comparison wrong in both directions. "out" lies under the
    // model by name but leads to its sibling "other", while "alias" has a different name but leads
    // into the model.
    fs::create_directory_symlink(tmp / "other", model + "/out");
    fs::create_directory_symlink(model, tmp / "alias");
    struct Case {
        std::string child;
        std::string folder;
        bool inside;
    } cases[] = {
        {"/x/model.crm/3.drw", "/x/model.crm", true},
        {"/x/model.crm/sub/3.drw", "/x/model.crm/", true},
        {"/x/model.crm/3.drw", "/x", true},
        {"/x/model.crm2/3.drw", "/x/model.crm", false},
        {"/x/model.crm/../other/3.drw", "/x/model.crm", false},
        {"/x/model.crm/./3.drw", "/x/model.crm", true},
        {"/x/model.crm", "/x/model.crm", false},
        {"/x/model.crm/", "/x/model.crm", false},
        {"/x", "/x/model.crm", false},
        {"", "/x", false},
        {"/x/a", "", false},
        {model + "/out/3.drw", model, false},
        {tmp / "alias/3.drw", model, true},
        {model + "/3.drw", tmp / "alias", true},
    };
    // A shared beginning is not enough: "/x/model.crm2" starts with "/x/model.crm" but is another
    // component. A folder is not inside itself, and an empty path on either side answers false.
    // The scratch folder's 3.drw is not created, so a child need not exist to be judged.
    for (const Case& c : cases) {
        EXPECT_EQ(KRVFileUtilities::is_inside(KRVString(c.child), KRVString(c.folder)), c.inside)
            << c.child << " in " << c.folder;
    }
}

TEST(Kvd, StringsAndReferenceListsRoundTripThroughTheFile) {
    ScratchFolder tmp;
    const std::string doc = tmp / "level.lvl";
    KRVFile level(KRVString(doc), false, true);  // nothing on disk yet: an empty document
    EXPECT_TRUE(level.inq_keys().empty());
    // Tab and newline are the separators of the kvd text and a backslash is in the value too, so
    // this string would break its line, or come back changed, if it were written without escaping.
    level.set_string_value("Name", KRVString("Walk\tcycle\nline two \\ ünïcode"));
    level.add_reference("Drawings", file_at(doc + "/1.drw"));
    level.add_reference("Drawings", file_at(doc + "/sub/2.drw"));
    level.add_reference("RefImages", file_at(tmp / "images/bg 01.tif"));
    KRVFileReferenceList models;
    // Built by hand because add_reference takes no number: the references it makes read back as
    // "#0" below, while this one has to bring back -5.
    KRVFileReference m(level, file_at("/shows/models/walk.crm"), KRVString("Models"));
    m.set_int_value(-5);
    models.add(m);
    level.set_reference_list_value("Models", models);
    // An empty list is a value of its own. It must come back as a list with no entries, not as
    // nullptr, which is the answer for a key that holds no list.
    level.set_reference_list_value("Palettes", KRVFileReferenceList());
    // The document's folder does not exist before this call; the save has to create it to have a
    // place for "kvd".
    ASSERT_TRUE(level.save_kvd());
    ASSERT_TRUE(fs::is_directory(doc));

    KRVFile back(KRVString(doc), false, true);
    EXPECT_EQ(back.inq_string_value("Name"), "Walk\tcycle\nline two \\ ünïcode");
    std::vector<KRVString> keys = back.inq_keys();
    // Keys come back in the order they were first set, with strings and lists sharing one
    // sequence, so the writer may not group them by kind.
    EXPECT_EQ(keys, (std::vector<KRVString>{KRVString("Name"), KRVString("Drawings"),
                                            KRVString("RefImages"), KRVString("Models"),
                                            KRVString("Palettes")}));
    auto drawings = back.inq_reference_list_value("Drawings");
    ASSERT_NE(drawings, nullptr);
    EXPECT_EQ(targets(*drawings),
              (std::vector<std::string>{doc + "/1.drw#0", doc + "/sub/2.drw#0"}));
    // Entries read from the file must know their key and the document they belong to. The
    // document's path is not written in the entry line, so the reader has to supply it.
    EXPECT_EQ(drawings->inq_at(0).inq_key(), "Drawings");
    EXPECT_EQ(drawings->inq_at(0).inq_from_path().str(), doc);
    EXPECT_EQ(targets(*back.inq_reference_list_value("RefImages")),
              (std::vector<std::string>{tmp / "images/bg 01.tif#0"}));
    EXPECT_EQ(targets(*back.inq_reference_list_value("Models")),
              (std::vector<std::string>{"/shows/models/walk.crm#-5"}));
    auto palettes = back.inq_reference_list_value("Palettes");
    ASSERT_NE(palettes, nullptr);
    EXPECT_TRUE(palettes->inq_empty());
    // Asking for a value as the wrong kind is answered like a missing one: nullptr for a list,
    // false for a string. The out parameter is also reset to null, so a caller that ignores the
    // result is not left with "stale".
    EXPECT_EQ(back.inq_reference_list_value("Name"), nullptr);
    KRVString missing("stale");
    EXPECT_FALSE(back.inq_string_value("Drawings", missing));
    EXPECT_TRUE(missing.is_null());
}

TEST(Kvd, PartsInsideTheDocumentAreStoredRelativeSoTheDocumentCanMove) {
    ScratchFolder tmp;
    KRVFile level(KRVString(tmp / "a.lvl"), false, false);
    level.add_reference("Drawings", file_at(tmp / "a.lvl/1.drw"));
    level.add_reference("Drawings", file_at(tmp / "elsewhere/2.drw"));
    level.add_reference("Drawings", file_at("/shows/shared/3.drw"));
    ASSERT_TRUE(level.save_kvd());
    // The exact text is compared because the stored form of each path matters. An entry line holds
    // the number, the key, the path and, for a relative path leading outside the document, the
    // absolute one. Paths start from the document's folder, so a.lvl/1.drw is stored as "1.drw"
    // and its neighbour as "../elsewhere/2.drw".
    std::string text = read_text_file(tmp / "a.lvl/kvd");
    // Outside the document but in a folder it shares: relative, with the
    // absolute path as a fallback; sharing only the root: absolute.
    EXPECT_EQ(text,
              "celvan-kvd\t2\nlist\tDrawings\nref\t0\tDrawings\t1.drw\n"
              "ref\t0\tDrawings\t../elsewhere/2.drw\t" +
                  (tmp / "elsewhere/2.drw") +
                  "\nref\t0\tDrawings\t/shows/shared/3.drw\nend\tDrawings\t3\nend\n");

    // The neighbour is made real so that the relative path finds something after the move. 1.drw
    // is never created, yet it must follow to moved.lvl: a part inside the document is placed by
    // its path alone.
    fs::create_directories(tmp / "elsewhere/2.drw");
    fs::rename(tmp / "a.lvl", tmp / "moved.lvl");
    KRVFile moved(KRVString(tmp / "moved.lvl"), false, true);
    EXPECT_EQ(targets(*moved.inq_reference_list_value("Drawings")),
              (std::vector<std::string>{tmp / "moved.lvl/1.drw#0", tmp / "elsewhere/2.drw#0",
                                        "/shows/shared/3.drw#0"}));
}

// A studio folder (levels, models, images, scenes side by side) moved or
// copied whole keeps every reference between its documents; a document
// moved alone still finds what stayed behind; kvds written with absolute
// paths read as before.
TEST(Kvd, ReferencesBetweenDocumentsFollowTheirStudioFolderWhenItMovesWhole) {
    ScratchFolder tmp;
    const std::string studio = tmp / "studio";
    fs::create_directories(studio + "/bounce.crm");
    fs::create_directories(studio + "/B.seq");
    // The targets must exist on disk, because a relative path leading outside the document counts
    // only if something is there; otherwise the absolute one is used.
    write_text_file(studio + "/B.seq/B_1.tif", "image");
    KRVFile drawing(KRVString(studio + "/B.lvl/1.drw"), false, false);
    drawing.add_reference("Models", file_at(studio + "/bounce.crm"));
    drawing.add_reference("RefImages", file_at(studio + "/B.seq/B_1.tif"));
    ASSERT_TRUE(drawing.save_kvd());
    // As an older version wrote it: absolute paths only.
    fs::create_directories(studio + "/old.drw");
    write_text_file(studio + "/old.drw/kvd",
                    "celvan-kvd\t1\nlist\tModels\nref\t0\tModels\t" + studio + "/bounce.crm\n");

    struct Case {
        const char* what;
        std::string document;  // where the drawing is read from
        std::string models;    // where its model is found
        std::string images;
    };
    const std::string moved = tmp / "shows/ep2/studio";
    // The parent folders are made first, since fs::copy creates the last folder of its target but
    // not the ones above it.
    fs::create_directories(tmp / "shows/ep2");
    // The original studio stays in place, so from the copy both the relative and the absolute path
    // lead to a real model. Expecting the copy's own model proves that the relative path is tried
    // first.
    fs::copy(studio, moved, fs::copy_options::recursive);
    // From alone.drw the stored "../../bounce.crm" climbs out of the scratch folder and finds
    // nothing, so the reader must fall back on the absolute path into the studio.
    fs::copy(studio + "/B.lvl/1.drw", tmp / "alone.drw", fs::copy_options::recursive);
    const Case cases[] = {
        {"in place", studio + "/B.lvl/1.drw", studio + "/bounce.crm", studio + "/B.seq/B_1.tif"},
        {"studio copied whole", moved + "/B.lvl/1.drw", moved + "/bounce.crm",
         moved + "/B.seq/B_1.tif"},
        {"drawing copied alone", tmp / "alone.drw", studio + "/bounce.crm",
         studio + "/B.seq/B_1.tif"},
        {"old absolute kvd", studio + "/old.drw", studio + "/bounce.crm", ""},
    };
    for (const Case& c : cases) {
        KRVFile read(KRVString(c.document), false, true);
        EXPECT_EQ(targets(*read.inq_reference_list_value("Models")),
                  std::vector<std::string>{c.models + "#0"})
            << c.what;
        // The old kvd has no RefImages list, so there is nothing to dereference; an empty
        // expectation marks that case.
        if (!c.images.empty()) {
            EXPECT_EQ(targets(*read.inq_reference_list_value("RefImages")),
                      std::vector<std::string>{c.images + "#0"})
                << c.what;
        }
    }
    // Once the old place is gone, only the copy is left to find.
    fs::remove_all(studio);
    KRVFile read(KRVString(moved + "/B.lvl/1.drw"), false, true);
    EXPECT_EQ(targets(*read.inq_reference_list_value("Models")),
              std::vector<std::string>{moved + "/bounce.crm#0"});
}

TEST(Kvd, SavingReplacesTheFileWholeAndAFailedSaveKeepsTheOldOne) {
    ScratchFolder tmp;
    // Stands in for the user interface and records the messages that failed saves raise. It has to
    // exist before the first save so that the count further down is complete.
    KRVScriptedUIServices ui;
    KRVFile scene(KRVString(tmp / "sc.scene"), false, false);
    scene.set_string_value("Name", KRVString("first"));
    ASSERT_TRUE(scene.save_kvd());
    scene.set_string_value("Name", KRVString("second"));
    ASSERT_TRUE(scene.save_kvd());
    EXPECT_EQ(list_folder(tmp / "sc.scene"), "kvd");  // no temporary file left
    EXPECT_EQ(KRVFile(KRVString(tmp / "sc.scene")).inq_string_value("Name"), "second");
    EXPECT_EQ(ui.inq_questions().size(), 0u);

    // A folder standing where "kvd" should be makes the rename fail.
    KRVFile blocked(KRVString(tmp / "blocked.scene"), false, false);
    // The inner folder makes the obstacle non-empty, so the checks can show that a failed save
    // neither removes what stood there nor leaves its temporary file beside it.
    fs::create_directories(tmp / "blocked.scene/kvd/inside");
    EXPECT_FALSE(blocked.save_kvd());
    EXPECT_TRUE(fs::is_directory(tmp / "blocked.scene/kvd/inside"));
    EXPECT_EQ(list_folder(tmp / "blocked.scene"), "kvd");

    // A document whose path is a plain file cannot hold its parts.
    write_text_file(tmp / "plain.lvl", "not a folder");
    KRVFile plain(KRVString(tmp / "plain.lvl"), false, false);
    EXPECT_FALSE(plain.save_kvd());
    EXPECT_EQ(read_text_file(tmp / "plain.lvl"), "not a folder");
    // A null file has no path to save to. The refusal is reported like the others and is the third
    // message counted below.
    EXPECT_FALSE(KRVFile().save_kvd());

    ASSERT_EQ(ui.inq_questions().size(), 3u);
    for (const auto& q : ui.inq_questions()) {
        EXPECT_EQ(q.title, "Save Failed");
    }
    // Messages are kept in the order of the saves, so index 1 belongs to plain.lvl.
    EXPECT_NE(ui.inq_questions()[1].message.str().find("is a file, not a folder"),
              std::string::npos);
}

TEST(Kvd, LinesThisVersionDoesNotUnderstandAreKeptThroughASave) {
    ScratchFolder tmp;
    fs::create_directories(tmp / "d.drw");
    // Mixes good lines with four the reader cannot use: an unknown kind, an entry before any list,
    // an entry whose number is not one, and a string without a value. The header ends in a
    // carriage return and newline, which must not stop it from being recognised.
    write_text_file(tmp / "d.drw/kvd",
                    "celvan-kvd\t1\r\n"
                    "string\tName\tLeaf\n"
                    "colour\tTint\t0.5 0.5 0.5\n"
                    "ref\t1\tOrphan\t/x\n"
                    "list\tRefImages\n"
                    "ref\tnot-a-number\tRefImages\t/y\n"
                    "ref\t3\tRefImages\t/images/bg.tif\n"
                    "string\tbroken\n");
    ::testing::internal::CaptureStderr();
    KRVFile drawing(KRVString(tmp / "d.drw"), false, true);
    std::string warnings = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(warnings.find("line 4: a reference outside any list"), std::string::npos) << warnings;
    EXPECT_NE(warnings.find("line 6: a reference needs a number"), std::string::npos);
    EXPECT_NE(warnings.find("line 8: a string line needs a key and a value"), std::string::npos);
    EXPECT_EQ(drawing.inq_string_value("Name"), "Leaf");
    EXPECT_EQ(targets(*drawing.inq_reference_list_value("RefImages")),
              (std::vector<std::string>{"/images/bg.tif#3"}));

    drawing.set_string_value("Name", KRVString("Leaf 2"));
    ASSERT_TRUE(drawing.save_kvd());
    // Kept lines move to the top, straight after the header and in their old order, followed by
    // the values in key order. The end line counts 1 because the unusable entry now stands outside
    // the list.
    EXPECT_EQ(read_text_file(tmp / "d.drw/kvd"),
              "celvan-kvd\t2\n"
              "colour\tTint\t0.5 0.5 0.5\n"
              "ref\t1\tOrphan\t/x\n"
              "ref\tnot-a-number\tRefImages\t/y\n"
              "string\tbroken\n"
              "string\tName\tLeaf 2\n"
              "list\tRefImages\n"
              "ref\t3\tRefImages\t/images/bg.tif\n"
              "end\tRefImages\t1\n"
              "end\n");
}

// Every list ends with a line counting its entries and the text with an end
// line, so a kvd cut at a line end, or one that lost an entry line, is told
// from a document with shorter lists. Files of the first revision, written
// before those lines, still read whole, and a save brings them up to date.
TEST(Kvd, ACutOrDamagedListIsToldFromAShortOne) {
    ScratchFolder tmp;
    KRVFile level(KRVString(tmp / "w.lvl"), false, false);
    level.set_string_value("Name", KRVString("Walk"));
    for (const char* d : {"1.drw", "2.drw", "3.drw"}) {
        level.add_reference("Drawings", file_at(tmp / ("w.lvl/" + std::string(d))));
    }
    level.set_reference_list_value("Palettes", KRVFileReferenceList());
    level.set_string_value("Format", KRVString("1"));
    ASSERT_TRUE(level.save_kvd());
    const std::string good = read_text_file(tmp / "w.lvl/kvd");
    // One document reads all the texts in turn. The exact messages expected below hold only if
    // each read starts afresh, with no entries or damage left from the one before.
    KRVFile probe;
    probe.read_kvd_text(good, "good");
    EXPECT_EQ(probe.inq_text_damage(), "");
    EXPECT_EQ(probe.inq_reference_list_value("Drawings")->inq_size(), 3u);

    // Cut at every line end: each is damage, never a shorter document.
    for (std::size_t at = good.find('\n'); at + 1 < good.size(); at = good.find('\n', at + 1)) {
        const std::string cut = good.substr(0, at + 1);
        ::testing::internal::CaptureStderr();
        probe.read_kvd_text(cut, "cut");
        ::testing::internal::GetCapturedStderr();
        EXPECT_NE(probe.inq_text_damage(), "") << "cut after:\n" << cut;
    }
    // Swaps the first occurrence of a piece in a fresh copy of the good text. The piece must be
    // present: if find fails, replace throws out_of_range.
    auto replaced = [&](const std::string& from, const std::string& to) {
        std::string text = good;
        text.replace(text.find(from), from.size(), to);
        return text;
    };
    const std::string second = "ref\t0\tDrawings\t2.drw\n";
    // The message depends on how the line was hurt. "rgf" is an unknown kind, so the entry is
    // simply missing and the count says 2 of 3; "ref" with the number "x" is still an entry line
    // and is named as damaged. When both a list's end and the final end are gone, the list is
    // reported.
    const struct {
        const char* what;
        std::string text;
        const char* damage;
    } cases[] = {
        {"an entry line gone", replaced(second, ""),
         "its list \"Drawings\" holds 2 of the 3 entries it had"},
        {"an entry line's kind flipped", replaced(second, "rgf\t0\tDrawings\t2.drw\n"),
         "its list \"Drawings\" holds 2 of the 3 entries it had"},
        {"an entry line's number flipped", replaced(second, "ref\tx\tDrawings\t2.drw\n"),
         "a reference line of list \"Drawings\" is damaged"},
        {"the last list cut before its end", good.substr(0, good.find("end\tPalettes")),
         "its list \"Palettes\" has no end line (it is cut short)"},
        {"the end line gone", good.substr(0, good.rfind("end\n")),
         "it has no end line (it is cut short)"},
    };
    for (const auto& c : cases) {
        ::testing::internal::CaptureStderr();
        probe.read_kvd_text(c.text, "damaged");
        ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(probe.inq_text_damage(), c.damage) << c.what;
    }

    // The first revision: no end lines, nothing to check; a save upgrades.
    const std::string first =
        "celvan-kvd\t1\nstring\tName\tWalk\nlist\tDrawings\nref\t0\tDrawings\t1.drw\n"
        "ref\t0\tDrawings\t2.drw\nlist\tPalettes\n";
    write_text_file(tmp / "w.lvl/kvd", first);
    KRVFile old(KRVString(tmp / "w.lvl"), false, true);
    EXPECT_EQ(old.inq_text_damage(), "");
    EXPECT_EQ(targets(*old.inq_reference_list_value("Drawings")),
              (std::vector<std::string>{tmp / "w.lvl/1.drw#0", tmp / "w.lvl/2.drw#0"}));
    ASSERT_TRUE(old.save_kvd());
    // The save adds the missing ends with counts taken from what was read: 2 for Drawings and 0
    // for the empty Palettes.
    EXPECT_EQ(read_text_file(tmp / "w.lvl/kvd"),
              "celvan-kvd\t2\nstring\tName\tWalk\nlist\tDrawings\nref\t0\tDrawings\t1.drw\n"
              "ref\t0\tDrawings\t2.drw\nend\tDrawings\t2\nlist\tPalettes\nend\tPalettes\t0\n"
              "end\n");
    // A file of this revision that an older version rewrote: our end lines
    // stand stale at its top; they are dropped, not checked nor written.
    const std::string rewritten =
        "celvan-kvd\t1\nend\tDrawings\t3\nend\nstring\tName\tWalk\nlist\tDrawings\n"
        "ref\t0\tDrawings\t1.drw\n";
    write_text_file(tmp / "w.lvl/kvd", rewritten);
    KRVFile again(KRVString(tmp / "w.lvl"), false, true);
    // The stale line claims 3 entries while the list has 1. Under a revision 1 header that is no
    // damage, because the counts are not compared.
    EXPECT_EQ(again.inq_text_damage(), "");
    EXPECT_EQ(again.inq_reference_list_value("Drawings")->inq_size(), 1u);
    // Old end lines are an exception to keeping lines that have no place: if they were carried
    // over like unknown ones, they would stand at the top of a revision 2 text, where end lines
    // count.
    EXPECT_EQ(again.inq_kvd_text(),
              "celvan-kvd\t2\nstring\tName\tWalk\nlist\tDrawings\n"
              "ref\t0\tDrawings\t1.drw\nend\tDrawings\t1\nend\n");
}

// A text of a newer revision is read as far as it is understood, and never
// written back: under this version's header its lines would stand where
// neither version reads them whole. Every flip of one bit of the revision
// digit either names a newer revision (refused, the file left as it was) or
// reads the lists whole, and its save reads back whole.
TEST(Kvd, ANewerRevisionIsNeverWrittenBackAndNoSaveSpoilsAReadableText) {
    ScratchFolder tmp;
    KRVFile level(KRVString(tmp / "w.lvl"), false, false);
    level.set_string_value("Name", KRVString("Walk"));
    for (const char* d : {"1.drw", "2.drw", "3.drw"}) {
        level.add_reference("Drawings", file_at(tmp / ("w.lvl/" + std::string(d))));
    }
    level.set_reference_list_value("Palettes", KRVFileReferenceList());
    ASSERT_TRUE(level.save_kvd());
    const std::string good = read_text_file(tmp / "w.lvl/kvd");
    const std::vector<std::string> drawings = targets(*level.inq_reference_list_value("Drawings"));
    // Guards the fixed offsets used below: ten letters and signs, a tab, the digit at index 11 and
    // a newline make 13 bytes.
    ASSERT_EQ(good.compare(0, 13, "celvan-kvd\t2\n"), 0);

    struct Case {
        std::string what;
        std::string text;
    };
    std::vector<Case> cases;
    // The digit '2' is 0x32. Flipping bit 0 gives '3' and bit 2 gives '6', both newer than this
    // version; bit 1 gives '0', and the other five give bytes that are not digits, which must
    // still read as a usable text.
    for (int bit = 0; bit < 8; ++bit) {
        std::string flipped = good;
        flipped[11] = static_cast<char>(flipped[11] ^ (1 << bit));
        cases.push_back({"revision digit, bit " + std::to_string(bit) + " flipped", flipped});
    }
    // A later version's file: its own kind of line inside a list, and
    // every cut of it at a line end.
    std::string newer = good;
    newer.replace(0, 13, "celvan-kvd\t3\n");
    // Placed just before the end line, the unknown line falls inside the Drawings list, after its
    // third entry.
    newer.insert(newer.find("end\tDrawings"), "mark\t0\tDrawings\tkey\n");
    cases.push_back({"a newer version's file", newer});
    // Even the shortest cut keeps the whole header, so each one still names revision 3 and must be
    // refused, however little follows.
    for (std::size_t at = newer.find('\n'); at + 1 < newer.size(); at = newer.find('\n', at + 1)) {
        cases.push_back({"a newer version's file cut at byte " + std::to_string(at + 1),
                         newer.substr(0, at + 1)});
    }
    int refused = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        write_text_file(tmp / "w.lvl/kvd", c.text);
        // A new one for each case, so that the single message expected after a refusal can only
        // come from this save.
        KRVScriptedUIServices ui;
        ::testing::internal::CaptureStderr();
        KRVFile doc(KRVString(tmp / "w.lvl"), false, true);
        const std::string warnings = ::testing::internal::GetCapturedStderr();
        // Changes the document before the save, so an unchanged file afterwards means the write
        // was refused, not that there was nothing new to write.
        doc.set_string_value("Name", KRVString("Walk 2"));
        if (doc.inq_revision_read() > KRVFile::current_revision) {
            ++refused;
            EXPECT_NE(warnings.find("written by a newer version"), std::string::npos) << warnings;
            EXPECT_FALSE(doc.save_kvd());
            ASSERT_EQ(ui.inq_questions().size(), 1u);
            EXPECT_EQ(ui.inq_questions()[0].title.str(), "Save Failed");
            EXPECT_EQ(ui.inq_questions()[0].message.str(),
                      "Cannot save " + tmp / "w.lvl/kvd" +
                          ": it was written by a newer version of the program (\"celvan-kvd\" "
                          "revision " +
                          std::to_string(doc.inq_revision_read()) +
                          "), and saving it here would spoil what only that version "
                          "understands.");
            EXPECT_EQ(read_text_file(tmp / "w.lvl/kvd"), c.text);
            continue;
        }
        ASSERT_TRUE(doc.save_kvd());
        // Reads the saved file again instead of trusting the document in memory: the header must
        // be back at the current revision, with the three drawings and the empty Palettes list
        // intact.
        KRVFile again(KRVString(tmp / "w.lvl"), false, true);
        EXPECT_EQ(again.inq_revision_read(), KRVFile::current_revision);
        EXPECT_EQ(again.inq_text_damage(), "");
        EXPECT_EQ(again.inq_string_value("Name"), "Walk 2");
        ASSERT_NE(again.inq_reference_list_value("Drawings"), nullptr);
        EXPECT_EQ(targets(*again.inq_reference_list_value("Drawings")), drawings);
        EXPECT_NE(again.inq_reference_list_value("Palettes"), nullptr);
    }
    // "3" and "6": the two flips that name a later revision.
    EXPECT_EQ(refused, 2 + static_cast<int>(cases.size()) - 8);
}

TEST(Kvd, ValuesCanBeReplacedRemovedAndCopied) {
    KRVFile doc = file_at("/s/m.crm");
    doc.set_string_value("Name", KRVString("Model"));
    doc.add_reference("SystemPalettes", file_at("/s/m.crm/syspal.pal"));
    // Taken before the changes that follow, so the checks on it further down show that a copy has
    // its own values: neither the replaced Name nor the removed list reaches it.
    KRVFile copy(doc);
    // A string key can become a list and back.
    doc.add_reference("Name", file_at("/x"));
    EXPECT_TRUE(doc.inq_string_value("Name").is_null());
    EXPECT_NE(doc.inq_reference_list_value("Name"), nullptr);
    EXPECT_TRUE(doc.remove_value("SystemPalettes"));
    EXPECT_FALSE(doc.remove_value("SystemPalettes"));

    EXPECT_EQ(copy.inq_string_value("Name"), "Model");
    auto list = copy.inq_reference_list_value("SystemPalettes");
    ASSERT_NE(list, nullptr);
    list->clear();  // the caller's copy; the document's list is untouched
    EXPECT_EQ(copy.inq_reference_list_value("SystemPalettes")->inq_size(), 1u);
}

TEST(Kvd, ReferenceListsInsertRemoveAndCompareByTargetFile) {
    ScratchFolder tmp;
    fs::create_directories(tmp / "pal");
    fs::create_directory_symlink(tmp / "pal", tmp / "pal_link");
    KRVFile doc = file_at(tmp / "m.crm");
    auto ref = [&](const std::string& path, int value) {
        KRVFileReference r(doc, file_at(path), KRVString("Palettes"));
        r.set_int_value(value);
        return r;
    };
    KRVFileReferenceList list;
    list.add(ref("/p/b.pal", 1));
    // Position -1 appends, other negative positions insert at the front, and one past the end is
    // taken as the end. The list grows as b, then b d, then a b d, then a b c d; 99 puts e last
    // and -7 puts "first" at the front.
    list.add(ref("/p/d.pal", 3), -1);
    list.add(ref("/p/a.pal", 0), 0);
    list.add(ref("/p/c.pal", 2), 2);
    list.add(ref("/p/e.pal", 4), 99);
    list.add(ref("/p/first.pal", 9), -7);
    EXPECT_EQ(targets(list), (std::vector<std::string>{"/p/first.pal#9", "/p/a.pal#0", "/p/b.pal#1",
                                                       "/p/c.pal#2", "/p/d.pal#3", "/p/e.pal#4"}));
    // Entries are found by their tidied target path, so the extra "./" does not matter. Six
    // entries less this one and the one at index 0 leave the four counted below.
    EXPECT_TRUE(list.remove(file_at("/p/./c.pal")));
    EXPECT_FALSE(list.remove(file_at("/p/zzz.pal")));
    EXPECT_TRUE(list.remove_at(0));
    EXPECT_FALSE(list.remove_at(10));
    EXPECT_EQ(list.inq_size(), 4u);

    // Same target through a symbolic link: the same file, so equal.
    KRVFileReferenceList a;
    KRVFileReferenceList b;
    a.add(ref(tmp / "pal/x.pal", 1));
    // The number differs as well, 7 against 1, and the lists still compare equal: only the target
    // files count, not what the references carry.
    b.add(ref(tmp / "pal_link/x.pal", 7));
    EXPECT_TRUE(a == b);
    EXPECT_TRUE(a.includes(file_at(tmp / "pal_link/x.pal")));
    b.add(ref(tmp / "pal/y.pal", 0));
    EXPECT_TRUE(a != b);
    EXPECT_TRUE(b.remove(file_at(tmp / "pal_link/y.pal")));
    EXPECT_TRUE(a == b);
}

TEST(Kvd, FileSetsHoldEachFileOnceInTheOrderAdded) {
    ScratchFolder tmp;
    KRVFile scene = file_at(tmp / "sc.scene");
    KRVFileReferenceList levels;
    levels.add(KRVFileReference(scene, file_at("/l/b.lvl"), KRVString("Levels")));
    levels.add(KRVFileReference(scene, file_at("/l/a.lvl"), KRVString("Levels")));
    levels.add(KRVFileReference(scene, file_at("/l/x/../b.lvl"), KRVString("Levels")));

    KRVFileSet set;
    EXPECT_EQ(set.inq_first(), nullptr);
    // Three references name two files, since "/l/x/../b.lvl" tidies to "/l/b.lvl". The result is
    // the number of files newly added, not the length of the list.
    EXPECT_EQ(set.add_references(levels), 2);
    EXPECT_FALSE(set.add(file_at("/l/a.lvl")));
    // A null file is refused just as a duplicate is, so the size stays at 2.
    EXPECT_FALSE(set.add(KRVFile()));
    ASSERT_EQ(set.inq_size(), 2u);
    EXPECT_EQ(set.inq_first()->inq_local_path(), "/l/b.lvl");
    EXPECT_TRUE(set.remove(file_at("/l/b.lvl")));
    EXPECT_FALSE(set.remove(file_at("/l/b.lvl")));
    // Removing the first file moves the next one up, in the order they were added.
    EXPECT_EQ(set.inq_first()->inq_local_path(), "/l/a.lvl");
    EXPECT_TRUE(set.contains(file_at("/l/a.lvl")));
}
