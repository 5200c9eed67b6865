// Opening image files as if scanned: what the panel offers, the images'
// samples, resolution, placement and names, and the files that cannot be
// used.

#include <gtest/gtest.h>

#include <OpenImageIO/imageio.h>

#include <string>
#include <vector>

#include "platform/capturekit/FileOpenService.h"
#include "platform/capturekit/tests/CaptureFixtures.h"
#include "platform/krvlib/KRVScriptedUIServices.h"
#include "platform/naming/ImageCreationParams.h"
#include "platform/rasterkit/ColTagFiles.h"

using Kind = KRVScriptedUIServices::Kind;

namespace {

// Writes a w x h image whose sample s of pixel (x, y) is (x + 2y + 3s) x
// step, with a resolution when dpi > 0 and a pixel offset.
void write_image(const std::string& path, int w, int h, int channels, OIIO::TypeDesc type, int step,
                 double dpi, int x_offset = 0, int y_offset = 0) {
    // Values must fit the sample type, as nothing clamps them: the largest used here is 23000, in
    // the 16-bit bg.png. A failed ASSERT returns from this helper only, and the calling test goes
    // on.
    OIIO::ImageSpec spec(w, h, channels, type);
    spec.x = x_offset;
    spec.y = y_offset;
    // With dpi 0 the file records no resolution, which makes the service fall back on the
    // request's parameters.
    if (dpi > 0) {
        spec.attribute("XResolution", static_cast<float>(dpi));
        spec.attribute("YResolution", static_cast<float>(dpi));
        spec.attribute("ResolutionUnit", "in");
    }
    if (channels == 4) {
        spec.attribute("oiio:UnassociatedAlpha", 1);
    }
    bool eight = type == OIIO::TypeDesc::UINT8;
    // Both depths are built in 16 bits first. Widening w before multiplying keeps the count out of
    // int arithmetic.
    std::vector<unsigned short> pixels(static_cast<std::size_t>(w) * h * channels);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            for (int s = 0; s < channels; ++s) {
                // In bg.png, pixel (3, 2), sample 2 is (3 + 4 + 6) x 1000 = 13000. Each pixel's
                // samples differ, so swapped channels would show.
                int v = (x + 2 * y + 3 * s) * step;
                if (channels == 4 && s == 3) {
                    v = eight ? 255 : 65535;  // opaque
                }
                pixels[(static_cast<std::size_t>(y) * w + x) * channels + s] =
                    static_cast<unsigned short>(v);
            }
        }
    }
    // Handed over in the file's own sample type, so values are not rescaled.
    std::vector<unsigned char> bytes(pixels.begin(), pixels.end());
    // The path's extension selects the format, so the tests' names decide whether a TIFF or a PNG
    // is written.
    auto out = OIIO::ImageOutput::create(path);
    ASSERT_TRUE(out) << path;
    ASSERT_TRUE(out->open(path, spec)) << out->geterror();
    ASSERT_TRUE(eight ? out->write_image(OIIO::TypeDesc::UINT8, bytes.data())
                      : out->write_image(OIIO::TypeDesc::UINT16, pixels.data()))
        << out->geterror();
    out->close();
}

}  // namespace

TEST(FileOpenService, OffersTheReadableFormatsInOnePanel) {
    KRVScriptedUIServices ui;
    // No value stands for a panel closed without choosing. The request must still answer true and
    // hand over nothing.
    ui.queue_open_answer(std::nullopt);
    RecordingNotification notification;
    CountingDisEnable windows;
    FileOpenService service;
    EXPECT_TRUE(service.can_create_multiple_images());
    EXPECT_TRUE(service.create_images(&windows, &notification, nullptr, nullptr));
    EXPECT_TRUE(notification.images.empty());
    // The windows are enabled again even though the panel was cancelled, so the calls stay
    // balanced.
    EXPECT_EQ(windows.disables, 1);
    EXPECT_EQ(windows.enables, 1);
    // An ASSERT, because the next line indexes the list.
    ASSERT_EQ(ui.inq_questions().size(), 1u);
    const auto& q = ui.inq_questions()[0];
    EXPECT_EQ(q.kind, Kind::file_open);
    EXPECT_EQ(q.title, "Open Images");
    EXPECT_TRUE(q.several);
    for (const char* ext : {"tif", "png", "jpg"}) {
        EXPECT_NE(std::find(q.choices.begin(), q.choices.end(), KRVString(ext)), q.choices.end())
            << ext;
    }

    // The last argument turns off choosing several files, which changes both the panel's title and
    // its selection flag.
    FileOpenService single(nullptr, nullptr, false);
    EXPECT_FALSE(single.can_create_multiple_images());
    ui.queue_open_answer(std::nullopt);
    EXPECT_TRUE(single.create_images(nullptr, &notification, nullptr, nullptr));
    // Index 1, because the same scripted UI still holds the first panel's question.
    EXPECT_EQ(ui.inq_questions()[1].title, "Open Image");
    EXPECT_FALSE(ui.inq_questions()[1].several);
}

TEST(FileOpenService, ReadsEachFileWithItsSamplesResolutionPlacementAndName) {
    ScratchFolder folder;
    write_image(folder / "A 12.tif", 20, 10, 1, OIIO::TypeDesc::UINT8, 1, 200);
    write_image(folder / "bg.png", 8, 6, 3, OIIO::TypeDesc::UINT16, 1000, 0);
    write_image(folder / "cel.tif", 6, 4, 4, OIIO::TypeDesc::UINT8, 5, 120, 30, 12);
    // The colour profile of one of them is named in its colour tag file.
    write_text_file(folder / "scanner.icc", "a profile");
    ASSERT_TRUE(make_col_tag_file(KRVString(folder / "bg.png"), KRVString(folder / "scanner.icc")));
    KRVScriptedUIServices ui;
    // Four names are answered but three images are expected: the empty one must be passed over.
    ui.queue_open_answer(std::vector<KRVString>{KRVString(folder / "A 12.tif"), KRVString(""),
                                                KRVString(folder / "bg.png"),
                                                KRVString(folder / "cel.tif")});
    RecordingNotification notification;
    // The fixture answers false by default, which would end the request after the first image.
    notification.go_on = true;
    ImageCreationParams params;
    params.set_dpi(150);  // for the file that records none
    FileOpenService service;
    EXPECT_TRUE(service.create_images(nullptr, &notification, &params, nullptr));
    ASSERT_EQ(notification.images.size(), 3u);

    struct Expect {
        const char* name;
        int width, height, spp, bps;
        double dpi;
        double origin_x, origin_y;
        int step;
    };
    // The origin is minus half the size, at 60 units per inch. "A 12" is 20 / 200 x 60 = 6 units
    // wide, hence -3; "bg" is 8 / 150 x 60 = 3.2 wide, hence -1.6. Downward offsets are
    // subtracted, so y grows upward.
    const Expect expected[] = {
        {"A 12", 20, 10, 1, 8, 200, -3, -1.5, 1},
        {"bg", 8, 6, 3, 16, 150, -1.6, -1.2, 1000},
        // 6 x 4 pixels at 120 dpi: 3 x 2 units, centred, then moved 30
        // pixels (15 units) right and 12 (6 units) down.
        {"cel", 6, 4, 4, 8, 120, -1.5 + 15, -1 - 6, 5},
    };
    for (std::size_t i = 0; i < 3; ++i) {
        const Expect& e = expected[i];
        SCOPED_TRACE(e.name);
        const ReceivedImage& got = notification.images[i];
        EXPECT_EQ(got.image_name, e.name);
        EXPECT_EQ(got.image->inq_alignment().inq_name(), e.name);
        const KRVPixmap& p = *got.image->inq_image();
        EXPECT_EQ(p.inq_width(), e.width);
        EXPECT_EQ(p.inq_height(), e.height);
        EXPECT_EQ(p.inq_samples_per_pixel(), e.spp);
        EXPECT_EQ(p.inq_bits_per_sample(), e.bps);
        // The image and its pixmap each report a resolution, and the two must agree.
        EXPECT_DOUBLE_EQ(got.image->inq_dpi(), e.dpi);
        EXPECT_DOUBLE_EQ(p.inq_dpi(), e.dpi);
        // A tolerance is needed because sizes such as 3.2 units have no exact binary form.
        EXPECT_NEAR(got.image->inq_fc_origin().x, e.origin_x, 1e-9);
        EXPECT_NEAR(got.image->inq_fc_origin().y, e.origin_y, 1e-9);
        // Pixel (3, 2), sample 0: (3 + 4) x step; the last colour sample
        // (x + 2y + 6) x step.
        EXPECT_EQ(p.inq_sample(3, 2, 0), 7 * e.step);
        // A grey image has no sample 2 to ask for.
        if (e.spp >= 3) {
            EXPECT_EQ(p.inq_sample(3, 2, 2), 13 * e.step);
        }
        // Only bg.png has a colour tag file. The empty path expected for cel.tif, read after it,
        // shows that a profile does not carry over to the next image.
        EXPECT_EQ(got.profile_path, i == 1 ? KRVString(folder / "scanner.icc") : KRVString());
    }
    EXPECT_EQ(ui.inq_unanswered_count(), 0);
}

TEST(FileOpenService, AFileThatCannotBeReadIsReportedAndSkipped) {
    ScratchFolder folder;
    write_text_file(folder / "broken.tif", "not an image at all");
    write_image(folder / "good.tif", 4, 4, 1, OIIO::TypeDesc::UINT8, 1, 72);
    // Each pass has its own UI, notification and service, so the counts below start from zero;
    // only the files are shared.
    for (bool go_on : {true, false}) {
        SCOPED_TRACE(go_on);
        KRVScriptedUIServices ui;
        ui.queue_open_answer(std::vector<KRVString>{KRVString(folder / "broken.tif"),
                                                    KRVString(folder / "good.tif")});
        // Answers the alert that reports the broken file, the second question of the request.
        ui.queue_alert_answer(1);
        RecordingNotification notification;
        notification.go_on_after_failure = go_on;
        FileOpenService service;
        // The request ends well when the last image came.
        EXPECT_EQ(service.create_images(nullptr, &notification, nullptr, nullptr), go_on);
        ASSERT_EQ(notification.failures.size(), 1u);
        // Searching backwards from position 0 tests for a prefix. The reason after it comes from
        // the image reader, so its wording is left open.
        EXPECT_EQ(notification.failures[0].str().rfind(
                      "The image file " + folder.path() + "/broken.tif could not be read: ", 0),
                  0u);
        // One panel and one alert in both passes: good.tif raises no question, whether it is read
        // or never reached.
        ASSERT_EQ(ui.inq_questions().size(), 2u);
        EXPECT_EQ(ui.inq_questions()[1].title, "Open File");
        EXPECT_EQ(ui.inq_questions()[1].message, notification.failures[0]);
        // With go_on false the request stops at the broken file, so good.tif is not handed over.
        EXPECT_EQ(notification.images.size(), go_on ? 1u : 0u);
    }
}

// Among several files chosen together, the refusal names the colour one.
TEST(FileOpenService, AGreyRequestRefusesColourFilesWithItsTextNamingTheFile) {
    ScratchFolder folder;
    write_image(folder / "colour.png", 4, 4, 3, OIIO::TypeDesc::UINT8, 1, 0);
    write_image(folder / "grey.png", 4, 4, 1, OIIO::TypeDesc::UINT8, 1, 0);
    KRVScriptedUIServices ui;
    // The colour file comes first, so the grey one arrives only if a refusal lets the request
    // continue.
    ui.queue_open_answer(
        std::vector<KRVString>{KRVString(folder / "colour.png"), KRVString(folder / "grey.png")});
    ui.queue_alert_answer(1);
    RecordingNotification notification;
    ImageCreationParams params;
    params.set_image_type(ImageCreationParams::k_image_type_grey);
    params.set_refusal_text(KRVString("cannot scan color images into a level."));
    FileOpenService service;
    // True although one file was refused, because the last file was delivered.
    EXPECT_TRUE(service.create_images(nullptr, &notification, &params, nullptr));
    const std::string refusal = "The image file " + folder.path() +
                                "/colour.png was not scanned: cannot scan color images into a "
                                "level.";
    EXPECT_EQ(notification.failures, (std::vector<KRVString>{KRVString(refusal)}));
    ASSERT_EQ(ui.inq_questions().size(), 2u);
    EXPECT_EQ(ui.inq_questions()[1].title, "Open File");
    EXPECT_EQ(ui.inq_questions()[1].message.str(), refusal);
    // A refused file adds to failures but not to images, so the grey image is at index 0.
    ASSERT_EQ(notification.images.size(), 1u);
    EXPECT_EQ(notification.images[0].image_name, "grey");
    EXPECT_EQ(notification.images[0].image_file.str(), folder.path() + "/grey.png");
    // A colour request takes the colour file.
    params.set_image_type(ImageCreationParams::k_image_type_colour);
    // The parameters still hold the refusal text; only the image type changed, so the type alone
    // decides.
    ui.queue_open_answer(std::vector<KRVString>{KRVString(folder / "colour.png")});
    EXPECT_TRUE(service.create_images(nullptr, &notification, &params, nullptr));
    // The notification keeps the grey image from the first request, so one more makes two.
    EXPECT_EQ(notification.images.size(), 2u);
}

TEST(FileOpenService, ImagesLeftWithTheServiceAreDeleted) {
    ScratchFolder folder;
    write_image(folder / "a.png", 4, 4, 1, OIIO::TypeDesc::UINT8, 1, 0);
    KRVScriptedUIServices ui;
    ui.queue_open_answer(std::vector<KRVString>{KRVString(folder / "a.png")});
    RecordingNotification notification;
    // The holder keeps its pointer, which leaves the image in the service's ownership after the
    // callback.
    notification.take_images = false;
    FileOpenService service;
    // Run under the leak checker of a sanitised build, this shows the
    // service deleting what the notification did not take.
    EXPECT_TRUE(service.create_images(nullptr, &notification, nullptr, nullptr));
    ASSERT_EQ(notification.images.size(), 1u);
    // Null because the fixture took nothing, though it still recorded the image's arrival.
    EXPECT_EQ(notification.images[0].image, nullptr);
}
