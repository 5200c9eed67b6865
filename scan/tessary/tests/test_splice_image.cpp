// The splice image without a window: where new sections land, the output's
// layout and the conversion of sections that differ from it, the editing
// operations on the selected section, the memory size, and the orientation
// file.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <memory>

#include "platform/krvlib/KRVScriptedUIServices.h"
#include "platform/panelkit/KRVMouseEvent.h"
#include "platform/rasterkit/KRVPixmap.h"
#include "platform/rasterkit/TiledMipMap.h"
#include "scan/tessary/DisplaySpliceImage.h"
#include "scan/tessary/ImageSection.h"
#include "scan/tessary/SectionCompositor.h"
#include "scan/tessary/tests/TessaryTestSupport.h"

using tsytest::flat_pixmap;
using tsytest::sample;
using tsytest::tiled;

namespace {

// Exercises a DisplaySpliceImage directly, feeding it flat pixmaps wrapped as tiled images and
// reading back positions, selection and composed pixels. Editing commands act on the selected
// section, and add_section selects what it adds, so many tests edit straight after adding. The
// scripted UI takes answers queued before a command and records the questions asked. Settings and
// UI are declared ahead of the image, so they are built before it and destroyed after it. Further
// tests cover the static orientation file functions, mouse events given in image coordinates, and
// overlays.
class SpliceImageTest : public ::testing::Test {
  protected:
    tsytest::ScopedSettings settings;
    KRVScriptedUIServices ui;
    DisplaySpliceImage image;
};

}  // namespace

TEST_F(SpliceImageTest, TheFirstSectionLandsAtTheOriginAsRegistrationAndSelection) {
    KRVPixmap* pixmap = flat_pixmap(300, 200, 1, 8, 100, 50);
    // The pixmap's origin counts 60 units to the inch with the sign reversed: 90 / 60 x 100 dpi =
    // 150 and 60 / 60 x 100 = 100, which is the image_origin expected below.
    pixmap->set_origin(Vector2(-90, -60));  // the field origin 1.5 in across, 1 in up
    image.add_section(tiled(pixmap));
    ASSERT_EQ(image.section_count(), 1);
    ImageSection* first = image.inq_section(0);
    EXPECT_EQ(first->inq_position(), IntVector2(0, 0));
    EXPECT_EQ(image.inq_registration(), first);
    EXPECT_EQ(image.inq_selected(), first);
    EXPECT_DOUBLE_EQ(image.resolution(), 100);
    EXPECT_EQ(image.inq_samples_per_pixel(), 1);
    EXPECT_EQ(image.inq_bits_per_sample(), 8);
    EXPECT_EQ(image.image_origin(), Vector2(150, 100));
}

// The distance is measured between registration points, 8 in x 100 dpi = 800 pixels. The two
// sections differ in width and height, so a distance taken from their edges would not give (800,
// 0).
TEST_F(SpliceImageTest, EachNewSectionLandsEightInchesRightOfItsBase) {
    auto with_origin = [](int w, int h) {
        KRVPixmap* pixmap = flat_pixmap(w, h, 1, 8, 100, 50);
        pixmap->set_origin(Vector2(-30, -60));
        return tiled(pixmap);
    };
    image.add_section(with_origin(300, 200));
    image.add_section(with_origin(200, 300));
    ImageSection* first = image.inq_section(0);
    ImageSection* second = image.inq_section(1);
    EXPECT_EQ(second->registration_point() - first->registration_point(), Vector2(800, 0));
    EXPECT_EQ(second->inq_position(), IntVector2(800, 0));
    EXPECT_EQ(image.inq_selected(), second);
    EXPECT_EQ(image.inq_registration(), first);

    // With nothing selected, the base is the first section.
    image.select_section(nullptr);
    image.add_section(with_origin(100, 100));
    // The third section stands 800 from the first, not 1600, so it lands over the second: with the
    // selection cleared, the last section added no longer serves as base.
    EXPECT_EQ(image.inq_section(2)->registration_point() - first->registration_point(),
              Vector2(800, 0));
    EXPECT_EQ(image.selected_offset(), Vector2(800, 0));
}

TEST_F(SpliceImageTest, SectionsOfAnotherLayoutAreConvertedWhenTheyEnter) {
    image.add_section(tiled(flat_pixmap(20, 10, 3, 8, 100, 40)));
    // A grey 16-bit scan joins a colour 8-bit image: it enters as colour at
    // 8 bits, its grey kept.
    image.add_section(tiled(flat_pixmap(20, 10, 1, 16, 100, 200 * 257)));
    ImageSection* grey = image.inq_section(1);
    EXPECT_EQ(grey->inq_image()->inq_sample_type(), 8);
    EXPECT_EQ(grey->inq_image()->inq_samples_per_pixel(), 3);
    EXPECT_EQ(image.inq_bits_per_sample(), 8);

    SectionCompositor compositor(image, image.inq_extent(), 0);
    const KRVPixmap& out = *compositor.inq_result();
    ASSERT_EQ(out.inq_bits_per_sample(), 8);
    // The compositor's pixels count from the left edge of the extent it was given, so the
    // section's position is shifted by x1. Here that gives 800 - 0 + 10 = 810, halfway across the
    // 20-pixel section.
    const int x = grey->inq_position().x - image.inq_extent().x1 + 10;
    for (int s = 0; s < 3; ++s) {
        EXPECT_EQ(sample(out, x, 5, s), 200);
    }
    // A colour section with alpha widens the output's layout to hold it.
    image.add_section(tiled(flat_pixmap(20, 10, 4, 8, 100, 10)));
    // The samples per pixel are not fixed by the first section: three become four here, whereas
    // the 16-bit scan above was brought down to the image's 8 bits.
    EXPECT_EQ(image.inq_samples_per_pixel(), 4);
}

TEST_F(SpliceImageTest, MemorySizeCountsBeyondThirtyTwoBits) {
    // At 10000 dpi two tiny scans span a huge extent: the second lands 8 x 10000 = 80000 pixels to
    // the right, and moving it up 100000 stretches the height as well.
    image.add_section(tiled(flat_pixmap(10, 10, 3, 16, 10000, 0)));
    image.add_section(tiled(flat_pixmap(10, 10, 3, 16, 10000, 0)));
    image.move_selected(DisplaySpliceImage::move_up, 100000);
    // 80 010 x 100 010 pixels of three 2-byte samples.
    EXPECT_EQ(image.memory_size(), std::int64_t{80010} * 100010 * 3 * 2);
}

TEST_F(SpliceImageTest, LockedSectionsIgnoreEditsButCanBeUnlocked) {
    image.add_section(tiled(flat_pixmap(10, 10, 1, 8, 100, 0)));
    image.add_section(tiled(flat_pixmap(10, 10, 1, 8, 100, 0)));
    ImageSection* top = image.inq_selected();
    const IntVector2 where = top->inq_position();
    // From here every edit but the unlocking has to leave the section alone: position,
    // orientation, place in the list and existence are checked together afterwards.
    image.set_selected_locked(true);
    image.move_selected(DisplaySpliceImage::move_left, 5);
    image.set_orientation(1);
    image.reorder_selected(DisplaySpliceImage::reorder_down);
    image.delete_command();
    EXPECT_EQ(top->inq_position(), where);
    EXPECT_EQ(top->inq_orientation(), 0);
    // Index 1 is the top of a two-section list, so a reordering that had gone through would show
    // as index 0.
    EXPECT_EQ(image.selected_index(), 1);
    EXPECT_EQ(image.section_count(), 2);
    // Deleting a locked section stops before the confirmation, which is why no alert answer is
    // queued in this test.
    EXPECT_TRUE(ui.inq_questions().empty());

    image.set_selected_locked(false);
    image.move_selected(DisplaySpliceImage::move_left, 5);
    EXPECT_EQ(top->inq_position(), where - IntVector2(5, 0));
}

TEST_F(SpliceImageTest, ReorderingStopsAtTheEndsOfTheList) {
    for (int i = 0; i < 3; ++i) {
        image.add_section(tiled(flat_pixmap(10, 10, 1, 8, 100, 0)));
    }
    // New sections go to the end of the list, which is its top, so the selected one is at index 2
    // and moving it up changes nothing.
    ImageSection* top = image.inq_selected();
    image.reorder_selected(DisplaySpliceImage::reorder_up);
    EXPECT_EQ(image.inq_section(2), top);
    image.reorder_selected(DisplaySpliceImage::reorder_down);
    EXPECT_EQ(image.selected_index(), 1);
    image.reorder_selected(DisplaySpliceImage::reorder_down);
    // The first of these two calls takes the section from index 1 to 0; the second finds it at the
    // bottom and must leave it there.
    image.reorder_selected(DisplaySpliceImage::reorder_down);
    EXPECT_EQ(image.inq_section(0), top);
    // A value that is no known direction is ignored. The section is at index 0, so treating 99 as
    // "up" would move it and be noticed.
    image.reorder_selected(99);
    EXPECT_EQ(image.inq_section(0), top);
}

TEST_F(SpliceImageTest, DeletingTheLastSectionForgetsTheResolutionButKeepsTheProfile) {
    ScratchFolder folder;
    const std::string profile_file = folder / "scanner.icc";
    std::ofstream(profile_file) << "profile";
    KRVString profile(profile_file.c_str());
    // The image has no profile yet, so this one is adopted without a question; the two questions
    // counted at the end are both from deleting.
    ASSERT_TRUE(image.check_profile(profile));
    image.add_section(tiled(flat_pixmap(10, 10, 1, 8, 300, 0)));

    ui.queue_alert_answer(0);  // Cancel
    image.delete_command();
    EXPECT_EQ(image.section_count(), 1);
    ui.queue_alert_answer(1);  // Delete
    image.delete_command();
    EXPECT_EQ(image.section_count(), 0);
    // Resolution, samples and bits return to zero with the last section, leaving the image without
    // a layout that the next section would have to match.
    EXPECT_EQ(image.resolution(), 0);
    EXPECT_EQ(image.inq_samples_per_pixel(), 0);
    EXPECT_EQ(image.inq_bits_per_sample(), 0);
    EXPECT_EQ(image.inq_registration(), nullptr);
    // The profile belongs to the image and not to its sections, so it outlives the last of them.
    EXPECT_EQ(image.inq_colour_profile_path().str(), profile_file);
    ASSERT_EQ(ui.inq_questions().size(), 2u);
    EXPECT_EQ(ui.inq_questions()[0].message.str(), "Delete the selected image section?");
}

TEST_F(SpliceImageTest, AnotherColourProfileAsksBeforeItIsAdded) {
    ScratchFolder folder;
    std::ofstream(folder / "a.icc") << "a";
    std::ofstream(folder / "b.icc") << "b";
    KRVString a((folder / "a.icc").c_str());
    ASSERT_TRUE(image.check_profile(a));
    image.add_section(tiled(flat_pixmap(10, 10, 1, 8, 300, 0)));
    KRVString b((folder / "b.icc").c_str());
    // Alert answers count from the last choice: 0 stands for choices[1], "Add Anyway", and 1 for
    // choices[0], "Don't Add".
    ui.queue_alert_answer(1);  // Don't Add
    EXPECT_FALSE(image.check_profile(b));
    ui.queue_alert_answer(0);  // Add Anyway
    EXPECT_TRUE(image.check_profile(b));
    ASSERT_EQ(ui.inq_questions().size(), 2u);
    EXPECT_EQ(ui.inq_questions()[0].title.str(), "Alert");
    EXPECT_EQ(ui.inq_questions()[0].choices[0].str(), "Don't Add");
    EXPECT_EQ(ui.inq_questions()[0].choices[1].str(), "Add Anyway");
    // Agreeing to add a section with another profile does not replace the image's own, which
    // remains the first one accepted.
    EXPECT_EQ(image.inq_colour_profile_path().str(), folder / "a.icc");
}

TEST(OrientationFile, TheLastLineWinsAndValuesAreBroughtIntoRange) {
    ScratchFolder folder;
    const std::string path = folder / "TessaryOrientation.cfg";
    struct Case {
        const char* text;
        int orientation;
    };
    // Orientations run from 0 to 3. "-4" is raised to 0, "7" lowered to 3 and "2.9" cut to 2. An
    // unreadable line in the middle is passed over, but as the last line it gives 0 and not the
    // earlier 1. "1e300", far beyond an int, gives 0 and not the upper limit.
    const Case cases[] = {
        {"2\nabc\n3\n", 3}, {"-4\n", 0}, {"2.9\n", 2},   {"7\n", 3},
        {"1\nabc\n", 0},    {"", 0},     {"1e300\n", 0},
    };
    for (const Case& c : cases) {
        // The stream is a temporary that closes at the end of the statement, so the text is on
        // disk before it is read; opening also truncates, so no case sees the previous one's
        // lines.
        std::ofstream(path) << c.text;
        EXPECT_EQ(DisplaySpliceImage::read_orientation_file(path.c_str()), c.orientation) << c.text;
    }
    EXPECT_EQ(DisplaySpliceImage::read_orientation_file((folder / "missing.cfg").c_str()), 0);
}

TEST(OrientationFile, IsWrittenReadableByAllAndWritableByItsOwnerOnly) {
    ScratchFolder folder;
    const std::string path = folder / "TessaryOrientation.cfg";
    // With the umask cleared, the mode found below is the one the writer itself asks for. The mask
    // is shared by the whole process, so it is restored before an assertion can leave the test.
    const mode_t old_mask = umask(0);
    const bool written = DisplaySpliceImage::write_orientation_file(path.c_str(), 2);
    umask(old_mask);
    ASSERT_TRUE(written);
    struct stat st {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    // The mask 07777 drops the file type bits that stat reports along with the permissions.
    EXPECT_EQ(st.st_mode & 07777, 0644u);
    EXPECT_EQ(DisplaySpliceImage::read_orientation_file(path.c_str()), 2);
}

TEST(OrientationFile, TheSpliceImageKeepsItsOrientationBetweenRuns) {
    tsytest::ScopedSettings settings;
    KRVScriptedUIServices ui;
    {
        // The inner scope destroys this image before the next one is built, so the value 3 can
        // reach the second only through the stored settings.
        DisplaySpliceImage image;
        image.set_orientation(3);
    }
    DisplaySpliceImage again;
    EXPECT_EQ(again.inq_orientation_setting(), 3);
    again.add_section(tiled(flat_pixmap(10, 20, 1, 8, 100, 0)));
    // The stored setting also applies to sections: one added later starts with that orientation.
    EXPECT_EQ(again.inq_section(0)->inq_orientation(), 3);
}

namespace {

KRVMouseEvent mouse(KRVMouseEvent::Kind kind, double x, double y, int clicks = 1) {
    return KRVMouseEvent(kind, Vector2(x, y), 0, clicks);
}

}  // namespace

TEST_F(SpliceImageTest, MouseSelectsMovesAndCropsSections) {
    // At 10 dpi the 8-inch step is only 80 pixels, so the two 100-pixel sections overlap between x
    // = 80 and 100.
    image.add_section(tiled(flat_pixmap(100, 100, 1, 8, 10, 0)));  // (0, 0)-(100, 100)
    image.add_section(tiled(flat_pixmap(100, 100, 1, 8, 10, 0)));  // (80, 0)-(180, 100)
    ImageSection* lower = image.inq_section(0);
    ImageSection* upper = image.inq_section(1);
    ASSERT_EQ(upper->inq_position(), IntVector2(80, 0));

    // A press on the body of the lower section selects it; a drag moves it.
    auto down = mouse(KRVMouseEvent::MouseDown, 40, 50);
    EXPECT_EQ(image.hit_kind(&down), DisplaySpliceImage::hit_body);
    image.mouse_down(&down);
    EXPECT_EQ(image.inq_selected(), lower);
    auto drag = mouse(KRVMouseEvent::MouseDragged, 45, 40);
    image.mouse_dragged(&drag);
    auto up = mouse(KRVMouseEvent::MouseUp, 47, 38);
    image.mouse_up(&up);
    // The section has moved by the whole way from press to release, (47 - 40, 38 - 50) = (7, -12);
    // the last (2, -2) of it arrives with the release.
    EXPECT_EQ(lower->inq_position(), IntVector2(7, -12));

    // A press on the upper section's right edge crops it.
    auto edge = mouse(KRVMouseEvent::MouseDown, 179, 50);
    EXPECT_EQ(image.hit_kind(&edge), DisplaySpliceImage::hit_edge);
    image.mouse_down(&edge);
    EXPECT_EQ(image.inq_selected(), upper);
    auto in = mouse(KRVMouseEvent::MouseDragged, 150, 50);
    image.mouse_dragged(&in);
    image.mouse_up(&in);
    // The edge goes to the pointer itself, not by the distance dragged: 29 pixels off the old edge
    // at 180 would leave 151, not 150.
    EXPECT_EQ(upper->visible_rect().x2, 150);
    // The lower section now ends at x = 107, so the cropped edge is the right end of the whole
    // extent.
    EXPECT_EQ(image.inq_extent().x2, 150);

    // A double click brings the section under the point to the top; a
    // press on nothing deselects.
    auto twice = mouse(KRVMouseEvent::MouseDown, 20, 20, 2);
    image.mouse_down(&twice);
    EXPECT_EQ(image.inq_section(1), lower);
    auto nowhere = mouse(KRVMouseEvent::MouseDown, 500, 500);
    EXPECT_EQ(image.hit_kind(&nowhere), DisplaySpliceImage::hit_none);
    image.mouse_down(&nowhere);
    EXPECT_EQ(image.inq_selected(), nullptr);
}

TEST_F(SpliceImageTest, AnOverlayThatCannotBeBuiltLeavesEverythingAsItWas) {
    // Scans of different sizes cannot be differenced.
    image.add_section(tiled(flat_pixmap(40, 30, 1, 8, 100, 10)));
    ImageSection* plain = image.inq_selected();
    image.add_overlay_image(flat_pixmap(20, 30, 1, 8, 100, 10));
    ASSERT_EQ(image.section_count(), 1);
    EXPECT_EQ(image.inq_selected(), plain);
    // The selected section's scan is one input of the overlay, so a failed attempt must leave it
    // in place, still 40 pixels wide.
    ASSERT_NE(plain->inq_image(), nullptr);
    EXPECT_EQ(plain->inq_image_width(), 40);
    // A difference of a single pixel in width is enough to refuse the pair, and neither scan is
    // then added as a plain section.
    image.add_overlay_from_files(tiled(flat_pixmap(40, 30, 1, 8, 100, 10)),
                                 tiled(flat_pixmap(41, 30, 1, 8, 100, 10)));
    EXPECT_EQ(image.section_count(), 1);
    ASSERT_EQ(ui.inq_questions().size(), 2u);
    for (const auto& q : ui.inq_questions()) {
        EXPECT_EQ(q.message.str(), "An Overlay cannot be constructed from these Images");
    }

    // A scan of the same size combines with the selected section.
    image.add_overlay_image(flat_pixmap(40, 30, 1, 8, 100, 200));
    ASSERT_EQ(image.section_count(), 1);
    EXPECT_TRUE(image.inq_section(0)->is_overlay());
    // The combined section is looked up again by index instead of through the pointer held from
    // before, and it has to be the registration section too.
    EXPECT_EQ(image.inq_registration(), image.inq_section(0));
}
