// Scanning through SANE's "test" backend, which makes pictures without
// hardware: devices, resolution, mode, content, frame formats, the requests'
// failures, settings files and the image type of each request.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/capturekit/ScanService.h"
#include "platform/capturekit/tests/CaptureFixtures.h"
#include "platform/krvlib/AbortPanel.h"
#include "platform/krvlib/KRVScriptedUIServices.h"
#include "platform/naming/ImageCreationParams.h"

using Kind = KRVScriptedUIServices::Kind;

namespace {

// A scan area of 20 x 10 mm: at 127 dpi, 100 x 50 pixels, in which the
// test backend's grid has squares of 50 pixels.
const char* const k_small_area = "br_x 20\nbr_y 10\n";

// Handed to create_images as the callback that names the drawing. The prompt to place the drawing
// uses the long form, with the word "drawing" and quotes.
KRVString drawing_label(bool long_form) {
    return KRVString(long_form ? "drawing 'A 1'" : "A 1");
}

// Answers "Scan" to the next n prompts.
void scan_times(KRVScriptedUIServices& ui, int n) {
    // An alert answer of 1 presses the first button, 0 the second and -1 the third. At the scan
    // prompt these are "Scan", "Stop" and, where it is offered, "Other Scanner...".
    for (int i = 0; i < n; ++i) {
        ui.queue_alert_answer(1);
    }
}

// Keeps only the alerts, in the order they were shown, so string questions such as the choice of
// scanner do not shift the indexes the tests use.
std::vector<KRVString> alert_messages(const KRVScriptedUIServices& ui) {
    std::vector<KRVString> messages;
    for (const auto& q : ui.inq_questions()) {
        if (q.kind == Kind::alert) {
            messages.push_back(q.message);
        }
    }
    return messages;
}

// Requests an abort after a set number of polls that let the work go on. With 1, the first poll
// counts down to 0 and returns false; the second reaches -1 and returns true. Asking changes the
// count, so an extra poll anywhere in the scan brings the abort forward.
class AbortAfterPolls : public AbortPanel {
  public:
    explicit AbortAfterPolls(int polls) : m_polls(polls) {}
    bool inq_user_abort() override { return --m_polls < 0; }

  private:
    int m_polls;
};

}  // namespace

TEST(ScanService, ListsTheTestBackendsDevices) {
    SaneTestConfig sane("number_of_devices 3\n");
    std::vector<ScanDeviceInfo> devices;
    KRVString error;
    ASSERT_TRUE(ScanService::list_devices(devices, error)) << error.str();
    // The entries are indexed below, so a wrong count has to stop the test here.
    ASSERT_EQ(devices.size(), 3u);
    EXPECT_EQ(devices[0].name, "test:0");
    EXPECT_EQ(devices[2].name, "test:2");
    // Searching backwards from position 0 can match only at the start, so this is a prefix test;
    // the description after the bracket is left open.
    EXPECT_EQ(devices[0].inq_description().str().rfind("test:0 (", 0), 0u);
}

TEST(ScanService, ScansAtTheRequestedResolutionModeAndDepth) {
    struct Case {
        const char* conf;
        int image_type;
        int dpi;
        int width, height, spp, bps;
        int white;  // the sample value of white
    };
    // Sizes follow from the 20 x 10 mm area: 127 dpi is 5 pixels a millimetre, giving 100 x 50,
    // and 254 dpi doubles both. The `ppl-loss 7` case loses 7 pixels a row, 100 - 7 = 93, while
    // the height stays at 50. One-bit samples are expected at 8 bits because the assembler widens
    // them.
    const Case cases[] = {
        {"", ImageCreationParams::k_image_type_grey, 127, 100, 50, 1, 8, 255},
        {"", ImageCreationParams::k_image_type_colour, 127, 100, 50, 3, 8, 255},
        {"", ImageCreationParams::k_image_type_grey, 254, 200, 100, 1, 8, 255},
        {"depth 16\n", ImageCreationParams::k_image_type_grey, 127, 100, 50, 1, 16, 65535},
        {"depth 16\n", ImageCreationParams::k_image_type_colour, 127, 100, 50, 3, 16, 65535},
        // Colour in three frames, one per primary.
        {"three-pass true\n", ImageCreationParams::k_image_type_colour, 127, 100, 50, 3, 8, 255},
        // Line art: one bit a sample, widened to 8 bits.
        {"depth 1\n", ImageCreationParams::k_image_type_grey, 127, 100, 50, 1, 8, 255},
        // Padding at the end of every row.
        {"ppl-loss 7\n", ImageCreationParams::k_image_type_grey, 127, 93, 50, 1, 8, 255},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.conf) + " type " + std::to_string(c.image_type) + " at " +
                     std::to_string(c.dpi));
        // The case's own line goes after the shared area and picture. Each piece ends in a line
        // break, so the settings stay on separate lines.
        SaneTestConfig sane(std::string(k_small_area) + "test-picture \"Grid\"\n" + c.conf);
        KRVScriptedUIServices ui;
        scan_times(ui, 1);
        RecordingNotification notification;
        ImageCreationParams params;
        params.set_image_type(c.image_type);
        params.set_dpi(c.dpi);
        ScanService service;
        EXPECT_TRUE(service.create_images(nullptr, &notification, &params, nullptr))
            << service.inq_error_message().str();
        // The first image is dereferenced next, so an empty list must stop the test and show the
        // service's message.
        ASSERT_EQ(notification.images.size(), 1u) << service.inq_error_message().str();
        const AlignedImage& image = *notification.images[0].image;
        const KRVPixmap& pixmap = *image.inq_image();
        EXPECT_EQ(pixmap.inq_width(), c.width);
        EXPECT_EQ(pixmap.inq_height(), c.height);
        EXPECT_EQ(pixmap.inq_samples_per_pixel(), c.spp);
        EXPECT_EQ(pixmap.inq_bits_per_sample(), c.bps);
        EXPECT_DOUBLE_EQ(image.inq_dpi(), c.dpi);
        EXPECT_DOUBLE_EQ(pixmap.inq_dpi(), c.dpi);
        EXPECT_TRUE(image.inq_owns_image());
        // Centred on the field origin.
        EXPECT_NEAR(image.inq_fc_origin().x, -c.width * 60.0 / c.dpi / 2, 1e-9);
        EXPECT_NEAR(image.inq_fc_origin().y, -c.height * 60.0 / c.dpi / 2, 1e-9);
        // The grid's squares are 10 mm: a square and its neighbour differ,
        // one black and one white, in every channel.
        int square = c.dpi * 10 * 10 / 254;
        for (int s = 0; s < c.spp; ++s) {
            int a = pixmap.inq_sample(square / 2, square / 2, s);
            // At 127 dpi the two samples lie at x = 25 and x = 72, in the first and second
            // squares. The second still falls inside the 93-pixel rows of the `ppl-loss` case.
            int b = pixmap.inq_sample(square + square / 2 - 3, square / 2, s);
            // The sum alone would also accept two greys, such as 100 and 155. Together with the
            // next check, that `a` is 0 or white, it forces one square to be black and the other
            // white.
            EXPECT_EQ(a + b, c.white) << "sample " << s;
            EXPECT_TRUE(a == 0 || a == c.white) << a;
        }
        EXPECT_TRUE(notification.failures.empty());
        EXPECT_TRUE(service.inq_image_name().is_null());
    }
}

TEST(ScanService, AHandScannerOfUnknownHeightGivesTheRowsItSent) {
    // No small area is set here, so the width comes from the hand scanner itself: 110 mm at 5
    // pixels a millimetre is 550.
    SaneTestConfig sane("hand-scanner true\ntest-picture \"Solid white\"\n");
    KRVScriptedUIServices ui;
    scan_times(ui, 1);
    RecordingNotification notification;
    ImageCreationParams params;
    params.set_image_type(ImageCreationParams::k_image_type_grey);
    params.set_dpi(127);
    ScanService service;
    ASSERT_TRUE(service.create_images(nullptr, &notification, &params, nullptr));
    ASSERT_EQ(notification.images.size(), 1u);
    const KRVPixmap& pixmap = *notification.images[0].image->inq_image();
    // The hand scanner is 11 cm wide.
    EXPECT_EQ(pixmap.inq_width(), 550);
    EXPECT_GT(pixmap.inq_height(), 0);
    // Reads the very last row, to show that the height counts only rows that were filled with the
    // solid white picture.
    EXPECT_EQ(pixmap.inq_sample(0, pixmap.inq_height() - 1, 0), 255);
}

TEST(ScanService, PromptsForEachImageUntilTheNotificationStops) {
    SaneTestConfig sane(k_small_area);
    KRVScriptedUIServices ui;
    scan_times(ui, 3);
    RecordingNotification notification;
    // The notification gives one answer per image; the false after the third ends the request, so
    // three scan answers are enough.
    notification.answers = {true, true, false};
    ScanService service;
    EXPECT_TRUE(service.create_images(nullptr, &notification, nullptr, drawing_label));
    EXPECT_EQ(notification.images.size(), 3u);
    auto messages = alert_messages(ui);
    ASSERT_EQ(messages.size(), 3u);
    // Only the start of the message is compared, because the rest of the scanner's description is
    // up to the backend.
    EXPECT_EQ(messages[0].str().rfind("Place drawing 'A 1' on the scanner.\n\nScanner: test:0", 0),
              0u);
    const auto& q = ui.inq_questions()[0];
    EXPECT_EQ(q.title, "Scan");
    // One scanner: no button to choose another.
    EXPECT_EQ(q.choices, (std::vector<KRVString>{"Scan", "Stop", ""}));
    EXPECT_EQ(ui.inq_unanswered_count(), 0);
}

TEST(ScanService, StopsWhenTheDocumentFeederRunsOut) {
    SaneTestConfig sane(k_small_area);
    ScratchFolder folder;
    // The file is written as "sheet.scanner" but loaded below as "sheet", since the service adds
    // the ending to the name it is given.
    write_text_file(
        folder / "sheet.scanner",
        "celvan scanner settings 1\ndevice test:0\noption source Automatic Document Feeder\n");
    KRVScriptedUIServices ui;
    // Ten answers scan the ten sheets, and the eleventh starts the scan that finds the feeder
    // empty.
    scan_times(ui, 11);
    ui.queue_alert_answer(0);  // "Stop", should the feeder never run out
    RecordingNotification notification;
    // The notification keeps asking for more, so only the feeder can end this request.
    notification.go_on = true;
    ScanService service;
    ASSERT_TRUE(service.load_settings(KRVString(folder / "sheet")));
    // Running out of paper is a normal end, so the request succeeds.
    EXPECT_TRUE(service.create_images(nullptr, &notification, nullptr, nullptr));
    // The test backend's feeder holds ten sheets.
    EXPECT_EQ(notification.images.size(), 10u);
    // Ten prompts for the sheets and one for the empty feeder; an alert reporting a failure would
    // make it twelve.
    EXPECT_EQ(alert_messages(ui).size(), 11u);
}

TEST(ScanService, NoScannerIsReportedAndNothingIsHandedOn) {
    SaneTestConfig sane("", "");
    KRVScriptedUIServices ui;
    RecordingNotification notification;
    CountingDisEnable windows;
    ScanService service;
    EXPECT_FALSE(service.create_images(&windows, &notification, nullptr, nullptr));
    EXPECT_EQ(service.inq_error_message(), "No scanner was found.");
    // The one question is the alert with the error. The request fails before it gets as far as a
    // prompt to place a drawing.
    ASSERT_EQ(ui.inq_questions().size(), 1u);
    EXPECT_EQ(ui.inq_questions()[0].title, "Scan");
    EXPECT_EQ(ui.inq_questions()[0].message, "No scanner was found.");
    EXPECT_TRUE(notification.images.empty());
    // The windows are disabled once and enabled once even though the request fails, so an early
    // return must not leave them disabled.
    EXPECT_EQ(windows.disables, 1);
    EXPECT_EQ(windows.enables, 1);
}

TEST(ScanService, AScannerThatCannotBeOpenedIsReportedAndForgotten) {
    SaneTestConfig sane(k_small_area);
    KRVScriptedUIServices ui;
    RecordingNotification notification;
    ScanService service;
    // The name is not in the backend's list, but this shows only when create_images tries to open
    // the device.
    service.set_device_name(KRVString("test:9"));
    EXPECT_FALSE(service.create_images(nullptr, &notification, nullptr, nullptr));
    EXPECT_EQ(service.inq_error_message(),
              "The scanner test:9 could not be opened: Invalid argument.");
    // The name is cleared after the failed opening. If it were kept, the next request would try
    // test:9 again instead of looking for a scanner.
    EXPECT_TRUE(service.inq_device_name().is_null());
    EXPECT_TRUE(notification.images.empty());

    // The next request finds the scanner that is there.
    scan_times(ui, 1);
    EXPECT_TRUE(service.create_images(nullptr, &notification, nullptr, nullptr));
    EXPECT_EQ(notification.images.size(), 1u);
    EXPECT_EQ(service.inq_device_name(), "test:0");
}

TEST(ScanService, CancellingAtThePromptOrDuringTheScanEndsTheRequestQuietly) {
    SaneTestConfig sane(k_small_area);
    {
        KRVScriptedUIServices ui;
        ui.queue_alert_answer(0);  // "Stop"
        RecordingNotification notification;
        CountingDisEnable windows;
        ScanService service;
        // "Stop" at the prompt is the user's choice, not a failure: the result is true, and there
        // is no error message or failure notice.
        EXPECT_TRUE(service.create_images(&windows, &notification, nullptr, nullptr));
        EXPECT_TRUE(notification.images.empty());
        EXPECT_TRUE(notification.failures.empty());
        EXPECT_TRUE(service.inq_error_message().is_null());
        // Stopping early still has to give the windows back.
        EXPECT_EQ(windows.enables, 1);
    }
    {
        KRVScriptedUIServices ui;
        scan_times(ui, 1);
        RecordingNotification notification;
        // The first poll lets the scan go on and the second aborts it, so the request is past the
        // prompt when it is cancelled.
        AbortAfterPolls abort(1);
        ScanService service;
        // The service is given a pointer to the panel, which is declared before it and so outlives
        // it.
        service.set_abort_panel(&abort);
        EXPECT_TRUE(service.create_images(nullptr, &notification, nullptr, nullptr));
        EXPECT_TRUE(notification.images.empty());
        EXPECT_TRUE(notification.failures.empty());
        EXPECT_EQ(alert_messages(ui).size(), 1u);
        // The panel shows "Scanning" and is then cleared with an empty message, on the cancelled
        // path as well.
        EXPECT_EQ(ui.inq_abort_messages(), (std::vector<KRVString>{"Scanning", ""}));
    }
}

// A cancelled read ends the request quietly with success, after the one prompt. An I/O error is
// reported to the notification and in an alert, then the user is prompted again, and the request
// as a whole returns false even though it ends with "Stop".
TEST(ScanService, AScannerThatCancelsOrFailsEndsOrSkipsTheImage) {
    ScratchFolder folder;
    for (const char* status : {"SANE_STATUS_CANCELLED", "SANE_STATUS_IO_ERROR"}) {
        SCOPED_TRACE(status);
        SaneTestConfig sane(k_small_area);
        // The test backend answers reads with the status chosen in its
        // settings.
        write_text_file(folder / "drawing.scanner",
                        std::string("celvan scanner settings 1\ndevice test:0\n"
                                    "option read-return-value ") +
                            status + "\n");
        KRVScriptedUIServices ui;
        scan_times(ui, 1);
        // Only the I/O error case uses this answer and the next; in the cancelled case they stay
        // in the queue.
        ui.queue_alert_answer(1);  // the failure alert
        ui.queue_alert_answer(0);  // then "Stop"
        RecordingNotification notification;
        ScanService service;
        ASSERT_TRUE(service.load_settings(KRVString(folder / "drawing")));
        bool io_error = std::string(status) == "SANE_STATUS_IO_ERROR";
        EXPECT_EQ(service.create_images(nullptr, &notification, nullptr, nullptr), !io_error);
        EXPECT_TRUE(notification.images.empty());
        if (io_error) {
            ASSERT_EQ(notification.failures.size(), 1u);
            EXPECT_EQ(notification.failures[0], "The scan failed: Error during device I/O");
            auto messages = alert_messages(ui);
            // The three alerts are the prompt, the failure and the second prompt, so the failure
            // text is at index 1.
            ASSERT_EQ(messages.size(), 3u);
            EXPECT_EQ(messages[1], "The scan failed: Error during device I/O");
        } else {
            EXPECT_TRUE(notification.failures.empty());
            EXPECT_EQ(alert_messages(ui).size(), 1u);
        }
    }
}

TEST(ScanService, EachRequestUsesTheImageTypeItsParametersHoldThen) {
    SaneTestConfig sane(k_small_area);
    KRVScriptedUIServices ui;
    scan_times(ui, 3);
    // The service is given the addresses of these pointers and follows them when a request is
    // made. They are null while it is constructed and must stay in place for as long as it is
    // used.
    ImageCreationNotification* current_notification = nullptr;
    ImageCreationParams* current_params = nullptr;
    RecordingNotification notification;
    ImageCreationParams params;
    // Made before the objects exist, as a program makes its services.
    ScanService service(&current_notification, &current_params, false);
    current_notification = &notification;
    current_params = &params;

    params.set_image_type(ImageCreationParams::k_image_type_colour);
    // With null arguments the request falls back on the pointers given to the constructor, which
    // by now lead to real objects.
    ASSERT_TRUE(service.create_images(nullptr, nullptr, nullptr, nullptr));
    params.set_image_type(ImageCreationParams::k_image_type_grey);
    ASSERT_TRUE(service.create_images(nullptr, nullptr, nullptr, nullptr));
    // Going back to colour shows that neither type sticks: the samples per pixel run 3, 1, 3 over
    // the three requests.
    params.set_image_type(ImageCreationParams::k_image_type_colour);
    ASSERT_TRUE(service.create_images(nullptr, nullptr, nullptr, nullptr));
    ASSERT_EQ(notification.images.size(), 3u);
    EXPECT_EQ(notification.images[0].image->inq_image()->inq_samples_per_pixel(), 3);
    EXPECT_EQ(notification.images[1].image->inq_image()->inq_samples_per_pixel(), 1);
    EXPECT_EQ(notification.images[2].image->inq_image()->inq_samples_per_pixel(), 3);
}

TEST(ScanService, SeveralScannersAreOfferedAndTheChoiceIsKept) {
    SaneTestConfig sane(std::string(k_small_area) + "number_of_devices 2\n");
    KRVScriptedUIServices ui;
    // The answers are used in this order: "test:5" is refused, the alert saying so is dismissed
    // with 1, "2" picks from the list, and the last answer starts the scan. That makes the four
    // questions checked below.
    ui.queue_string_answer(KRVString("test:5"));  // not there: said so, asked again
    ui.queue_alert_answer(1);
    // A scanner can be chosen by its place in the list as well as by name. The list counts from 1
    // and the device names from 0, so "2" is test:1.
    ui.queue_string_answer(KRVString("2"));
    scan_times(ui, 1);
    RecordingNotification notification;
    ScanService service;
    ASSERT_TRUE(service.create_images(nullptr, &notification, nullptr, nullptr));
    EXPECT_EQ(service.inq_device_name(), "test:1");
    const auto& q = ui.inq_questions();
    ASSERT_EQ(q.size(), 4u);
    EXPECT_EQ(q[0].kind, Kind::string);
    EXPECT_EQ(q[0].title, "Choose Scanner");
    EXPECT_NE(q[0].message.str().find("2. test:1 ("), std::string::npos);
    EXPECT_EQ(q[1].message, "There is no scanner \"test:5\".");
    // The second time of asking offers the refused entry again as its first choice.
    EXPECT_EQ(q[2].choices[0], "test:5");
    EXPECT_EQ(q[3].choices, (std::vector<KRVString>{"Scan", "Stop", "Other Scanner..."}));

    // The next request asks nothing; "Other Scanner..." switches.
    ui.queue_alert_answer(-1);
    ui.queue_string_answer(KRVString("test:0"));
    scan_times(ui, 1);
    ASSERT_TRUE(service.create_images(nullptr, &notification, nullptr, nullptr));
    EXPECT_EQ(service.inq_device_name(), "test:0");
    EXPECT_EQ(notification.images.size(), 2u);
    // No answer is left over, which shows that the second request did not ask for a scanner before
    // its first prompt.
    EXPECT_EQ(ui.inq_unanswered_count(), 0);
}

TEST(ScanService, SettingsFilesBringBackTheScannerAndItsValues) {
    SaneTestConfig sane(k_small_area);
    ScratchFolder folder;
    KRVString drawing(folder / "A_1.drw");
    KRVScriptedUIServices ui;
    ScanService first;
    // Before the first scan the service has no scanner values to write, so saving fails with a
    // message.
    EXPECT_FALSE(first.save_settings(drawing));
    EXPECT_EQ(first.inq_error_message(), "There are no scanner settings to keep yet.");

    scan_times(ui, 1);
    RecordingNotification notification;
    ImageCreationParams params;
    params.set_image_type(ImageCreationParams::k_image_type_colour);
    params.set_dpi(254);
    ASSERT_TRUE(first.create_images(nullptr, &notification, &params, nullptr));
    ASSERT_TRUE(first.save_settings(drawing));
    std::string text = read_text_file(folder / "A_1.drw.scanner");
    EXPECT_EQ(text.rfind("celvan scanner settings 1\ndevice test:0\n", 0), 0u);
    // The line breaks on both sides make this match a whole line, so a longer option name or value
    // cannot pass for it. The colour type of the parameters has become the scanner's own mode
    // value.
    EXPECT_NE(text.find("\noption mode Color\n"), std::string::npos);
    EXPECT_NE(text.find("\noption resolution 254\n"), std::string::npos);
    // The drawing's own file is not touched.
    EXPECT_FALSE(std::filesystem::exists(folder / "A_1.drw"));

    // A new service scans as the first did, without being told.
    ScanService second;
    ASSERT_TRUE(second.load_settings(drawing));
    scan_times(ui, 1);
    // No parameters are passed, so colour and 254 dpi can only come from the loaded file: three
    // samples, and 20 mm at 10 pixels a millimetre gives a width of 200.
    ASSERT_TRUE(second.create_images(nullptr, &notification, nullptr, nullptr));
    ASSERT_EQ(notification.images.size(), 2u);
    const KRVPixmap& pixmap = *notification.images[1].image->inq_image();
    EXPECT_EQ(pixmap.inq_samples_per_pixel(), 3);
    EXPECT_EQ(pixmap.inq_width(), 200);
    EXPECT_DOUBLE_EQ(notification.images[1].image->inq_dpi(), 254);
    EXPECT_EQ(second.inq_settings().inq_options(), first.inq_settings().inq_options());

    write_text_file(folder / "B_1.drw.scanner", "not settings\n");
    // A file with the wrong contents and, below, a file that does not exist both fail to load.
    // Neither may disturb the settings already held, so the device is still test:0 afterwards.
    EXPECT_FALSE(second.load_settings(KRVString(folder / "B_1.drw")));
    EXPECT_EQ(second.inq_error_message(), "This is not a scanner settings file.");
    EXPECT_FALSE(second.load_settings(KRVString(folder / "C_1.drw")));
    EXPECT_EQ(second.inq_settings().inq_device(), "test:0");
}

TEST(ScanService, ProgramThatCannotDisableItsWindowsStartsNoScan) {
    SaneTestConfig sane(k_small_area);
    KRVScriptedUIServices ui;
    RecordingNotification notification;
    CountingDisEnable windows;
    // Makes the call that disables the windows refuse, which must end the request before any
    // question is shown.
    windows.allow = false;
    DisEnableCallBack* current = &windows;
    // The callback is given through the constructor here, as a pointer to a pointer; the null
    // first argument of create_images falls back on it.
    ScanService service(&current, nullptr, nullptr, false);
    EXPECT_FALSE(service.create_images(nullptr, &notification, nullptr, nullptr));
    EXPECT_EQ(windows.disables, 1);
    // Enabling is due only after a successful disabling. An enable here would have nothing to
    // undo.
    EXPECT_EQ(windows.enables, 0);
    EXPECT_TRUE(ui.inq_questions().empty());
}

TEST(ScanService, WithoutANotificationNothingStarts) {
    SaneTestConfig sane(k_small_area);
    KRVScriptedUIServices ui;
    ScanService service;
    ::testing::internal::CaptureStderr();
    // Neither the constructor nor the call supplies a notification, so there is nobody to receive
    // an image. The request fails before any prompt and says so on the error stream.
    EXPECT_FALSE(service.create_images(nullptr, nullptr, nullptr, nullptr));
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("no notification"), std::string::npos);
    EXPECT_TRUE(ui.inq_questions().empty());
}

TEST(ScanService, BrightnessAndContrastSpreadOverTheScannersRange) {
    struct Case {
        double value, least, most, expected;
    };
    // Values run from -100 to 100. Where the scanner's range crosses zero, 0 stays 0 and each side
    // is scaled by its own end: in -50..200, 50 gives 100 and -50 gives -25. Otherwise the whole
    // span is stretched evenly: -50 is a quarter of the way up, so 10..20 gives 12.5, and 0 falls
    // in the middle of 0..255 at 127.5.
    const Case cases[] = {
        {0, -100, 100, 0},   {50, -100, 100, 50},  {-100, -50, 200, -50},
        {50, -50, 200, 100}, {-50, -50, 200, -25}, {0, 0, 255, 127.5},
        {100, 0, 255, 255},  {-100, 0, 255, 0},    {-50, 10, 20, 12.5},
    };
    for (const Case& c : cases) {
        // The level is compared unrounded, as 127.5 shows.
        EXPECT_DOUBLE_EQ(ScanService::device_level(c.value, c.least, c.most), c.expected)
            << c.value << " in " << c.least << ".." << c.most;
    }
}
