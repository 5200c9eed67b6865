// The splice window: the field chart's sizes and styles, the checks new
// images pass (resolution, bits per sample) when they come from files, and
// saving as TIFF and as tiled files.

#include <gtest/gtest.h>

#include <QApplication>
#include <QColor>
#include <QDialog>
#include <QFontMetrics>
#include <QImage>
#include <QKeyEvent>
#include <QPixmap>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "platform/panelkit/FieldChart.h"
#include "platform/panelkit/KRVForm_qt.h"
#include "platform/panelkit/KRVMainFrame_qt.h"
#include "platform/rasterkit/KRVPixmap.h"
#include "platform/rasterkit/TiffWriter.h"
#include "platform/rasterkit/TiledMipMap.h"
#include "scan/tessary/CompressionTypeDialog_qt.h"
#include "scan/tessary/ControlPanel_PBC.h"
#include "scan/tessary/DisplaySpliceImage.h"
#include "scan/tessary/ImageSection.h"
#include "scan/tessary/SectionCompositor.h"
#include "scan/tessary/SpliceWindow_PBC.h"
#include "scan/tessary/tests/TessaryTestSupport.h"

using tsytest::flat_pixmap;
using tsytest::make_pixmap;
using tsytest::sample;
using tsytest::tiled;
using Kind = KRVScriptedUIServices::Kind;

namespace {

// Drives the splice window as a user would: a test queues the answers for file panels and alerts,
// arms a timer if a Qt dialog will appear, then chooses a menu item by its id. A command runs to
// its end before choose_menu_item returns, so answers and timers must be in place beforehand. The
// scripted UI records file panels and alerts alike, while alert_messages() gives the alerts'
// texts. Saved files are checked by reading them back, some through TiledMipMap and some byte by
// byte.
constexpr int id_add_image_splice_window = 40002;
constexpr int id_controls_splice_window = 40023;
constexpr int id_save_tiff = 40007;
constexpr int id_save_tiled = 40039;
constexpr int id_save_ttif = 40040;

// Accepts the next modal dialog (the "Compression Type" question of a save)
// as soon as it runs.
void accept_next_dialog_splice_window() {
    // The dialog blocks the caller in its own event loop, so only something already scheduled
    // there can answer it. The timer looks every 5 ms and goes on until it finds a modal dialog,
    // so it should be armed only before a command that shows one.
    auto* timer = new QTimer();
    QObject::connect(timer, &QTimer::timeout, [timer] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            dialog->accept();
            timer->stop();
            // This code runs inside the timer's own signal, so the timer is deleted later from the
            // event loop and not on the spot.
            timer->deleteLater();
        }
    });
    timer->start(5);
}

// Answers the next "Compression Type" question with "JPEG" ticked.
void answer_next_compression_with_jpeg() {
    auto* timer = new QTimer();
    QObject::connect(timer, &QTimer::timeout, [timer] {
        // The cast lets only the compression dialog through; while any other window is modal, the
        // timer keeps waiting.
        if (auto* dialog =
                dynamic_cast<CompressionTypeDialog*>(QApplication::activeModalWidget())) {
            // The box has to be ticked before accept(), which ends the dialog.
            dialog->inq_form()->set_check(CompressionTypeDialog::id_jpeg, true);
            dialog->accept();
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start(5);
}

// Leaves the next "Compression Type" question the way `how` says, as soon as
// it runs, "JPEG" ticked first: the Escape key or the close box.
enum class SpliceLeave { escape_key, close_box };
void leave_next_compression(SpliceLeave how) {
    auto* timer = new QTimer();
    QObject::connect(timer, &QTimer::timeout, [timer, how] {
        auto* dialog = dynamic_cast<CompressionTypeDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr) {
            // The timer is still running at this point, so returning simply means another look in
            // 5 ms.
            return;
        }
        // The timer is stopped before the dialog is touched, so a further timeout cannot act on
        // the same question twice.
        timer->stop();
        timer->deleteLater();
        // For looking at the question under a real display.
        if (const char* dir = std::getenv("CELVAN_SCREENSHOT_DIR")) {
            dialog->grab().save(QString::fromUtf8(dir) + "/tessary_compression_type.png");
        }
        dialog->inq_form()->set_check(CompressionTypeDialog::id_jpeg, true);
        switch (how) {
            case SpliceLeave::escape_key: {
                QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                // sendEvent delivers the key before it returns and does not take ownership, so the
                // event can live on the stack.
                QCoreApplication::sendEvent(dialog, &press);
                break;
            }
            case SpliceLeave::close_box:
                dialog->close();
                break;
        }
        // Whatever did not end the question is reported by the test, not
        // left waiting.
        if (dialog->isVisible()) {
            dialog->done(QDialog::Rejected);
        }
    });
    timer->start(5);
}

// The compression code (TIFF tag 259) of the first image of a TIFF file
// written little-endian; -1 when it cannot be read.
int tiff_compression(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Reads past the end give -1 instead of failing; a directory offset beyond the file thus makes
    // the entry count -1, and the search loop does not run.
    auto u16 = [&](std::size_t at) {
        return at + 2 <= bytes.size()
                   ? static_cast<int>(static_cast<unsigned char>(bytes[at]) |
                                      static_cast<unsigned char>(bytes[at + 1]) << 8)
                   : -1;
    };
    // A TIFF header takes 8 bytes: the byte order mark, the number 42 and the offset of the first
    // directory. A big-endian file starts with "MM" and is answered with -1.
    if (bytes.size() < 8 || bytes.compare(0, 2, "II") != 0) {
        return -1;
    }
    std::size_t ifd = 0;
    for (int i = 3; i >= 0; --i) {
        // The offset is built from its highest byte down, bytes[7] first and bytes[4] last, so the
        // stored bytes 8, 0, 0, 0 give 8.
        ifd = (ifd << 8) | static_cast<unsigned char>(bytes[4 + i]);
    }
    const int count = u16(ifd);
    for (int e = 0; e < count; ++e) {
        // A directory is a 2-byte count followed by 12-byte entries; with the directory at 8, the
        // entries start at 10, 22, 34 and so on.
        const std::size_t entry = ifd + 2 + 12 * static_cast<std::size_t>(e);
        if (u16(entry) == 259) {
            // Tag, type and count fill the first 8 bytes of an entry. The compression code is a
            // 16-bit value stored directly in the next two, with no offset to follow.
            return u16(entry + 8);
        }
    }
    return -1;
}

// A width x height grey TIFF (8 bits, one uncompressed strip) recording
// XResolution and YResolution `res` and no ResolutionUnit tag, as some
// scanners write them.
void write_tiff_without_unit(const std::string& path, std::uint16_t width, std::uint16_t height,
                             std::uint32_t res) {
    // The last four bytes of the header place the directory at offset 8, directly behind it.
    std::string b = {'I', 'I', 42, 0, 8, 0, 0, 0};
    auto put16 = [&](std::uint32_t v) {
        b.push_back(static_cast<char>(v & 0xFF));
        b.push_back(static_cast<char>((v >> 8) & 0xFF));
    };
    auto put32 = [&](std::uint32_t v) {
        put16(v & 0xFFFF);
        put16(v >> 16);
    };
    // This must equal the number of entry() calls below, since the offsets depend on it: the
    // resolutions start at 8 + 2 + 11 x 12 + 4 = 146 and the pixels at 146 + 16 = 162.
    const std::uint32_t entries = 11;
    const std::uint32_t rationals_at = 8 + 2 + entries * 12 + 4;
    const std::uint32_t data_at = rationals_at + 16;
    // Writes one directory entry holding a single value. A 16-bit value (type 3) is padded to the
    // four bytes of the field; for a fraction (type 5) the field holds the offset where it is
    // stored.
    auto entry = [&](std::uint16_t tag, std::uint16_t type, std::uint32_t value) {
        put16(tag);
        put16(type);
        put32(1);
        if (type == 3) {
            put16(value);
            put16(0);
        } else {
            put32(value);
        }
    };
    // The entries follow in ascending tag order, as TIFF requires. ResolutionUnit, tag 296, would
    // come after the last one.
    put16(entries);
    entry(256, 3, width);                          // ImageWidth
    entry(257, 3, height);                         // ImageLength
    entry(258, 3, 8);                              // BitsPerSample
    entry(259, 3, 1);                              // Compression: none
    entry(262, 3, 1);                              // Photometric: minimum is black
    entry(273, 4, data_at);                        // StripOffsets
    entry(277, 3, 1);                              // SamplesPerPixel
    entry(278, 3, height);                         // RowsPerStrip
    entry(279, 4, std::uint32_t{width} * height);  // StripByteCounts
    entry(282, 5, rationals_at);                   // XResolution
    entry(283, 5, rationals_at + 8);               // YResolution
    // A zero offset for the next directory ends the chain, so the file holds one image.
    put32(0);
    for (int i = 0; i < 2; ++i) {
        // A TIFF fraction is a numerator and a denominator of 32 bits each, so both resolutions
        // are stored as res / 1.
        put32(res);
        put32(1);
    }
    for (std::uint32_t i = 0; i < std::uint32_t{width} * height; ++i) {
        b.push_back(static_cast<char>(i % 251));
    }
    std::ofstream(path, std::ios::binary) << b;
}

class SpliceWindowTest : public tsytest::TessaryTest {
  protected:
    void SetUp() override {
        // The base class has to set up first, before the window is asked for.
        tsytest::TessaryTest::SetUp();
        window = TessaryApp_PBC::inq_splice_window();
        // This pointer is fetched once. Tests that choose New ask the window for its image again
        // instead of using it.
        image = window->inq_splice_image();
    }
    // Writes an image file of w x h grey pixels at dpi.
    std::string write_image(const char* name, int bps, double dpi, int w = 40, int h = 30) {
        const std::string path = folder / name;
        std::unique_ptr<KRVPixmap> pixmap(make_pixmap(w, h, 1, bps, dpi, [bps](int x, int y, int) {
            // Multiplying by 257 spreads an 8-bit grey over 16 bits, so a value such as 68 becomes
            // 17476, the same brightness at the other depth.
            return (x + y) * (bps == 16 ? 257 : 1);
        }));
        // An ASSERT needs a function returning void, so a failed write is only recorded here and
        // the path is returned regardless.
        EXPECT_TRUE(write_tiff_file(*pixmap, path.c_str(), 0, 10.0f, true));
        return path;
    }

    ScratchFolder folder;
    SpliceWindow_PBC* window = nullptr;
    DisplaySpliceImage* image = nullptr;
};

}  // namespace

TEST_F(SpliceWindowTest, ChartSizesFollowTheStyleAndItsLimits) {
    ASSERT_EQ(window->inq_chart_style(), 0);
    ASSERT_EQ(window->inq_chart_size(), 12);
    // Changing the style also changes the size: style 2 brings 140, for the chart and the bar
    // alike, and going back to style 0 brings 12.
    window->set_chart_style(2);
    EXPECT_EQ(window->inq_chart_size(), 140);
    EXPECT_EQ(window->inq_bar_size(), 140);
    window->set_chart_style(0);
    EXPECT_EQ(window->inq_chart_size(), 12);
    EXPECT_DOUBLE_EQ(window->inq_chart()->inq_aspect_ratio(), 1.375594294770206);

    struct Case {
        int style;
        int asked;
        int got;
    };
    // The lower limit is 1 and the upper one depends on the style: 100 for styles 0 and 1, 2000
    // for style 2. So 150 is cut to 100 in style 0 but kept in style 2, and zero or a negative
    // size becomes 1.
    const Case cases[] = {{0, 150, 100}, {0, 0, 1},       {0, -3, 1},
                          {1, 101, 100}, {2, 2500, 2000}, {2, 150, 150}};
    for (const Case& c : cases) {
        window->set_chart_style(c.style);
        EXPECT_EQ(window->set_chart_size(c.asked), c.got) << c.style << " " << c.asked;
        EXPECT_EQ(window->inq_chart_size(), c.got);
    }
    // The bar's list: index 1 is "Japanese".
    window->set_chart_style(0);
    window->set_chart_size(12);
    // Style 2 was last left at 150, yet choosing it again gives 140: a style starts from its own
    // default and does not remember the size used before.
    window->bar_style_chosen(1);
    EXPECT_EQ(window->inq_chart_style(), 2);
    EXPECT_EQ(window->inq_chart_size(), 140);
    window->set_chart_style(0);
}

TEST_F(SpliceWindowTest, ResolutionsWithinOneDotPerInchAreTakenSilently) {
    image->add_section(tiled(flat_pixmap(20, 20, 1, 8, 300.8, 0)));
    // 300.8 and 300 differ by 0.8, which is within the limit; 302 below differs by 1.2 and brings
    // up the question.
    EXPECT_TRUE(window->check_resolution(300));
    EXPECT_TRUE(ui().inq_questions().empty());

    ui().queue_alert_answer(0);  // Cancel
    EXPECT_FALSE(window->check_resolution(302));
    ASSERT_EQ(ui().inq_questions().size(), 1u);
    // The message shows whole numbers, so 300.8 appears as 301, though the comparison is made with
    // the unrounded value.
    const auto& q = ui().inq_questions()[0];
    EXPECT_EQ(q.message.str(),
              "The resolution of the new image is 302 DPI.\n"
              "The resolution of the image being generated is 301 DPI.\n"
              "Therefore, this image will be the wrong size.");
    EXPECT_EQ(q.title.str(), "Alert");  // the framework's title for none
    EXPECT_EQ(q.choices[0].str(), "Add Anyway");
    EXPECT_EQ(q.choices[1].str(), "Cancel");
    // As with other alerts, the answer counts from the last choice: 1 is "Add Anyway", the first
    // of the two, and 0 is "Cancel".
    ui().queue_alert_answer(1);  // Add Anyway
    EXPECT_TRUE(window->check_resolution(302));
}

// A scanner's TIFF that gives its resolution without a unit is in dots per
// inch (the format's default): it is measured at 150 dpi, and a file of
// 150 dpi in inches joins it without a word.
TEST_F(SpliceWindowTest, ATiffWithoutAResolutionUnitIsAddedAtItsDotsPerInch) {
    const std::string unitless = folder / "scanner.tif";
    write_tiff_without_unit(unitless, 300, 150, 150);
    const std::string inches = write_image("inches.tif", 8, 150, 300, 150);
    // The control panel is opened before anything is loaded, so its fields have to pick up the new
    // section by themselves.
    ASSERT_TRUE(harness->choose_menu_item(id_controls_splice_window));
    ControlPanel_PBC* panel = app->inq_control_panel(false);
    ASSERT_NE(panel, nullptr);

    ui().queue_open_answer(std::vector<KRVString>{unitless.c_str()});
    ASSERT_TRUE(harness->choose_menu_item(id_add_image_splice_window));
    // An idle pass is run before the panel's fields are read. They then show inches: 300 / 150 = 2
    // wide and 150 / 150 = 1 high.
    harness->run_idle_pass();
    ASSERT_EQ(image->section_count(), 1);
    EXPECT_DOUBLE_EQ(image->resolution(), 150);
    // The expected text goes through the same number conversion, so the check does not depend on
    // how many decimals KRVString prints.
    EXPECT_EQ(panel->inq_text(ControlPanel_PBC::id_width).str(), KRVString(2.0).str());
    EXPECT_EQ(panel->inq_text(ControlPanel_PBC::id_height).str(), KRVString(1.0).str());

    ui().queue_open_answer(std::vector<KRVString>{inches.c_str()});
    ASSERT_TRUE(harness->choose_menu_item(id_add_image_splice_window));
    EXPECT_EQ(image->section_count(), 2);
    // The file panels do not count as alerts, so an empty list means that neither file raised a
    // warning.
    EXPECT_EQ(alert_messages(), std::vector<std::string>{});
}

TEST_F(SpliceWindowTest, AddImageRefusesAFileOfAnotherSampleDepth) {
    const std::string eight = write_image("eight.tif", 8, 100);
    const std::string sixteen = write_image("sixteen.tif", 16, 100);
    // Both files come from one panel and are taken in this order: the first gives the empty image
    // its 8 bits, and the second is then measured against them.
    ui().queue_open_answer(std::vector<KRVString>{eight.c_str(), sixteen.c_str()});
    ASSERT_TRUE(harness->choose_menu_item(id_add_image_splice_window));
    EXPECT_EQ(image->section_count(), 1);
    EXPECT_EQ(image->inq_bits_per_sample(), 8);
    ASSERT_EQ(alert_messages().size(), 1u);
    EXPECT_EQ(alert_messages()[0],
              "The image section you are attempting to load has 16 bits per sample.  This does "
              "not match the image being generated, which has 8 bits per sample.\n"
              "The image section cannot be loaded.");
    // Questions are kept in the order asked, so the file panel comes first and the refusal after
    // it.
    const auto& panel = ui().inq_questions()[0];
    EXPECT_EQ(panel.kind, Kind::file_open);
    EXPECT_EQ(panel.title.str(), "Load image sections");
    EXPECT_TRUE(panel.several);

    // Into an empty image the same file is taken.
    ui().queue_alert_answer(1);  // Delete
    // Deleting the only section clears the image's sample depth, so there is nothing left for the
    // 16-bit file to conflict with.
    image->delete_command();
    ASSERT_EQ(image->section_count(), 0);
    ui().queue_open_answer(std::vector<KRVString>{sixteen.c_str()});
    ASSERT_TRUE(harness->choose_menu_item(id_add_image_splice_window));
    EXPECT_EQ(image->section_count(), 1);
    EXPECT_EQ(image->inq_bits_per_sample(), 16);
    EXPECT_DOUBLE_EQ(image->resolution(), 100);
}

TEST_F(SpliceWindowTest, AFileThatCannotBeLoadedIsNamedAndTheOtherFilesAreStillAdded) {
    // A PNG cut short in its image data, and text under an image's name.
    const std::string whole_png = folder / "whole.png";
    QImage picture(64, 48, QImage::Format_RGB888);
    picture.fill(QColor(90, 120, 150));
    ASSERT_TRUE(picture.save(QString::fromStdString(whole_png), "PNG"));
    const std::string truncated = folder / "cut short.png";
    {
        std::ifstream in(whole_png, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // The file must be longer than the 70 bytes kept below, or the copy would not be cut at
        // all.
        ASSERT_GT(bytes.size(), 80u);
        // The PNG signature and header chunk take 8 + 25 = 33 bytes, so the copy still identifies
        // itself as a PNG and states its size before the data runs out.
        std::ofstream(truncated, std::ios::binary) << bytes.substr(0, 70);
    }
    const std::string text = folder / "notes.tif";
    std::ofstream(text) << "not an image at all\n";

    struct Case {
        const std::string& bad;
        const char* name;
    };
    for (const Case& c : {Case{truncated, "cut short.png"}, Case{text, "notes.tif"}}) {
        SCOPED_TRACE(c.name);
        // New asks about unsaved changes only when there are some, as in the second round. An
        // answer queued without a question would be left over for a later one.
        if (window->inq_document_edited()) {
            ui().queue_alert_answer(1);  // Discard
        }
        ASSERT_TRUE(harness->choose_menu_item(57600));  // New
        // New has been chosen, so the image is fetched again instead of using the fixture's
        // pointer.
        DisplaySpliceImage* fresh = window->inq_splice_image();
        const std::string first = write_image("first.tif", 8, 100);
        const std::string last = write_image("last.tif", 8, 100, 50, 20);
        // Alerts add up over the rounds. Counting after New keeps earlier messages from being
        // taken for the one about the bad file.
        const std::size_t before = alert_messages().size();
        // The bad file stands between two good ones, so a count of two shows that loading went on
        // after the failure.
        ui().queue_open_answer(std::vector<KRVString>{first.c_str(), c.bad.c_str(), last.c_str()});
        ASSERT_TRUE(harness->choose_menu_item(id_add_image_splice_window));
        EXPECT_EQ(fresh->section_count(), 2);
        ASSERT_EQ(alert_messages().size(), before + 1);
        const std::string message = alert_messages().back();
        const std::string headline = std::string("Could not load image.\n") + c.name + ": ";
        ASSERT_EQ(message.substr(0, headline.size()), headline) << message;
        // A reason follows, in the reader's words, on one line and without
        // the folder again.
        EXPECT_GT(message.size(), headline.size() + 3) << message;
        // The headline already gives the bare file name, so the folder's path must not come back
        // in through the reader's reason.
        EXPECT_EQ(message.find(folder.path()), std::string::npos) << message;
        EXPECT_EQ(message.find('\n', headline.size()), std::string::npos) << message;
    }
}

TEST_F(SpliceWindowTest, SavingAnEmptyImageSaysItHasNoSize) {
    ASSERT_TRUE(harness->choose_menu_item(id_save_tiff));
    // The single question is the message itself: an empty image is turned away before the file
    // panel opens, so no file name needs to be queued.
    ASSERT_EQ(ui().inq_questions().size(), 1u);
    EXPECT_EQ(ui().inq_questions()[0].message.str(), "Can not save - image has no size");
}

TEST_F(SpliceWindowTest, ASavedTiffOfTwoSectionsIsTheComposition) {
    auto pattern = [](int x, int y, int s) { return (x * 5 + y * 3 + s * 70) % 256; };
    image->add_section(tiled(make_pixmap(120, 80, 3, 8, 50, pattern)));
    image->move_selected(DisplaySpliceImage::move_left, 330);  // overlap the next by 70
    image->add_section(tiled(make_pixmap(100, 90, 3, 8, 50, pattern)));
    image->move_selected(DisplaySpliceImage::move_up, 7);
    ASSERT_TRUE(window->inq_document_edited());

    const std::string path = folder / "out.tiff";
    ui().queue_save_answer(KRVString(path.c_str()));
    // The dialog comes up inside the menu command, so both the file name and the timer are
    // prepared before it is chosen.
    accept_next_dialog_splice_window();
    ASSERT_TRUE(harness->choose_menu_item(id_save_tiff));
    EXPECT_TRUE(alert_messages().empty());
    EXPECT_FALSE(window->inq_document_edited());
    EXPECT_EQ(ui().inq_questions()[0].title.str(), "Save Image");

    // The expected pixels are composed from the live image over its full extent, so the file is
    // compared with what the compositor makes of the same sections.
    SectionCompositor expected(*image, image->inq_extent(), 0);
    const KRVPixmap& want = *expected.inq_result();
    TiledMipMap saved(KRVString(path.c_str()), 1, nullptr, nullptr, 0, false);
    ASSERT_TRUE(saved.inq_is_loaded());
    // Opening the file and loading its pixels are separate steps; the pixmap is read only after
    // the second has succeeded.
    ASSERT_TRUE(saved.load_data_if_needed());
    const KRVPixmap& got = *saved.inq_pixmap();
    ASSERT_EQ(got.inq_width(), want.inq_width());
    ASSERT_EQ(got.inq_height(), want.inq_height());
    ASSERT_EQ(got.inq_samples_per_pixel(), 3);
    EXPECT_NEAR(saved.inq_dpi(), 50, 1e-6);
    for (int y = 0; y < want.inq_height(); ++y) {
        for (int x = 0; x < want.inq_width(); ++x) {
            for (int s = 0; s < 3; ++s) {
                // ASSERT ends the test at the first differing pixel, where EXPECT would report
                // thousands.
                ASSERT_EQ(sample(got, x, y, s), sample(want, x, y, s)) << x << "," << y;
            }
        }
    }
}

TEST_F(SpliceWindowTest, SaveTiffKeepsATifOrTiffNameAsTyped) {
    image->add_section(tiled(flat_pixmap(30, 20, 1, 8, 50, 90)));
    struct Case {
        const char* typed;
        const char* written;
    };
    // A name ending in .tif or .tiff, in capitals or not, is kept; any other gets ".tiff" added
    // behind whatever it has. "photo.png" keeps its ending and becomes "photo.png.tiff", and
    // "xtif" has no dot, so it does not count as a TIFF name.
    const Case cases[] = {
        {"x.tif", "x.tif"},    {"x.tiff", "x.tiff"},    {"y.TIF", "y.TIF"},
        {"z.Tiff", "z.Tiff"},  {"plain", "plain.tiff"}, {"photo.png", "photo.png.tiff"},
        {"xtif", "xtif.tiff"},
    };
    for (const Case& c : cases) {
        ui().queue_save_answer(KRVString((folder / c.typed).c_str()));
        accept_next_dialog_splice_window();
        ASSERT_TRUE(harness->choose_menu_item(id_save_tiff));
        EXPECT_TRUE(std::filesystem::exists(folder / c.written)) << c.typed;
        // Where an ending was added, the name as typed must not exist as a second file.
        if (std::string(c.typed) != c.written) {
            EXPECT_FALSE(std::filesystem::exists(folder / c.typed)) << c.typed;
        }
    }
    EXPECT_TRUE(alert_messages().empty());
    // Nothing else was written: no "x.tif.tiff" beside "x.tif".
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
        (void)entry;
        ++files;
    }
    // The seven written names all differ and the folder held nothing before, so exactly one file
    // per case is expected.
    EXPECT_EQ(files, static_cast<int>(std::size(cases)));
}

TEST_F(SpliceWindowTest, JpegForAnImageWithAlphaSavesWithLzwAndSaysSo) {
    struct Case {
        int spp;
        int bps;
        int compression;  // TIFF code: 5 LZW, 7 JPEG
        bool told;
    };
    const Case cases[] = {
        {3, 8, 7, false},  // colour without alpha: JPEG as asked
        {4, 8, 5, true},   // alpha: LZW, and the status line says why
        {2, 8, 5, true},   // grey with alpha
        {3, 16, 5, true},  // 16 bits per sample
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.spp) + " samples of " + std::to_string(c.bps) + " bits");
        // No unsaved changes are left at the start of a round, so New asks nothing and no alert
        // answer has to be queued.
        ASSERT_FALSE(window->inq_document_edited());    // saved
        ASSERT_TRUE(harness->choose_menu_item(57600));  // New
        window->inq_splice_image()->add_section(tiled(flat_pixmap(40, 30, c.spp, c.bps, 50, 99)));
        const std::string path =
            folder / ("out" + std::to_string(c.spp) + "_" + std::to_string(c.bps) + ".tiff");
        ui().queue_save_answer(KRVString(path.c_str()));
        // JPEG is ticked in every round, so a file with LZW shows that the save itself chose
        // another compression.
        answer_next_compression_with_jpeg();
        ASSERT_TRUE(harness->choose_menu_item(id_save_tiff));
        EXPECT_TRUE(alert_messages().empty());
        // The code is read from the file's own directory, so it shows what was written and not
        // what was reported.
        EXPECT_EQ(tiff_compression(path), c.compression);
        const std::string status = window->inq_status().str();
        if (c.told) {
            EXPECT_NE(status.find("LZW"), std::string::npos) << status;
            EXPECT_NE(status.find(path), std::string::npos) << status;
            // The reason depends on the case: the three-sample 16-bit image is told about its
            // bits, and the images with two or four samples about their alpha.
            EXPECT_NE(status.find(c.bps == 16 ? "16 bits" : "alpha"), std::string::npos) << status;
        } else {
            EXPECT_EQ(status, "Saved " + path);
        }
        // On screen the message is on the main frame's status line.
        const std::string shown =
            app->inq_main_frame()->statusBar()->currentMessage().toStdString();
        // This checks both directions at once: LZW has to be mentioned when the compression was
        // changed and must be absent when it was not.
        EXPECT_EQ(shown.find("LZW") != std::string::npos, c.told) << shown;
    }
}

TEST_F(SpliceWindowTest, TiledSavesWriteTiledMipmappedFiles) {
    image->add_section(tiled(flat_pixmap(300, 200, 1, 8, 50, 90)));
    image->add_section(tiled(flat_pixmap(300, 200, 1, 8, 50, 30)));
    for (int id : {id_save_tiled, id_save_ttif}) {
        const std::string path = folder / (id == id_save_tiled ? "a.ttif" : "b.ttif");
        ui().queue_save_answer(KRVString(path.c_str()));
        // Both tiled commands ask for the compression too, so each round arms a new timer; the one
        // before deleted itself after its dialog.
        accept_next_dialog_splice_window();
        ASSERT_TRUE(harness->choose_menu_item(id));
        EXPECT_TRUE(alert_messages().empty());
        ASSERT_TRUE(std::filesystem::exists(path));
        EXPECT_EQ(TiledMipMap::check_type(KRVString(path.c_str())), TiledMipMap::k_tiled);
        TiledMipMap saved(KRVString(path.c_str()), nullptr, nullptr, 0, false);
        ASSERT_TRUE(saved.inq_is_loaded());
        // At 50 dpi the second section starts 8 x 50 = 400 pixels to the right and is 300 wide, so
        // the saved width covers 700 pixels, the gap between the sections included.
        EXPECT_EQ(saved.inq_width(), image->inq_extent().get_width());
        EXPECT_GT(saved.inq_level_count(), 1);
    }
}

TEST_F(SpliceWindowTest, TheCompressionQuestionHasOnlyOkAndEveryWayOutSaves) {
    {
        // The dialog is built but not run, so its controls can be inspected without anything
        // having to close it.
        CompressionTypeDialog dialog;
        EXPECT_NE(dialog.inq_form()->control<QPushButton>(CompressionTypeDialog::id_ok), nullptr);
        // findChildren searches all levels below the dialog, so a second push button nested in the
        // form would be counted as well.
        EXPECT_TRUE(dialog.findChildren<QPushButton*>().size() == 1) << "no Cancel";
        // The title is shown whole, with room for the frame's buttons.
        const QFontMetrics metrics(dialog.font());
        EXPECT_GT(dialog.minimumWidth(), metrics.horizontalAdvance("Compression Type") + 100);
    }
    image->add_section(tiled(flat_pixmap(300, 200, 3, 8, 50, 90)));
    struct Case {
        int command;
        SpliceLeave how;
        const char* file;
    };
    // Between them the cases try each of the three save commands and both ways of leaving, and
    // plain TIFF is left in both ways.
    const Case cases[] = {
        {id_save_tiff, SpliceLeave::escape_key, "escape.tiff"},
        {id_save_tiff, SpliceLeave::close_box, "closed.tiff"},
        {id_save_tiled, SpliceLeave::escape_key, "escape.ttif"},
        {id_save_ttif, SpliceLeave::close_box, "closed.ttif"},
    };
    for (const Case& c : cases) {
        const std::string path = folder / c.file;
        ui().queue_save_answer(KRVString(path.c_str()));
        leave_next_compression(c.how);
        ASSERT_TRUE(harness->choose_menu_item(c.command)) << c.file;
        // Leaving the question does not cancel the save: the file is there and the document no
        // longer counts as edited.
        EXPECT_TRUE(std::filesystem::exists(path)) << c.file;
        EXPECT_TRUE(alert_messages().empty()) << c.file;
        EXPECT_FALSE(window->inq_document_edited()) << c.file;
        if (c.command == id_save_tiff) {
            // The image has three samples of 8 bits, which JPEG can hold, so code 7 shows that the
            // tick survived even though OK was not pressed.
            EXPECT_EQ(tiff_compression(path), 7) << c.file << ": the JPEG ticked is kept";
        }
    }
}

TEST_F(SpliceWindowTest, SavingOverAReadOnlyFileWritesNothing) {
    if (geteuid() == 0) {
        GTEST_SKIP() << "the superuser may write any file";
    }
    image->add_section(tiled(flat_pixmap(30, 20, 1, 8, 50, 90)));
    const std::string path = folder / "locked.tiff";
    std::ofstream(path) << "old";
    std::filesystem::permissions(path, std::filesystem::perms::owner_read);
    ui().queue_save_answer(KRVString(path.c_str()));
    // The user agrees to replace the file, so the refusal that follows comes from its permissions
    // and not from the answer here.
    ui().queue_replace_answer(true);
    // No timer is armed for the compression dialog: the write protection has to be noticed before
    // that question, which would otherwise wait for an answer.
    ASSERT_TRUE(harness->choose_menu_item(id_save_tiff));
    ASSERT_EQ(alert_messages().size(), 1u);
    EXPECT_EQ(alert_messages()[0], path + " is write protected.  Cannot write file");
    // The file still has the three bytes of "old", so it was not even truncated by the attempt.
    EXPECT_EQ(std::filesystem::file_size(path), 3u);
    EXPECT_TRUE(window->inq_document_edited());
}

TEST_F(SpliceWindowTest, TheChartIsScaledToTheImageAndCentredOnItsOrigin) {
    // The chart's rectangle is worked out by update(), so it is called after each change and
    // before the rectangle is read.
    window->update();
    const KRVRectangle aligned = window->inq_chart()->inq_rect();
    KRVPixmap* pixmap = flat_pixmap(240, 120, 1, 8, 120, 0);
    pixmap->set_origin(Vector2(-30, -15));  // the field origin half an inch in
    image->add_section(tiled(pixmap));
    window->update();
    const KRVRectangle fitted = window->inq_chart()->inq_rect();
    // The chart without an image corresponds to 60 units per inch, so a scan of 120 dpi doubles
    // it: 120 / 60 = 2.
    EXPECT_NEAR(fitted.inq_width(), aligned.inq_width() * 2, 1e-9);
    EXPECT_NEAR(fitted.inq_height(), aligned.inq_height() * 2, 1e-9);
    EXPECT_NEAR(fitted.inq_centre().x, image->image_origin().x, 1e-9);
    EXPECT_NEAR(fitted.inq_centre().y, image->image_origin().y, 1e-9);
    // The origin of (-30, -15) is half and a quarter of an inch at 60 units per inch, which at 120
    // dpi makes 60 and 30 pixels.
    EXPECT_EQ(image->image_origin(), Vector2(60, 30));

    // Moving the registration section takes the chart along, unscaled.
    image->move_selected(DisplaySpliceImage::move_right, 10);
    window->update();
    // The centre follows the section from 60 to 60 + 10 = 70; the width stays doubled, since
    // moving does not change the resolution.
    EXPECT_NEAR(window->inq_chart()->inq_rect().inq_centre().x, 70, 1e-9);
    EXPECT_NEAR(window->inq_chart()->inq_rect().inq_width(), aligned.inq_width() * 2, 1e-9);
}
