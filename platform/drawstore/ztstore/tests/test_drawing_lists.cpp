// Drawing lists: order moves, name moves, placing drawings in a document's
// folder, opening, saving and releasing a document's drawings.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/drawstore/ztstore/Drawing.h"
#include "platform/drawstore/ztstore/DrawingList.h"
#include "platform/drawstore/ztstore/DrawingListUtils.h"
#include "platform/drawstore/ztstore/DrawingProvider.h"
#include "platform/drawstore/ztstore/RegInfoArray.h"
#include "platform/drawstore/ztstore/tests/StoreFixtures.h"
#include "platform/krvlib/KRVFile.h"
#include "platform/krvlib/KRVFileReferenceList.h"

using namespace store_fixtures;

namespace {

std::vector<int> ids_of(const DrawingList& list) {
    std::vector<int> out;
    for (int i = 0; i < list.size(); ++i) {
        out.push_back(list.inq_id(i));
    }
    return out;
}

std::vector<std::string> names_of(const DrawingList* list) {
    std::vector<std::string> out;
    KRVStringArray names = DrawingListUtils::names(list);
    for (int i = 0; i < names.count(); ++i) {
        out.push_back(names[i].str());
    }
    return out;
}

// dest is a position in the old order. Moving on, the block ends just before it: 1, 5, 2 takes ids
// 11 and 12 out of 10 to 14 and gives 10 13 14 11 12. Moving back, the block starts at dest: 3, 1,
// 2 takes 13 and 14 and gives the same order. With five ids, neither dest nor start + n may be
// more than 5.
TEST(DrawingListMove, BlockEndsAtDestWhenMovingOnElseStartsThere) {
    struct Case {
        int start, dest, n;
        bool ok;
        std::vector<int> after;
    } cases[] = {
        {0, 3, 1, true, {11, 12, 10, 13, 14}},  // ends at 3
        {1, 5, 2, true, {10, 13, 14, 11, 12}},  // ends at the end
        {3, 1, 2, true, {10, 13, 14, 11, 12}},  // starts at 1
        {4, 0, 1, true, {14, 10, 11, 12, 13}},  {2, 2, 1, true, {10, 11, 12, 13, 14}},  // in place
        {3, 6, 2, false, {10, 11, 12, 13, 14}},  // would end past the end
        {4, 2, 2, false, {10, 11, 12, 13, 14}},  // block past the end
        {0, 1, 0, false, {10, 11, 12, 13, 14}}, {-1, 0, 1, false, {10, 11, 12, 13, 14}},
    };
    for (const Case& c : cases) {
        DrawingList list(nullptr);
        for (int id = 10; id < 15; ++id) {
            list.insert(id, list.size());
        }
        list.set_dirty_no_inform(false);
        EXPECT_EQ(list.move(c.start, c.dest, c.n), c.ok) << c.start << " " << c.dest << " " << c.n;
        EXPECT_EQ(ids_of(list), c.after) << c.start << " " << c.dest << " " << c.n;
        // An accepted move that changes nothing, such as 2, 2, 1, answers true but leaves the list
        // clean, so it does not mark a document as changed.
        EXPECT_EQ(list.inq_dirty(), c.ok && c.after != std::vector<int>({10, 11, 12, 13, 14}));
    }
}

// Bad positions are treated differently by kind of call: insert clamps to the nearer end,
// remove_at does nothing, and the lookups answer -1.
TEST(DrawingListMove, InsertAndRemoveClampAndIgnoreBadPositions) {
    DrawingList list(nullptr);
    list.insert(1, 5);   // past the end: appended
    list.insert(2, -3);  // before the start: first
    list.insert(3, 1);
    EXPECT_EQ(ids_of(list), (std::vector<int>{2, 3, 1}));
    list.remove_at(7);
    list.remove_at(-1);
    EXPECT_EQ(list.size(), 3);
    list.remove_at(0);
    EXPECT_EQ(ids_of(list), (std::vector<int>{3, 1}));
    EXPECT_EQ(list.inq_id(2), -1);
    EXPECT_EQ(DrawingListUtils::find_id(&list, 1), 1);
    EXPECT_EQ(DrawingListUtils::find_id(&list, 9), -1);
}

class Lists : public StoreTest {
  protected:
    // A level folder "x.lvl" whose drawings "A 1" ... "A n" are listed in
    // the store, located at x.lvl/1.drw ...
    std::unique_ptr<DrawingList> named_level(int n) {
        // Also sets the member level, which tests use for later inserts. The ring drawings come
        // without a folder, so insert_drawing numbers them from 1 in list order. The tests finish
        // with release_drawings on the list, to give back the loads that the inserts took.
        level = file_at(dir / "x.lvl");
        auto list = std::make_unique<DrawingList>(nullptr);
        for (int i = 1; i <= n; ++i) {
            DrawingListUtils::insert_drawing(list.get(), list->size(),
                                             KRVString("A " + std::to_string(i)), ring_drawing(),
                                             level);
        }
        return list;
    }
    // The document folder given to insert_drawing. It starts as an empty KRVFile, which
    // insert_drawing refuses, so a test must set it directly or through named_level first.
    KRVFile level;
};

TEST_F(Lists, InsertDrawingPlacesUnlocatedDrawingsAtTheLowestFreeNumber) {
    level = file_at(dir / "x.lvl");
    DrawingList list(nullptr);
    const int a = DrawingListUtils::insert_drawing(&list, 0, "A", ring_drawing(), level);
    const int b = DrawingListUtils::insert_drawing(&list, 1, "B", ring_drawing(), level);
    ASSERT_GE(a, 0);
    ASSERT_GE(b, 0);
    Drawing* da = DrawingProvider::inq_header(a);
    Drawing* db = DrawingProvider::inq_header(b);
    EXPECT_EQ(da->inq_file()->inq_local_path().str(), (dir / "x.lvl" / "1.drw").string());
    EXPECT_EQ(db->inq_file()->inq_local_path().str(), (dir / "x.lvl" / "2.drw").string());
    EXPECT_EQ(da->inq_name(), "A");
    // One load, taken by the insert for the list; inq_header above hands out the pointer without
    // adding another.
    EXPECT_EQ(DrawingProvider::inq_load_count(a), 1);
    EXPECT_EQ(ids_of(list), (std::vector<int>{a, b}));

    // A folder already on disk is skipped; a located drawing keeps its folder.
    write_drawing(dir / "x.lvl" / "3.drw", "old");
    // 1 and 2 belong to A and B, which are open but not saved yet, and 3.drw is on disk, so 4 is
    // the lowest free number. A search of the disk alone would hand out 1.drw twice.
    const int c = DrawingListUtils::insert_drawing(&list, 0, "C", ring_drawing(), level);
    EXPECT_EQ(DrawingProvider::inq_header(c)->inq_file()->inq_local_path().str(),
              (dir / "x.lvl" / "4.drw").string());
    Drawing* shared = ring_drawing();
    shared->inq_file4readwrite()->set_local_path(KRVString((dir / "other" / "9.drw").string()));
    const int s = DrawingListUtils::insert_drawing(&list, 3, "S", shared, level);
    EXPECT_EQ(shared->inq_file()->inq_local_path().str(), (dir / "other" / "9.drw").string());
    EXPECT_EQ(ids_of(list), (std::vector<int>{c, a, b, s}));

    // The list is the drawings' dirty parent.
    list.set_dirty_no_inform(false);
    da->set_dirty(true);
    EXPECT_TRUE(list.inq_dirty());

    // Saved, the new folders exist.
    KRVString why;
    EXPECT_TRUE(DrawingListUtils::save_drawings(&list, &why)) << why.str();
    EXPECT_TRUE(fs::exists(dir / "x.lvl" / "1.drw" / "kvd"));
    EXPECT_TRUE(fs::exists(dir / "x.lvl" / "2.drw" / "kvd"));
    EXPECT_FALSE(da->inq_dirty());

    // Gives back the list's loads. They were the last ones, so the drawings are closed, and da, db
    // and shared must not be used from here on.
    DrawingListUtils::release_drawings(&list);
    EXPECT_EQ(list.size(), 0);
    EXPECT_EQ(DrawingProvider::inq_num_drawings(), 0);
}

TEST_F(Lists, ASecondDrawingOfAnOpenFolderIsNotListed) {
    level = file_at(dir / "x.lvl");
    const KRVFile f = write_drawing(dir / "x.lvl" / "1.drw", "A 1");
    const int id = DrawingProvider::get_drawing(f, true);
    DrawingList list(nullptr);
    // Calls the drawing function directly, past the provider, to get a second Drawing of a folder
    // that is open already, with an id of its own.
    Drawing* twin = DrawingProvider::inq_drawing_funcs()[0](new KRVFile(f), nullptr);
    ASSERT_NE(twin->inq_id(), id);
    testing::internal::CaptureStderr();
    EXPECT_EQ(DrawingListUtils::insert_drawing(&list, 0, "A 1", twin, level), id);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("open already as drawing " + std::to_string(id)), std::string::npos) << err;
    EXPECT_EQ(DrawingProvider::inq_num_drawings(), 1);
    // One load from get_drawing and one for the list, which was offered the twin but took the open
    // drawing. Each is given back separately below.
    EXPECT_EQ(DrawingProvider::inq_load_count(id), 2);
    DrawingListUtils::release_drawings(&list);
    DrawingProvider::release_drawing(f);
}

// Three refusals, each answering -1 and leaving the list empty: a drawing with no file handle, an
// empty KRVFile as the document, and a null drawing.
TEST_F(Lists, InsertDrawingRefusesWithoutAFileHandleOrADocument) {
    DrawingList list(nullptr);
    testing::internal::CaptureStderr();
    auto* image = new AlignedImage(make_grey_pixmap(4, 4, ring_b), true, test_alignment());
    EXPECT_EQ(DrawingListUtils::insert_drawing(&list, 0, "A",
                                               new RefDrawing(&image, nullptr, nullptr, nullptr),
                                               file_at(dir / "x.lvl")),
              -1);
    EXPECT_EQ(DrawingListUtils::insert_drawing(&list, 0, "A", ring_drawing(), KRVFile()), -1);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(DrawingListUtils::insert_drawing(&list, 0, "A", nullptr, file_at(dir)), -1);
    EXPECT_EQ(list.size(), 0);
}

// The four ways the scanning browser moves names (the drawings stay put).
TEST_F(Lists, MoveNamesFollowsTheBrowsersFourCallShapes) {
    struct Case {
        const char* shape;
        // The rules are those of DrawingList::move, applied to the names over the five positions:
        // 0, 5, 2 puts the first two names at the end, and 4, 9, 2 is refused because the block
        // would reach past position 5.
        int from, to, n;
        std::vector<std::string> after;
    } cases[] = {
        // names selected before a deletion: the block goes to the end
        {"delete names", 0, 5, 2, {"A 3", "A 4", "A 5", "A 1", "A 2"}},
        // inserting c names at the selection start: the last c come forward
        {"insert names", 3, 1, 2, {"A 1", "A 4", "A 5", "A 2", "A 3"}},
        {"nothing moves", 2, 2, 1, {"A 1", "A 2", "A 3", "A 4", "A 5"}},
        {"refused", 4, 9, 2, {"A 1", "A 2", "A 3", "A 4", "A 5"}},
    };
    for (const Case& c : cases) {
        std::unique_ptr<DrawingList> list = named_level(5);
        DrawingListUtils::move_names(list.get(), c.from, c.to, c.n);
        EXPECT_EQ(names_of(list.get()), c.after) << c.shape;
        DrawingListUtils::release_drawings(list.get());
    }
}

TEST_F(Lists, MoveNamesKeepsNamesWithPositionsAfterAnInsertAndAMove) {
    // A drawing inserted at 1: the names after it shift back so each
    // position keeps its name and the new name goes to the end.
    std::unique_ptr<DrawingList> list = named_level(4);
    const int old_size = list->size();
    DrawingListUtils::insert_drawing(list.get(), 1, "A new", ring_drawing(), level);
    // The names now read A 1, A new, A 2, A 3, A 4. The target is old_size + 1 = 5, the end of the
    // grown list, so the one name at 1 goes last and the three behind it step forward.
    DrawingListUtils::move_names(list.get(), 1, old_size + 1, 1);
    EXPECT_EQ(names_of(list.get()),
              (std::vector<std::string>{"A 1", "A 2", "A 3", "A 4", "A new"}));

    // A drawing moved to another place by name: its name comes back.
    ASSERT_TRUE(list->move(0, 3, 1));
    // move(0, 3, 1) took the first drawing to position 2 and its name with it: A 2, A 3, A 1, A 4,
    // A new. Moving that name back to 0 restores the order of the names while the drawings stay in
    // their new order.
    EXPECT_EQ(names_of(list.get())[2], "A 1");
    DrawingListUtils::move_names(list.get(), 2, 0, 1);
    EXPECT_EQ(names_of(list.get()),
              (std::vector<std::string>{"A 1", "A 2", "A 3", "A 4", "A new"}));
    DrawingListUtils::release_drawings(list.get());
}

TEST_F(Lists, FirstNameFailingTheTest) {
    std::unique_ptr<DrawingList> list = named_level(3);
    // The test gets the list's name first and the given name second. For "A 2" the names A 1 and A
    // 2 pass and A 3 fails, which gives 2; with the arguments the other way round the answer would
    // be 0. When no name fails, as with "B", the answer is the size, 3.
    auto le = [](const KRVString& a, const KRVString& b) { return a.str() <= b.str(); };
    EXPECT_EQ(DrawingListUtils::find_first_name_failing_test(list.get(), "A 2", le, 0), 2);
    EXPECT_EQ(DrawingListUtils::find_first_name_failing_test(list.get(), "A 0", le, 0), 0);
    EXPECT_EQ(DrawingListUtils::find_first_name_failing_test(list.get(), "A 0", le, 1), 1);
    EXPECT_EQ(DrawingListUtils::find_first_name_failing_test(list.get(), "B", le, 0), 3);
    DrawingListUtils::release_drawings(list.get());
}

TEST_F(Lists, AMissingDrawingKeepsItsPlaceAndItsReference) {
    level = file_at(dir / "x.lvl");
    write_drawing(dir / "x.lvl" / "1.drw", "A 1");
    write_drawing(dir / "x.lvl" / "3.drw", "A 3");
    KRVFileReferenceList refs;
    for (const char* name : {"1.drw", "2.drw", "3.drw"}) {
        refs.add(KRVFileReference(level, file_at(dir / "x.lvl" / name), "Drawings"));
    }
    testing::internal::CaptureStderr();
    std::unique_ptr<DrawingList> list = DrawingListUtils::get_drawings(&refs, true);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("2.drw"), std::string::npos) << err;
    // The missing drawing gets a placeholder in its own position, so the drawings behind it do not
    // shift. The list is clean as well: finding a folder gone is not a change to the document.
    ASSERT_EQ(list->size(), 3);
    EXPECT_FALSE(list->inq_dirty());
    // -1 is also what an unscanned drawing answers, so the status alone cannot tell the two apart;
    // the count and the text below can.
    EXPECT_EQ(DrawingListUtils::inq_process_status(list.get(), 1), -1);
    // Missing is damaged, not unscanned: the two named drawings are
    // unscanned, and the missing one is told with its folder.
    EXPECT_EQ(DrawingListUtils::inq_number_of_unscanned_drawings(list.get()), 2);
    const std::string damaged = DrawingListUtils::damaged_drawings(list.get()).str();
    EXPECT_NE(damaged.find("'2.drw': Could not read drawing " + (dir / "x.lvl" / "2.drw").string()),
              std::string::npos)
        << damaged;
    EXPECT_EQ(damaged.find("1.drw"), std::string::npos) << damaged;

    // Saving writes nothing for the placeholder, and the "Drawings" list a
    // document builds from its drawing list keeps the reference.
    KRVString why;
    EXPECT_TRUE(DrawingListUtils::save_drawings(list.get(), &why)) << why.str();
    EXPECT_FALSE(fs::exists(dir / "x.lvl" / "2.drw"));
    KRVFileReferenceList written;
    for (int i = 0; i < list->size(); ++i) {
        Drawing* d = DrawingProvider::lock(list->inq_id(i));
        ASSERT_NE(d, nullptr);
        written.add(KRVFileReference(level, *d->inq_file(), "Drawings"));
        DrawingProvider::unlock(list->inq_id(i));
    }
    // Equal in all three entries: had the placeholder lost its path, opening and saving the
    // document would drop 2.drw from it for good, even if the folder came back.
    EXPECT_EQ(written, refs);
    DrawingListUtils::release_drawings(list.get());
}

TEST_F(Lists, AFailedSaveAnswersFalseAndLeavesTheDrawingDirty) {
    std::unique_ptr<DrawingList> list = named_level(2);
    loader.fail_saves = true;
    KRVString why;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(DrawingListUtils::save_drawings(list.get(), &why));
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(why.str(),
              "Could not save " + (dir / "x.lvl" / "1.drw").string() + ": the disk is full");
    // The saving goes on after a failure, so one drawing that cannot be written does not keep the
    // others from the disk; why still tells of the first failure.
    EXPECT_EQ(loader.saves, 2) << "every drawing is tried";
    EXPECT_TRUE(DrawingProvider::inq_header(list->inq_id(0))->inq_dirty());
    EXPECT_TRUE(list->inq_dirty());
    loader.fail_saves = false;
    EXPECT_TRUE(DrawingListUtils::save_drawings(list.get(), &why));
    DrawingListUtils::release_drawings(list.get());
}

TEST_F(Lists, ACleanDrawingWhoseFolderIsMissingIsWritten) {
    level = file_at(dir / "x.lvl");
    DrawingList list(nullptr);
    Drawing* blank = DrawingProvider::inq_builtin_drawing_funcs()[1](
        new KRVFile(file_at(dir / "x.lvl" / "7.drw")), nullptr);
    // The empty name leaves the drawing clean, as the ASSERT after it confirms. save_drawings must
    // therefore look at the disk as well as the dirty flag, or the document would refer to a
    // folder that was never made.
    DrawingListUtils::insert_drawing(&list, 0, "", blank, level);
    ASSERT_FALSE(blank->inq_dirty());
    KRVString why;
    EXPECT_TRUE(DrawingListUtils::save_drawings(&list, &why)) << why.str();
    EXPECT_TRUE(fs::exists(dir / "x.lvl" / "7.drw" / "kvd"));
    EXPECT_TRUE(DrawingListUtils::save_drawings(&list, &why));
    EXPECT_EQ(loader.saves, 1) << "written once; then it is clean and on disk";
    DrawingListUtils::release_drawings(&list);
}

TEST_F(Lists, SetDrawingTakesTheImageAndKeepsIdentity) {
    level = file_at(dir / "x.lvl");
    auto list = std::make_unique<DrawingList>(nullptr);
    Drawing* blank = DrawingProvider::inq_builtin_drawing_funcs()[1](new KRVFile(), nullptr);
    const int id = DrawingListUtils::insert_drawing(list.get(), 0, "A 1", blank, level);
    EXPECT_EQ(DrawingListUtils::inq_process_status(list.get(), 0), -1);
    // Takes the contents of the new drawing into the one already listed. The id, the object, its
    // name and its folder stay, so a pointer to the listed drawing still points to it afterwards;
    // a swap of objects would break that.
    ASSERT_TRUE(DrawingListUtils::set_drawing(list.get(), 0, ring_drawing()));
    Drawing* d = DrawingProvider::lock(id);
    EXPECT_EQ(d, blank);
    EXPECT_EQ(d->inq_name(), "A 1");
    EXPECT_EQ(d->inq_file()->inq_local_path().str(), (dir / "x.lvl" / "1.drw").string());
    EXPECT_EQ(d->inq_process_status(), 1);
    EXPECT_EQ(d->inq_width(), 12);
    std::string why;
    EXPECT_TRUE(d->validate(&why)) << why;
    DrawingProvider::unlock(id);
    EXPECT_FALSE(DrawingListUtils::set_drawing(list.get(), 5, ring_drawing()));
    DrawingListUtils::release_drawings(list.get());
}

// A rescan replaces what the scanner gives (the image, its settings) and
// keeps what the user gave the drawing: its pegging.
TEST_F(Lists, SetDrawingKeepsThePeggingAndTakesTheScanSettings) {
    level = file_at(dir / "x.lvl");
    auto list = std::make_unique<DrawingList>(nullptr);
    const int id = DrawingListUtils::insert_drawing(list.get(), 0, "A 1", ring_drawing(), level);
    Drawing* d = DrawingProvider::lock(id);
    d->set_pegbar_position(2.0);
    // Different values on the two sides, 0.25 here and 0.75 in the rescan, show which one
    // survives. The pegging differs too, 2.0 against 0.0, and must go the other way.
    d->inq_info4readwrite()->set_brightness(0.25);
    Drawing* rescan = ring_drawing();
    rescan->inq_info4readwrite()->set_brightness(0.75);
    rescan->inq_info4readwrite()->set_contrast(0.5);
    ASSERT_EQ(rescan->inq_info4read()->inq_pegbar_position(), 0.0) << "a new image is unpegged";
    ASSERT_TRUE(DrawingListUtils::set_drawing(list.get(), 0, rescan));
    EXPECT_EQ(d->inq_info4read()->inq_pegbar_position(), 2.0);
    EXPECT_EQ(d->inq_info4read()->inq_brightness(), 0.75);
    EXPECT_EQ(d->inq_info4read()->inq_contrast(), 0.5);
    EXPECT_TRUE(d->inq_dirty());
    DrawingProvider::unlock(id);
    DrawingListUtils::release_drawings(list.get());
}

TEST_F(Lists, RegInformationIsRepairedToMatchTheRegLayers) {
    std::unique_ptr<DrawingList> list = named_level(1);
    Drawing* d = DrawingProvider::inq_header(list->inq_id(0));
    // The ring drawing has no reg layer, so one entry is one too many. The repair goes by the
    // layers and cuts the array back to 0.
    d->inq_reg_info4readwrite()->add(RegInfoArray::RegInfo{});
    testing::internal::CaptureStderr();
    DrawingListUtils::check_and_repair_reg(list.get());
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(d->inq_reg_info4read()->size(), 0);
    EXPECT_NE(err.find("repaired"), std::string::npos);
    testing::internal::CaptureStderr();
    DrawingListUtils::check_and_repair_reg(list.get());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "nothing left to repair";
    DrawingListUtils::release_drawings(list.get());
}

TEST_F(Lists, UnionRectangleCoversEveryDrawing) {
    std::unique_ptr<DrawingList> list = named_level(2);
    Drawing* second = DrawingProvider::inq_header(list->inq_id(1));
    BitmapAlignment moved(120.0, Vector2(30, -10), "Traced Drawing", 0, 0, 0);
    second->inq_info4readwrite()->set_alignment(moved);
    const KRVRectangle u = DrawingListUtils::inq_union_rectangle(
        list.get(), [](const Drawing* d) { return d->inq_real_boundary_rectangle(true); });
    // 12 pixels at 120 dpi are 6 field units.
    EXPECT_DOUBLE_EQ(u.inq_left(), -3);
    EXPECT_DOUBLE_EQ(u.inq_bottom(), -10);
    // The moved drawing starts at x = 30 and is 6 wide, so it sets the right edge, 30 + 6 = 36,
    // and the bottom, -10. The left edge, -3, can only come from the first drawing.
    EXPECT_DOUBLE_EQ(u.inq_right(), 36);
    EXPECT_DOUBLE_EQ(u.inq_top(), 8);
    DrawingListUtils::release_drawings(list.get());
}

}  // namespace
