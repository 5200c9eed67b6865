// Saving a document's palette list: only the palette files the stored list
// named and the open list no longer holds go, compared as files on disk,
// only ".pal" files inside the model's folder, and only once the new
// key-value file is on disk; a failed write answers false and keeps
// everything.

#include <gtest/gtest.h>

#include <QApplication>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "pigmora/app/PGDoc.h"
#include "pigmora/app/tests/AppTestFixtures.h"
#include "platform/krvlib/ChangeMngr.h"
#include "platform/krvlib/KRVFile.h"
#include "platform/krvlib/KRVFileReference.h"
#include "platform/krvlib/KRVFileReferenceList.h"
#include "platform/krvlib/KRVScriptedUIServices.h"
#include "tests/fixtures/ScratchFolder.h"

namespace fs = std::filesystem;

namespace {

using app_fixtures::ensure_qt;

KRVFile file_at_document_save(const fs::path& p) {
    return KRVFile(KRVString(p.c_str()), false, false);
}

// A model folder whose stored "Palettes" names every path of stored, each
// written as a small file.
struct Model {
    fs::path folder;
    std::unique_ptr<PGDoc> doc;

    Model(const fs::path& root, const std::vector<fs::path>& stored,
          const std::vector<fs::path>& open, ChangeMngr* undo) {
        folder = root / "m.crm";
        fs::create_directories(folder);
        KRVFile file = file_at_document_save(folder);
        file.set_string_value("Name", "m");
        file.set_reference_list_value("Drawings", KRVFileReferenceList());
        KRVFileReferenceList list;
        for (const fs::path& p : stored) {
            fs::create_directories(p.parent_path());
            std::ofstream(p) << "palette";
            list.add(KRVFileReference(file, file_at_document_save(p), "Palettes"));
        }
        file.set_reference_list_value("Palettes", list);
        EXPECT_TRUE(file.save_kvd());
        auto* opened = new KRVFileReferenceList();
        for (const fs::path& p : open) {
            opened->add(KRVFileReference(file, file_at_document_save(p), "Palettes"));
        }
        auto* own = new KRVFile(KRVString(folder.c_str()), false, true);
        doc =
            std::make_unique<PGDoc>(undo, own, nullptr, opened, nullptr, nullptr, nullptr, nullptr);
    }
};

class DocumentSave : public ::testing::Test {
  protected:
    void SetUp() override { ensure_qt(); }
    ScratchFolder scratch;
    ChangeMngr undo{10};
};

}  // namespace

TEST_F(DocumentSave, OnlyDroppedPalettesInsideTheModelGoAfterTheWrite) {
    const fs::path root(scratch.path());
    const fs::path m = root / "m.crm";
    const fs::path dropped = m / "a.pal";
    const fs::path kept = m / "b.pal";
    const fs::path respelled = m / "c.pal";
    const fs::path outside = root / "outside.pal";
    const fs::path not_a_palette = m / "notes.txt";
    // The open list spells c.pal another way; outside.pal and notes.txt
    // are dropped from it but are not the model's palettes to delete.
    Model model(root, {dropped, kept, respelled, outside, not_a_palette},
                {kept, m / "sub" / ".." / "c.pal"}, &undo);
    fs::create_directories(m / "sub");
    model.doc->set_palettes_reflist_dirty(true);
    ASSERT_TRUE(model.doc->save());
    struct Case {
        fs::path path;
        bool exists;
    };
    for (const Case& c : std::vector<Case>{{dropped, false},
                                           {kept, true},
                                           {respelled, true},
                                           {outside, true},
                                           {not_a_palette, true}}) {
        EXPECT_EQ(fs::exists(c.path), c.exists) << c.path;
    }
    EXPECT_FALSE(model.doc->inq_dirty());
    EXPECT_EQ(KRVFile(KRVString(m.c_str())).inq_reference_list_value("Palettes")->inq_size(), 2u);
}

TEST_F(DocumentSave, AFailedWriteAnswersFalseStaysDirtyAndDeletesNothing) {
    const fs::path root(scratch.path());
    const fs::path m = root / "m.crm";
    const fs::path dropped = m / "a.pal";
    Model model(root, {dropped, m / "b.pal"}, {m / "b.pal"}, &undo);
    model.doc->set_palettes_reflist_dirty(true);
    // The key-value file cannot be replaced by a folder in its place.
    fs::remove(m / "kvd");
    fs::create_directories(m / "kvd" / "blocked");
    KRVScriptedUIServices ui;
    ui.queue_alert_answer(1);
    EXPECT_FALSE(model.doc->save());
    EXPECT_TRUE(model.doc->inq_dirty());
    EXPECT_TRUE(model.doc->inq_palettes_reflist_dirty());
    EXPECT_TRUE(fs::exists(dropped));
    // Once it can be written, the same save goes through.
    fs::remove_all(m / "kvd");
    EXPECT_TRUE(model.doc->save());
    EXPECT_FALSE(fs::exists(dropped));
}

// Folvane scans a drawing into a level that Pigmora has open; Pigmora's next
// save, whether its own drawing list changed or not, keeps the scan listed.
TEST_F(DocumentSave, AScanAddedByAnotherProgramSurvivesASaveOfTheLevelOpenedBefore) {
    for (const bool list_edited : {false, true}) {
        ScratchFolder tmp;
        const fs::path level = fs::path(tmp.path()) / "walk.lvl";
        fs::create_directories(level / "1.drw");
        {
            KRVFile file = file_at_document_save(level);
            file.set_string_value("Name", "walk");
            file.add_reference("Drawings", file_at_document_save(level / "1.drw"));
            ASSERT_TRUE(file.save_kvd());
        }
        auto* own = new KRVFile(KRVString(level.c_str()), false, true);
        auto* opened = own->inq_reference_list_value("Drawings").release();
        PGDoc doc(&undo, own, opened, nullptr, nullptr, nullptr, nullptr, nullptr);
        {
            // The other program adds its scan and saves the level.
            KRVFile other(KRVString(level.c_str()), false, true);
            other.add_reference("Drawings", file_at_document_save(level / "2.drw"));
            ASSERT_TRUE(other.save_kvd());
        }
        if (list_edited) {
            doc.set_drawings_reflist_dirty(true);
        } else {
            doc.set_dirty(true);
        }
        KRVString why;
        ASSERT_TRUE(doc.save(&why)) << why;
        auto listed = KRVFile(KRVString(level.c_str())).inq_reference_list_value("Drawings");
        ASSERT_TRUE(listed);
        EXPECT_EQ(listed->inq_size(), 2u) << "list edited " << list_edited;
        EXPECT_TRUE(listed->includes(file_at_document_save(level / "2.drw")))
            << "list edited " << list_edited;
    }
}

// Another program lists a palette in a model this one has open: no save of
// this one drops it from the list or deletes its file, whether this one's
// palette list changed or not, while a palette removed here still goes.
TEST_F(DocumentSave, APaletteAnotherProgramListedSurvivesEverySaveOfTheModelOpenedBefore) {
    const struct {
        const char* name;
        bool remove_a;  // this program removes a.pal
    } cases[] = {{"list unchanged here", false}, {"a palette removed here", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchFolder tmp;
        const fs::path root(tmp.path());
        const fs::path m = root / "m.crm";
        Model model(root, {m / "a.pal"},
                    c.remove_a ? std::vector<fs::path>{} : std::vector{m / "a.pal"}, &undo);
        {
            // The other program adds b.pal and saves the model.
            std::ofstream(m / "b.pal") << "palette";
            KRVFile other(KRVString(m.c_str()), false, true);
            other.add_reference("Palettes", file_at_document_save(m / "b.pal"));
            ASSERT_TRUE(other.save_kvd());
        }
        for (int save = 0; save < 2; ++save) {
            if (c.remove_a) {
                model.doc->set_palettes_reflist_dirty(true);
            } else {
                model.doc->set_dirty(true);
            }
            KRVString why;
            ASSERT_TRUE(model.doc->save(&why)) << why;
            auto listed = KRVFile(KRVString(m.c_str())).inq_reference_list_value("Palettes");
            ASSERT_TRUE(listed);
            EXPECT_TRUE(listed->includes(file_at_document_save(m / "b.pal"))) << "save " << save;
            EXPECT_EQ(listed->includes(file_at_document_save(m / "a.pal")), !c.remove_a)
                << "save " << save;
            EXPECT_TRUE(fs::exists(m / "b.pal")) << "save " << save;
            EXPECT_EQ(fs::exists(m / "a.pal"), !c.remove_a) << "save " << save;
            model.doc->set_palettes_reflist_dirty(true);  // a later edit of the list here
        }
    }
}
