// The drawing store: load references and borrows, header-only loads, the
// cache limit, missing placeholders and the drawing functions.
#include <gtest/gtest.h>

#include <string>

#include "platform/drawstore/ztstore/Drawing.h"
#include "platform/drawstore/ztstore/DrawingProvider.h"
#include "platform/drawstore/ztstore/FolderDrawingLoader.h"
#include "platform/drawstore/ztstore/RefDrawing.h"
#include "platform/drawstore/ztstore/tests/StoreFixtures.h"
#include "platform/krvlib/KRVFile.h"

using namespace store_fixtures;

namespace {

// The tests use the fixture's temporary folder dir and its counting loader. A test that needs real
// reading and writing swaps that loader out with set_loader(nullptr).
class Provider : public StoreTest {};

TEST_F(Provider, LoadReferencesAndBorrowsAreCountedApart) {
    const KRVFile f = write_drawing(dir / "a.drw", "A");
    const int id = DrawingProvider::get_drawing(f, true);
    ASSERT_GE(id, 0);
    // The second get returns the same id and raises the load count to 2, while the loader has run
    // once.
    EXPECT_EQ(DrawingProvider::get_drawing(f, true), id);
    EXPECT_EQ(DrawingProvider::inq_load_count(id), 2);
    EXPECT_EQ(loader.loads, 1) << "a second get shares the loaded drawing";

    Drawing* d = DrawingProvider::lock(id);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->inq_name(), "A");
    EXPECT_EQ(DrawingProvider::inq_borrow_count(id), 1);
    // The two releases match the two gets and take the load count to 0. One borrow is still open,
    // and it alone must keep the drawing loaded.
    DrawingProvider::release_drawing(f);
    DrawingProvider::release_drawing(f);
    // Still lent: it stays until the borrow ends.
    EXPECT_TRUE(DrawingProvider::inq_is_loaded(id));
    // A lent drawing can be lent again even with no load reference left. Borrows are now 2, so the
    // first unlock leaves 1 and the second ends the last hold and unloads the drawing. After that
    // the same id lends null.
    EXPECT_EQ(DrawingProvider::lock(id), d);
    DrawingProvider::unlock(id);
    DrawingProvider::unlock(id);
    EXPECT_FALSE(DrawingProvider::inq_is_loaded(id));
    EXPECT_EQ(DrawingProvider::lock(id), nullptr);
}

TEST_F(Provider, GetTwiceReleaseTwiceUnloads) {
    const KRVFile f = write_drawing(dir / "a.drw", "A");
    const int id = DrawingProvider::get_drawing(f, true);
    // A header-only get counts as a full reference although the drawing is already loaded, so the
    // count goes 1, 2, then 1 and 0 through the releases.
    DrawingProvider::get_drawing(f, false);
    DrawingProvider::release_drawing(f);
    EXPECT_TRUE(DrawingProvider::inq_is_loaded(id));
    DrawingProvider::release_drawing(f);
    EXPECT_FALSE(DrawingProvider::inq_is_loaded(id));
    EXPECT_EQ(DrawingProvider::inq_num_drawings(), 0);
}

TEST_F(Provider, TwoSpellingsOfOneFolderGiveOneDrawing) {
    const KRVFile f = write_drawing(dir / "lvl" / "1.drw", "A");
    // This path runs through lvl, back up and into lvl again, so the text differs while the folder
    // is the same. The store has to match on the folder, or one drawing would be loaded twice and
    // edited in two copies.
    const KRVFile other = file_at(dir / "lvl" / ".." / "lvl" / "1.drw");
    const int id = DrawingProvider::get_drawing(f, true);
    EXPECT_EQ(DrawingProvider::get_drawing(other, true), id);
    // A release under either spelling counts against the one shared drawing: 2, 1, 0.
    DrawingProvider::release_drawing(other);
    DrawingProvider::release_drawing(f);
    EXPECT_FALSE(DrawingProvider::inq_is_loaded(id));
}

TEST_F(Provider, UnknownIdsLendNothingAndCountNothing) {
    // Callers may pass on the -1 of a failed get without checking it first: lock answers null and
    // unlock does nothing. An id that was not handed out, such as 987654, is treated the same way.
    EXPECT_EQ(DrawingProvider::lock(-1), nullptr);
    DrawingProvider::unlock(-1);  // after a failed lock: nothing, no report
    EXPECT_EQ(DrawingProvider::lock(987654), nullptr);
    DrawingProvider::unlock(987654);
    // A null file yields -1 and leaves no entry behind, which the count of 0 on the next line
    // confirms.
    EXPECT_EQ(DrawingProvider::get_drawing(KRVFile(), true), -1);
    EXPECT_EQ(DrawingProvider::inq_num_drawings(), 0);
}

TEST_F(Provider, MisusedCountsAreReportedWithTheDrawing) {
    const KRVFile f = write_drawing(dir / "a.drw", "A");
    const int id = DrawingProvider::get_drawing(f, true);

    // Reports go to stderr, so each misuse is wrapped in its own capture and checked for the text
    // that identifies the drawing.
    testing::internal::CaptureStderr();
    DrawingProvider::unlock(id);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("unlock of drawing " + std::to_string(id) + " without a lock"),
              std::string::npos)
        << err;
    // The surplus unlock must leave the count at 0. A count of -1 would make the next real borrow
    // look like none, and the drawing could go while it is lent.
    EXPECT_EQ(DrawingProvider::inq_borrow_count(id), 0);

    DrawingProvider::release_drawing(f);
    testing::internal::CaptureStderr();
    // The first release took the only reference and unloaded the drawing, so this one finds
    // nothing to count down. The report therefore names the file, not an id.
    DrawingProvider::release_drawing(f);
    err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("a.drw, which is not loaded"), std::string::npos) << err;

    const int again = DrawingProvider::get_drawing(f, true);
    ASSERT_NE(DrawingProvider::lock(again), nullptr);
    testing::internal::CaptureStderr();
    // Emptying the store goes ahead even with a borrow open: it reports the id and still ends with
    // no drawings.
    DrawingProvider::delete_our_objects();
    err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("drawing " + std::to_string(again) + " still lent"), std::string::npos)
        << err;
    EXPECT_EQ(DrawingProvider::inq_num_drawings(), 0);
    // One report for each misuse provoked above: the unlock without a lock, the second release,
    // and the store emptied while a drawing was lent.
    expected_reports = 3;
}

TEST_F(Provider, HeaderOnlyLoadReadsPixelsAtTheFirstLock) {
    const KRVFile f = write_drawing(dir / "a.drw", "A");
    // With false the get stops at the header: the id is valid, but no pixels are held and
    // pixel_loads stays 0 until someone locks the drawing.
    const int id = DrawingProvider::get_drawing(f, false);
    EXPECT_FALSE(DrawingProvider::inq_has_pixels(id));
    EXPECT_EQ(loader.pixel_loads, 0);
    ASSERT_NE(DrawingProvider::lock(id), nullptr);
    EXPECT_TRUE(DrawingProvider::inq_has_pixels(id));
    EXPECT_EQ(loader.pixel_loads, 1);
    DrawingProvider::unlock(id);
    // The pixels outlive the borrow that caused them to be read, so this second lock finds them in
    // place and the counter stays at 1.
    ASSERT_NE(DrawingProvider::lock(id), nullptr);
    EXPECT_EQ(loader.pixel_loads, 1) << "read once";
    DrawingProvider::unlock(id);
    DrawingProvider::release_drawing(f);

    // A full load of a drawing first opened for its header reads the rest.
    const int id2 = DrawingProvider::get_drawing(f, false);
    EXPECT_EQ(DrawingProvider::get_drawing(f, true), id2);
    EXPECT_TRUE(DrawingProvider::inq_has_pixels(id2));
    // Both gets counted, the header-only one and the full one, so two releases are needed.
    DrawingProvider::release_drawing(f);
    DrawingProvider::release_drawing(f);
}

TEST_F(Provider, CacheDropsOnlyCleanUnborrowedUnchangedDrawings) {
    // At 1000 bytes a drawing, a limit of 2500 holds two drawings and not three, so the third get
    // is the first to go over it.
    loader.bytes_per_drawing = 1000;
    DrawingProvider::set_cache_limit_bytes(2500);
    const KRVFile fa = write_drawing(dir / "a.drw", "A");
    const KRVFile fb = write_drawing(dir / "b.drw", "B");
    const KRVFile fc = write_drawing(dir / "c.drw", "C");
    const KRVFile fd = write_drawing(dir / "d.drw", "D");
    const int a = DrawingProvider::get_drawing(fa, true);
    const int b = DrawingProvider::get_drawing(fb, true);
    // a is changed (never dropped), b borrowed (never dropped).
    DrawingProvider::lock(a)->set_name("A2");
    // The borrow of a ends here, so from now on only its unsaved change protects it. Dropping its
    // pixels would lose that change.
    DrawingProvider::unlock(a);
    ASSERT_NE(DrawingProvider::lock(b), nullptr);
    // Three drawings make 3000 bytes, over the limit, but a is changed, b is lent and c is the one
    // being fetched. The limit gives way and the get still succeeds.
    const int c = DrawingProvider::get_drawing(fc, true);
    EXPECT_EQ(DrawingProvider::inq_cached_bytes(), 3000u) << "nothing could be dropped";
    EXPECT_EQ(loader.drops, 0);

    // With its borrow ended, b may be dropped. Four drawings would be 4000 bytes; without b it is
    // 3000, still above 2500; without c it is 2000, which fits.
    DrawingProvider::unlock(b);
    const int d = DrawingProvider::get_drawing(fd, true);
    // The least recently used clean drawings go until the rest fit: b, then
    // c; the changed a and the newest d stay.
    EXPECT_TRUE(DrawingProvider::inq_has_pixels(a));
    EXPECT_FALSE(DrawingProvider::inq_has_pixels(b));
    EXPECT_FALSE(DrawingProvider::inq_has_pixels(c));
    EXPECT_TRUE(DrawingProvider::inq_has_pixels(d));
    EXPECT_EQ(DrawingProvider::inq_cached_bytes(), 2000u);

    // Lending b again reads it back.
    ASSERT_NE(DrawingProvider::lock(b), nullptr);
    EXPECT_TRUE(DrawingProvider::inq_has_pixels(b));
    // The full loads made by get_drawing do not count as pixel loads, so the 1 is the reading back
    // of b alone.
    EXPECT_EQ(loader.pixel_loads, 1);
    DrawingProvider::unlock(b);
    // Dropping pixels does not end a load reference. Each of the four files was got once, so each
    // is released once, including b and c.
    for (const KRVFile* f : {&fa, &fb, &fc, &fd}) {
        DrawingProvider::release_drawing(*f);
    }
}

TEST_F(Provider, CacheLimitComesFromTheSetting) {
    // 1024 shifted left by 20 bits is 1073741824 bytes, or 1024 MiB.
    EXPECT_EQ(DrawingProvider::inq_cache_limit_bytes(), std::size_t(1024) << 20);
    DrawingProvider::set_cache_limit_bytes(5);
    EXPECT_EQ(DrawingProvider::inq_cache_limit_bytes(), 5u);
}

TEST_F(Provider, MissingFolderLoadsAPlaceholderThatKeepsItsReference) {
    DrawingProvider::set_loader(nullptr);  // the built-in loader
    const KRVFile gone = file_at(dir / "walk.lvl" / "3.drw");
    // The missing folder is reported with its full path, while the get itself still hands out a
    // usable id.
    testing::internal::CaptureStderr();
    const int id = DrawingProvider::get_drawing(gone, true);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find((dir / "walk.lvl" / "3.drw").string()), std::string::npos) << err;
    ASSERT_GE(id, 0);
    Drawing* d = DrawingProvider::lock(id);
    ASSERT_NE(d, nullptr) << "a placeholder is lent like any drawing";
    EXPECT_EQ(d->inq_process_status(), -1);
    EXPECT_FALSE(d->inq_is_editable());
    EXPECT_TRUE(DrawingProvider::inq_is_placeholder(*d));
    // The placeholder keeps the file it was asked for, so whatever refers to the drawing still
    // points at the same place.
    EXPECT_TRUE(d->inq_file()->is_same_file(gone));
    KRVString why;
    // Saving a placeholder reports success but must not touch the disk, or an empty drawing would
    // take the place of one that is merely out of reach.
    EXPECT_TRUE(DrawingProvider::save_drawing(*d, false, &why));
    EXPECT_FALSE(fs::exists(dir / "walk.lvl" / "3.drw")) << "a placeholder writes nothing";
    DrawingProvider::unlock(id);
    DrawingProvider::release_drawing(gone);
}

TEST_F(Provider, BuiltInLoaderReadsAndWritesDrawingFolders) {
    DrawingProvider::set_loader(nullptr);
    const KRVFile f = write_drawing(dir / "a.drw", "Walk 1");
    const int id = DrawingProvider::get_drawing(f, true);
    Drawing* d = DrawingProvider::lock(id);
    EXPECT_EQ(d->inq_name(), "Walk 1");
    EXPECT_TRUE(d->inq_is_editable());
    EXPECT_FALSE(d->inq_dirty());
    d->set_name("Walk 2");
    KRVString why;
    EXPECT_TRUE(DrawingProvider::save_drawing(*d, false, &why)) << why.str();
    EXPECT_FALSE(d->inq_dirty());
    // A new KRVFile on the same path reads the name from disk, so the check does not depend on the
    // object still in memory.
    EXPECT_EQ(KRVFile(f.inq_local_path()).inq_string_value("Name"), "Walk 2");
    DrawingProvider::unlock(id);
    DrawingProvider::release_drawing(f);

    // One holding image data is written whole and read back through the
    // store.
    Drawing* ring = ring_drawing();
    // The ring is not handed to the store, so the drawing fetched below is a second object read
    // from disk, and the test deletes the ring itself.
    ring->inq_file4readwrite()->set_local_path(KRVString((dir / "r.drw").string()));
    ASSERT_TRUE(DrawingProvider::save_drawing(*ring, true, &why)) << why.str();
    EXPECT_FALSE(ring->inq_dirty());
    const KRVFile rf(KRVString((dir / "r.drw").string()));
    const int rid = DrawingProvider::get_drawing(rf, true);
    const Drawing* back = DrawingProvider::lock(rid);
    ASSERT_NE(back, nullptr);
    EXPECT_FALSE(DrawingProvider::inq_is_placeholder(*back));
    EXPECT_EQ(back->inq_process_status(), ring->inq_process_status());
    EXPECT_EQ(back->inq_width(), ring->inq_width());
    DrawingProvider::unlock(rid);
    DrawingProvider::release_drawing(rf);
    delete ring;
}

TEST_F(Provider, NewerOrDamagedDrawingFormatLoadsAPlaceholder) {
    DrawingProvider::set_loader(nullptr);
    struct Case {
        const char* format;
        const char* says;
    } cases[] = {{"2", "newer version"}, {"x1", "is not a number"}};
    for (const Case& c : cases) {
        // Each case gets its own folder, 2.drw and x1.drw, so the second cannot meet an entry left
        // by the first.
        KRVFile f = write_drawing(dir / (std::string(c.format) + ".drw"), "N");
        f.set_string_value("Format", c.format);
        // The changed Format exists only in memory until it is written here, and the loader reads
        // the file on disk.
        ASSERT_TRUE(krv_write_file_atomically(f.inq_kvd_path(), f.inq_kvd_text()));
        testing::internal::CaptureStderr();
        const int id = DrawingProvider::get_drawing(f, true);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find(c.says), std::string::npos) << c.format << ": " << err;
        Drawing* d = DrawingProvider::lock(id);
        EXPECT_TRUE(DrawingProvider::inq_is_placeholder(*d)) << c.format;
        EXPECT_EQ(d->inq_name(), "N") << "the placeholder keeps the name it could read";
        DrawingProvider::unlock(id);
        DrawingProvider::release_drawing(f);
    }
}

// Three folders that must survive lie beside the one that may go: one with the wrong extension,
// one with the right extension but no drawing data, and a link with the right extension that leads
// outside.
TEST_F(Provider, EraseDeletesOnlyADrawingFolder) {
    const KRVFile ok = write_drawing(dir / "lvl" / "1.drw", "A");
    fs::create_directories(dir / "lvl" / "notes");
    KRVFile wrong_ext = write_drawing(dir / "lvl" / "keep.dir", "B");
    fs::create_directories(dir / "lvl" / "empty.drw");
    const KRVFile no_kvd = file_at(dir / "lvl" / "empty.drw");
    fs::create_directories(dir / "elsewhere");
    fs::create_directory_symlink(dir / "elsewhere", dir / "lvl" / "link.drw");
    const KRVFile link = file_at(dir / "lvl" / "link.drw");

    struct Case {
        const KRVFile* file;
        bool erased;
    } cases[] = {{&wrong_ext, false}, {&no_kvd, false}, {&link, false}, {&ok, true}};
    for (const Case& c : cases) {
        Drawing d(nullptr, new KRVFile(*c.file), nullptr, nullptr);
        KRVString why;
        EXPECT_EQ(DrawingProvider::erase_drawing(d, &why), c.erased)
            << c.file->inq_local_path().str() << " " << why.str();
        // symlink_status looks at the link itself. A plain exists would follow it, and so report a
        // surviving link as gone if its target had been deleted.
        EXPECT_EQ(fs::exists(fs::symlink_status(c.file->inq_local_path().str())), !c.erased)
            << c.file->inq_local_path().str();
    }
    EXPECT_TRUE(fs::exists(dir / "elsewhere")) << "a link is never followed";
}

TEST_F(Provider, DrawingFunctionsOpenCreateAndDuplicate) {
    const DrawingFunc* funcs = RefDrawing::create_functions();
    // With no table set, the store uses the one from RefDrawing. Slot 0 opens a drawing, slot 1
    // makes an empty one and slot 2 duplicates.
    EXPECT_EQ(DrawingProvider::inq_drawing_funcs(), funcs);
    KRVFile f = write_drawing(dir / "a.drw", "A", {dir / "m.crm"});

    std::unique_ptr<Drawing> opened(funcs[0](new KRVFile(f), nullptr));
    EXPECT_EQ(opened->inq_name(), "A");
    EXPECT_TRUE(opened->inq_file()->is_same_file(f));

    std::unique_ptr<Drawing> empty(funcs[1](new KRVFile(file_at(dir / "n.drw")), nullptr));
    // A new empty drawing has the same status of -1 as a placeholder, so the status alone cannot
    // tell them apart.
    EXPECT_EQ(empty->inq_process_status(), -1);
    EXPECT_TRUE(empty->inq_is_editable()) << "an empty drawing is not a placeholder";

    std::unique_ptr<Drawing> copy(funcs[2](new KRVFile(f), nullptr));
    EXPECT_TRUE(copy->inq_file()->inq_null()) << "a copy has no location until it is placed";
    EXPECT_EQ(copy->inq_name(), "A");
    auto models = copy->inq_file()->inq_reference_list_value("Models");
    ASSERT_TRUE(models);
    EXPECT_TRUE(models->includes(file_at(dir / "m.crm")));
    // The copy has not been saved anywhere, so it starts out changed, and it gets an id of its
    // own.
    EXPECT_TRUE(copy->inq_dirty());
    EXPECT_NE(copy->inq_id(), opened->inq_id());

    // A copy of a folder that cannot be read is a placeholder, never null.
    testing::internal::CaptureStderr();
    std::unique_ptr<Drawing> lost(funcs[2](new KRVFile(file_at(dir / "gone.drw")), nullptr));
    testing::internal::GetCapturedStderr();
    ASSERT_TRUE(lost);
    EXPECT_TRUE(DrawingProvider::inq_is_placeholder(*lost));

    const DrawingFunc mine[3] = {funcs[1], funcs[1], funcs[1]};
    // The store keeps the pointer and not a copy of the table, as the comparison shows, so the
    // array must outlive its use. Passing null afterwards brings back the RefDrawing table before
    // mine goes out of scope.
    DrawingProvider::set_drawing_funcs(mine);
    EXPECT_EQ(DrawingProvider::inq_drawing_funcs(), mine);
    DrawingProvider::set_drawing_funcs(nullptr);
    EXPECT_EQ(DrawingProvider::inq_drawing_funcs(), funcs);
}

TEST_F(Provider, AdoptedDrawingsAreCountedLikeLoadedOnes) {
    Drawing* d = ring_drawing();
    const int id = DrawingProvider::adopt(d);
    // Adopting keeps the id the drawing already has. Two adopts and one retain make three
    // references, which the loop gives back. The store then lets the drawing go, so the test must
    // not delete it.
    EXPECT_EQ(id, d->inq_id());
    EXPECT_EQ(DrawingProvider::adopt(d), id);
    EXPECT_EQ(DrawingProvider::inq_load_count(id), 2);
    EXPECT_TRUE(DrawingProvider::retain(id));
    EXPECT_FALSE(DrawingProvider::retain(-1));
    for (int i = 0; i < 3; ++i) {
        DrawingProvider::release_drawing_id(id);
    }
    EXPECT_FALSE(DrawingProvider::inq_is_loaded(id));
}

}  // namespace
