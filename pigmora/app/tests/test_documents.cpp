// Pigmora's documents: the undoable dirty state and list flags, tying the
// parts to the document and letting them go, closing a document for
// stylists and others, and browser titles.

#include <gtest/gtest.h>

#include <QApplication>
#include <memory>
#include <string>
#include <vector>

#include "pigmora/app/ModelFns.h"
#include "pigmora/app/PGBrowserWindow_PBC.h"
#include "pigmora/app/PGDoc.h"
#include "pigmora/app/PGDocumentFns.h"
#include "pigmora/app/tests/AppTestFixtures.h"
#include "platform/drawstore/ztstore/DrawingList.h"
#include "platform/drawstore/ztstore/GroupedPaletteList.h"
#include "platform/drawstore/ztstore/LCol2VisAtt.h"
#include "platform/drawstore/ztstore/PalTemplatesUsed.h"
#include "platform/drawstore/ztstore/SysPalPalette.h"
#include "platform/drawstore/ztstore/SysPalTemplate.h"
#include "platform/drawstore/ztstore/tests/PaletteFixtures.h"
#include "platform/krvlib/ChangeMngr.h"
#include "platform/krvlib/KRVFile.h"
#include "platform/krvlib/KRVFileReference.h"
#include "platform/krvlib/KRVFileReferenceList.h"
#include "tests/fixtures/ScratchFolder.h"

namespace {

using app_fixtures::ensure_qt;

// Wraps a file path and the undo manager in a document whose other parts are all null, so only the
// file and the dirty flags matter. Nothing has to exist at the path, since the file is neither
// read nor written here. The caller takes charge of the returned pointer.
PGDoc* doc_at(ChangeMngr* undo, const std::string& path) {
    return new PGDoc(undo, new KRVFile(KRVString(path.c_str()), false, false), nullptr, nullptr,
                     nullptr, nullptr, nullptr, nullptr);
}

}  // namespace

TEST(Documents, ListFlagsMarkDirtyOnceAndUndoBringsTheStateBack) {
    ScratchFolder scratch;
    ChangeMngr undo(10);
    std::unique_ptr<PGDoc> doc(doc_at(&undo, scratch.path() + "/a.lvl"));
    doc->set_drawings_reflist_dirty(true);
    doc->set_drawings_reflist_dirty(true);
    EXPECT_TRUE(doc->inq_dirty());
    EXPECT_TRUE(undo.end_update("Add Drawings"));
    // Clearing a flag leaves the document dirty.
    doc->set_drawings_reflist_dirty(false);
    EXPECT_TRUE(doc->inq_dirty());
    doc->set_palettes_reflist_dirty(true);
    // One save must leave three things unset: the dirty state, the drawings flag and the palettes
    // flag, the last raised just before so that its reset can be seen.
    ASSERT_TRUE(doc->save());
    EXPECT_FALSE(doc->inq_dirty());
    EXPECT_FALSE(doc->inq_drawings_reflist_dirty());
    EXPECT_FALSE(doc->inq_palettes_reflist_dirty());
    // Undoing the edit after the save leaves memory unlike the disk: dirty
    // again, and so is redoing it.
    EXPECT_TRUE(undo.undo());
    EXPECT_TRUE(doc->inq_dirty());
    EXPECT_TRUE(undo.redo());
    EXPECT_TRUE(doc->inq_dirty());
    // Without a save in between, undo brings back the clean state of before
    // the edit.
    ASSERT_TRUE(doc->save());
    // The order is now save, edit, undo instead of edit, save, undo, so going back ends at the
    // state that matches the disk and the document is clean.
    doc->set_drawings_reflist_dirty(true);
    EXPECT_TRUE(undo.end_update("Remove Drawing"));
    EXPECT_TRUE(doc->inq_dirty());
    EXPECT_TRUE(undo.undo());
    EXPECT_FALSE(doc->inq_dirty());
}

TEST(Documents, SaveWithoutFlagsLeavesTheListKeysAlone) {
    ScratchFolder scratch;
    const std::string path = scratch.path() + "/b.lvl";
    {
        // The file is written in its own block, so this object is gone before the document opens
        // the same path and has to get the list from disk.
        KRVFile file{KRVString(path.c_str())};
        file.set_string_value("Name", "B");
        KRVFileReferenceList drawings;
        // One entry is enough to tell a list left alone (size 1) from one overwritten by the
        // document's empty list (size 0). The drawing it names is only referred to, never created.
        drawings.add(
            KRVFileReference(file, KRVFile(KRVString((path + "/1.drw").c_str())), "Drawings"));
        file.set_reference_list_value("Drawings", drawings);
        ASSERT_TRUE(file.save_kvd());
    }
    ChangeMngr undo(10);
    std::unique_ptr<PGDoc> doc(doc_at(&undo, path));
    ASSERT_TRUE(doc->inq_file()->read_kvd());
    // The document's own list is empty; without the flag it is not written.
    doc->set_dirty(true);
    ASSERT_TRUE(doc->save());
    EXPECT_EQ(KRVFile(KRVString(path.c_str())).inq_reference_list_value("Drawings")->inq_size(),
              1u);
    doc->set_drawings_reflist_dirty(true);
    ASSERT_TRUE(doc->save());
    EXPECT_EQ(KRVFile(KRVString(path.c_str())).inq_reference_list_value("Drawings")->inq_size(),
              0u);
}

// A level opens no palettes of its own, but the model palettes it shows are
// edited in its palette window and written by its save: they are its parts
// as much as a model's own palettes are.
TEST(Documents, PartsAreTiedToTheDocumentWithOrWithoutOpenedPalettes) {
    ChangeMngr undo(10);
    MemoryModel model = make_model({{1, "Skin", true, true, kRed}});
    for (bool with_palettes : {false, true}) {
        auto* used = new PalTemplatesUsed();
        used->add(model.tmpl.get());
        auto* groups = new GroupedPaletteList();
        groups->add(model.palette.get(), "coat");
        auto* opened = new KRVFileReferenceList();
        if (with_palettes) {
            opened->add(KRVFileReference(KRVFile(KRVString("/m.crm")),
                                         KRVFile(KRVString("/m.crm/p.pal")), "Palettes"));
        }
        std::unique_ptr<PGDoc> doc(
            new PGDoc(&undo, nullptr, nullptr, opened, nullptr, groups, used, nullptr));
        adopt_document_parts(doc.get());
        model.palette->set_dirty(true);
        EXPECT_TRUE(doc->inq_dirty()) << with_palettes;
        // Both flags are put back without informing anyone, the part's first and then the
        // document's, so that the grid check below starts from a clean document and cannot pass on
        // the palette's account.
        model.palette->set_dirty_no_inform(false);
        doc->set_dirty_no_inform(false);
        // The grid was never handed to the document; only the model's template and palette were.
        // Adopting the parts therefore has to reach the grid through one of those.
        model.grid->set_dirty(true);
        EXPECT_TRUE(doc->inq_dirty()) << with_palettes;
        model.grid->set_dirty_no_inform(false);
        doc->set_dirty_no_inform(false);
        // The parts belong to the model and outlive this pass's document, so the tie is cut before
        // the document is destroyed. From here on a change to a part must leave the document
        // clean.
        release_document_parts(doc.get());
        model.palette->set_dirty(true);
        model.tmpl->set_dirty(true);
        EXPECT_FALSE(doc->inq_dirty()) << with_palettes;
        model.palette->set_dirty_no_inform(false);
        model.tmpl->set_dirty_no_inform(false);
        groups->clear();
    }
}

TEST(Documents, ClosingDeletesTheSystemPaletteOnlyWhenTheStoreDoesNotShareIt) {
    // A system palette that counts its deletion.
    static int deleted;
    // The counter is static because a local class may not use an ordinary local variable of the
    // function around it.
    class CountedPalette : public PalPalette {
      public:
        explicit CountedPalette(const PalPalette& other) : PalPalette(other) {}
        ~CountedPalette() override { ++deleted; }
    };
    ScratchFolder scratch;
    std::unique_ptr<PalPalette> made = SysPalPalette::make_system_palette(nullptr, true);
    struct Case {
        bool stylist;
        bool shared;
    };
    for (const Case& c :
         std::vector<Case>{{true, true}, {false, true}, {true, false}, {false, false}}) {
        deleted = 0;
        ChangeMngr undo(10);
        auto* sys = new CountedPalette(*made);
        if (c.shared) {
            sys->set_file(
                KRVFile(KRVString((scratch.path() + "/syspal.pal").c_str()), false, false));
            ASSERT_TRUE(PalPalette::add_palette(sys));
        }
        auto* used = new PalTemplatesUsed();
        used->add(SysPalTemplate::inq_syspal_template(nullptr));
        auto* map = new LCol2VisAtt(used, false);
        // destroy_document is given no palette, and this document has no palettes either, so the
        // map is what leads it to this one.
        ASSERT_TRUE(map->set_palette(sys));
        PGDoc* doc = new PGDoc(&undo, nullptr, nullptr, nullptr, nullptr, nullptr, used, nullptr);
        destroy_document(doc, map, c.stylist);
        // The stylist flag must make no difference: a palette in the store survives with a count
        // of 0, one outside it is deleted exactly once, and a count of 2 would mean a double
        // deletion.
        EXPECT_EQ(deleted, c.shared ? 0 : 1) << c.stylist << c.shared;
        if (c.shared) {
            // Still the store's, until its last reference goes.
            EXPECT_TRUE(PalPalette::inq_is_shared(sys));
            PalPalette::release_palette(sys);
            EXPECT_EQ(deleted, 1);
        }
    }
}

TEST(Documents, KindsAndTitles) {
    ensure_qt();
    struct Case {
        const char* path;
        bool model;
    };
    // Of these, only the lower-case .crm ending counts: the upper-case one and a name that is just
    // crm without the dot are both refused.
    for (const Case& c : std::vector<Case>{{"/a/coat.crm", true},
                                           {"/a/scene.lvl", false},
                                           {"/a/noext", false},
                                           {"/a/x.CRM", false},
                                           {"/a/crm", false}}) {
        EXPECT_EQ(is_model_path(c.path), c.model) << c.path;
    }
    ChangeMngr undo(10);
    PGDoc* doc = doc_at(&undo, "/work/maria smith.crm");
    doc->inq_file()->set_string_value("Name", "big_coa");
    PGBrowserWindow_PBC* window =
        ModelFns::get_window(doc, nullptr, nullptr, 1, 1, false, false, false, false);
    // The path ends in .crm in both calls, yet the title says Model for true and Level for false,
    // so the word follows the argument and not the path.
    set_browser_title(window, true);
    EXPECT_EQ(window->inq_title(),
              KRVString("big_coa (maria smith.crm) Model - /work/maria smith.crm"));
    set_browser_title(window, false);
    EXPECT_EQ(window->inq_title(),
              KRVString("big_coa (maria smith.crm) Level - /work/maria smith.crm"));
    delete window;
}
