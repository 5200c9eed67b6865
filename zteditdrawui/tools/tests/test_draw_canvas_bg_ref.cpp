// A drawing's background-reference image ("RefImages") takes the place of
// the user's background while that drawing shows.

#include <gtest/gtest.h>

#include <QApplication>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/drawstore/ztstore/RefDrawing.h"
#include "platform/drawstore/ztstore/tests/DrawingFixtures.h"
#include "platform/krvlib/KRVFile.h"
#include "platform/panelkit/DisplayMipMap.h"
#include "platform/rasterkit/AlignedImage.h"
#include "platform/rasterkit/KRVPixmap.h"
#include "platform/rasterkit/MipMap.h"
#include "platform/rasterkit/TiffWriter.h"
#include "tests/fixtures/ScratchFolder.h"
#include "zteditdrawui/tools/DisplayBackgroundPixmap.h"
#include "zteditdrawui/tools/ZtDrawCanvas.h"
#include "zteditdrawui/tools/tests/PaintingTestBasics.h"

namespace {

// Answers false for each (x, y), so a pixmap made with it has no pixel marked as line. The tests
// here look at the drawing's reference list and not at its ink.
bool no_line(int, int) {
    return false;
}

// A drawing whose file lists the given reference images (empty entries are
// null files).
std::unique_ptr<RefDrawing> drawing_with_refs(const std::filesystem::path& folder,
                                              const std::vector<std::string>& refs) {
    // Both raw allocations in this function are handed to the RefDrawing at the end, and neither
    // is deleted here. The image goes in by the address of its pointer.
    auto* file = new KRVFile(KRVString((folder / "A_1").string().c_str()), false, false);
    for (const std::string& r : refs) {
        // Entries are added in the order of refs. That order matters, because the canvas is
        // expected to pick the last usable one.
        file->add_reference("RefImages", r.empty() ? KRVFile() : KRVFile(r.c_str(), false, false));
    }
    auto* image = new AlignedImage(make_grey_pixmap(10, 10, no_line), true, test_alignment());
    return std::make_unique<RefDrawing>(&image, file, nullptr, nullptr);
}

// Writes a w by h TIFF and returns its full path. The check is an EXPECT because gtest's ASSERT
// macros cannot be used in a function that returns a value; a failed write is therefore reported
// by name and the path is still returned.
std::string write_image(const std::filesystem::path& folder, const char* name, int w, int h) {
    KRVPixmap pixmap(w, h, kPixTypeRGB8);
    const std::string path = (folder / name).string();
    EXPECT_TRUE(write_tiff_file(pixmap, path.c_str(), 0, 0.0f, false)) << name;
    return path;
}

TEST(DrawCanvasBgRef, LastEntryShowsAndTheUserBackgroundComesBack) {
    tools_qt_app();
    ScratchFolder scratch;
    ASSERT_FALSE(scratch.path().empty());
    // The two widths, 8 and 16, tell later which file was loaded. The third path is composed but
    // not written, so loading it must fail.
    const std::string first = write_image(scratch.path(), "first.tif", 8, 4);
    const std::string last = write_image(scratch.path(), "last.tif", 16, 6);
    const std::string gone = (std::filesystem::path(scratch.path()) / "gone.tif").string();

    ZtDrawCanvas canvas;
    auto* user = new DisplayBackgroundPixmap(std::make_unique<KRVPixmap>(20, 10, kPixTypeRGB8),
                                             KRVRectangle(Vector2(0, 0), 40, 20));
    canvas.set_non_place_paint_background(user);

    // The empty string becomes a null file at the end of the list. The canvas must pass over it
    // and settle on last.tif, so the expected width below is 16 and not 8.
    auto with_refs = drawing_with_refs(scratch.path(), {first, last, ""});
    canvas.reset_bg_ref(with_refs.get());
    EXPECT_EQ(canvas.inq_bg_ref(), KRVString(last.c_str()));
    auto* shown = dynamic_cast<DisplayMipMap*>(canvas.inq_background());
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->inq_mipmap()->get_frame().inq_width(), 16);

    // A missing target keeps what shows and says so.
    auto missing = drawing_with_refs(scratch.path(), {gone});
    // Capturing has to start before the call and end before the checks, since the message goes to
    // stderr during reset_bg_ref.
    testing::internal::CaptureStderr();
    canvas.reset_bg_ref(missing.get());
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("Failed to load bg " + gone + "\n"), std::string::npos) << err;
    // Comparing pointers shows that the very same graphic is still installed, not a second one
    // loaded from the same file.
    EXPECT_EQ(canvas.inq_background(), shown);

    // A drawing without references gives the user's picture back.
    auto without = drawing_with_refs(scratch.path(), {});
    canvas.reset_bg_ref(without.get());
    EXPECT_EQ(canvas.inq_bg_ref(), KRVString());
    // The user's picture is recognised by its type and by its width of 20 pixels, which neither
    // reference image has.
    auto* back = dynamic_cast<DisplayBackgroundPixmap*>(canvas.inq_background());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->inq_pixmap()->inq_width(), 20);
    EXPECT_TRUE(canvas.inq_non_place_paint_background_installed());

    // Without a user background, leaving a reference image leaves nothing.
    canvas.set_non_place_paint_background(nullptr);
    // A reference image is put up first so that the null drawing has something to take away.
    // Without this step the background would already be null and the next checks would prove
    // nothing.
    canvas.reset_bg_ref(with_refs.get());
    canvas.reset_bg_ref(nullptr);
    EXPECT_EQ(canvas.inq_background(), nullptr);
    EXPECT_FALSE(canvas.inq_non_place_paint_background_installed());
}

}  // namespace
