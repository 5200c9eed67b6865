// The cover-sheet window of a new scene, driven as the user drives it: page
// fields committed by losing the focus or by Return, choices picked, boxes
// clicked, with scripted answers to its questions.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QWidget>
#include <string>
#include <vector>

#include "app/OrvaneApp_qt.h"
#include "app/UIKRVScene.h"
#include "app/coversheet/CoverSheetFrame_qt.h"
#include "app/coversheet/CoverSheetWindow_qt.h"
#include "app/coversheet/MFC_CoverSheet_Approval_qt.h"
#include "app/coversheet/MFC_CoverSheet_Camera_qt.h"
#include "app/coversheet/MFC_CoverSheet_Personal_qt.h"
#include "app/coversheet/MFC_CoverSheet_Prod_qt.h"
#include "app/coversheet/MFC_CoverSheet_Special_qt.h"
#include "app/coversheet/MFC_CoverSheet_qt.h"
#include "coversheet/CoverSheet.h"
#include "coversheet/FieldChartWatcher.h"
#include "coversheet/KRVFieldChart.h"
#include "platform/krvlib/CameraType.h"
#include "platform/krvlib/KRVDate.h"
#include "platform/krvlib/KRVDefaults.h"
#include "platform/krvlib/KRVIdentity.h"
#include "platform/krvlib/KRVScriptedUIServices.h"
#include "platform/panelkit/GraphicCanvasView_qt.h"
#include "platform/panelkit/KRVAppTestHarness_qt.h"
#include "platform/panelkit/KRVQtUIServices_qt.h"
#include "platform/panelkit/KRVWindowStyle.h"
#include "scene/KRVScene.h"
#include "tests/fixtures/ScratchFolder.h"
#include "tests/fixtures/TypingHand.h"
#include "xsheet/model/BaseCell.h"
#include "xsheet/model/SubColumn.h"
#include "xsheet/model/XSheet.h"
#include "xsheet/ui/BaseDisplayCell.h"
#include "xsheet/ui/XSheetCanvas.h"
#include "xsheet/ui/XSheetHeader_qt.h"
#include "xsheet/ui/XSheetMDIWindow_qt.h"
#include "xsheet/ui/XSheetWindow_qt.h"

namespace {

// The menu command that makes the cover-sheet window visible. The on-screen tests choose it first;
// the others drive the controls without showing the window.
constexpr int cmd_cover_sheet = 51076;

// Records the programs the application starts instead of starting them.
class RecordingApp : public OrvaneApp {
  public:
    // Answers true so that the caller goes on as if the program had started. programs gathers
    // every call, while arguments holds those of the latest call alone.
    bool start_process(const KRVString& program, const std::vector<KRVString>& args) override {
        programs.push_back(program);
        arguments = args;
        return true;
    }
    std::vector<KRVString> programs;
    std::vector<KRVString> arguments;
};

// Counts the notices rather than noting that one came, so a test can tell one notice per edit from
// several.
class CountingChartWatcher : public FieldChartWatcher {
  public:
    using FieldChartWatcher::FieldChartWatcher;
    void field_chart_changed() override { ++told; }
    int told = 0;
};

// Starts the application with one new scene and keeps plain pointers to its parts. Many expected
// numbers rest on how a new scene begins: 100 frames long, 24 frames a second, lengths in seconds
// and no trims. app is declared after harness, so it is destroyed first.
class CoverSheetWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(harness.start(app));
        app.new_scene();
        ui_scene = app.inq_current_ui_scene();
        // A fatal failure in SetUp keeps the test body from running, so the tests can use ui_scene
        // and sheet without checking them again.
        ASSERT_NE(ui_scene, nullptr);
        window = ui_scene->inq_cover_sheet_window();
        cover = ui_scene->inq_scene()->inq_cover_sheet();
        sheet = window->inq_property_sheet();
        ASSERT_NE(sheet, nullptr);
    }

    XSheet* xsheet() const { return ui_scene->inq_scene()->inq_xsheet(); }
    MFC_CoverSheet_Camera* camera() const { return sheet->inq_camera_page(); }
    // Tests compare this count with one taken just before the step under test, so questions asked
    // earlier do not matter.
    int questions() { return static_cast<int>(harness.ui().inq_questions().size()); }
    KRVString last_message() { return harness.ui().inq_questions().back().message; }

    // What the user does to leave a field after typing into it.
    static void type_and_leave(KRVForm* page, int id, const char* text) {
        page->set_text(id, text);
        // sendEvent delivers the event before it returns, so the commit, and any question it asks,
        // is over by the next line of the test. The field needs neither the real focus nor a
        // visible window.
        QFocusEvent out(QEvent::FocusOut);
        QApplication::sendEvent(page->find_control(id), &out);
    }
    static void pick(KRVForm* page, int id, int index) {
        auto* box = page->control<QComboBox>(id);
        box->setCurrentIndex(index);
        // Qt emits activated only for a choice made by the user, not for setCurrentIndex. Without
        // this line the box would show the new entry but the choice would not be committed.
        emit box->activated(index);
    }
    void show_page(KRVPropertyPage* page) { sheet->set_active_page(sheet->indexOf(page)); }
    // The value serves both as the position in the units box and as the CoverSheet::length_units
    // constant, so the two orders must agree. The camera page is shown first so that its fields
    // follow the later changes.
    void use_units(int units) {
        show_page(camera());
        pick(camera(), MFC_CoverSheet_Camera::units_id, units);
    }
    // The label is read into a local in any case, so callers that only want the yes or no can
    // leave the argument out.
    bool undoable(KRVString* label = nullptr) const {
        KRVString text;
        const bool can = ui_scene->can_undo(&text);
        if (label != nullptr) {
            *label = text;
        }
        return can;
    }

    KRVAppTestHarness harness;
    RecordingApp app;
    UIKRVScene* ui_scene = nullptr;
    CoverSheetWindow* window = nullptr;
    CoverSheet* cover = nullptr;
    MFC_CoverSheet* sheet = nullptr;
};

TEST_F(CoverSheetWindowTest, TheSheetHasItsFivePagesInTabOrderAndTheFrameCannotBeResized) {
    ASSERT_EQ(sheet->inq_page_count(), 5);
    const std::vector<std::string> tabs = {"Approval", "Title", "Special Instructions", "Personnel",
                                           "Camera Settings"};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(sheet->tabText(i).toStdString(), tabs[i]);
    }
    EXPECT_EQ(sheet->windowTitle().toStdString(), "CoverSheet");
    EXPECT_EQ(sheet->inq_active_page(), sheet->inq_approval_page());
    CoverSheetFrame* frame = window->inq_frame_window();
    EXPECT_FALSE(frame->windowFlags() & Qt::WindowMaximizeButtonHint);
    // Equal minimum and maximum sizes are what makes a Qt window fixed in size; the missing
    // maximize button alone would not stop its edges from being dragged.
    EXPECT_EQ(frame->minimumSize(), frame->maximumSize());
    // rfind from position 0 can match only at the start, so this checks a prefix and lets the
    // title go on after it.
    EXPECT_EQ(window->inq_title().str().rfind("Cover Sheet", 0), 0u);
    // Every control is found by its id's text.
    for (int id : {3019, 3042, 3017, 3051, 3008, 1053, 3050, 3043, 3015, 3009, 3016, 3058}) {
        EXPECT_NE(sheet->findChild<QWidget*>(QString::number(id)), nullptr) << id;
    }
}

TEST_F(CoverSheetWindowTest, LengthTextsReadAndShowInEachUnit) {
    struct Case {
        int units;
        const char* text;
        int frames;
    };
    // A foot is 16 frames: 2'5 is 2 * 16 + 5 = 37, whereas 2.5 is a fraction of feet, 2.5 * 16 =
    // 40. A negative frame part counts as nothing, so 2'-3 gives 32. In frames only the first
    // eight digits are read, and reading stops at a letter.
    const std::vector<Case> reads = {
        {CoverSheet::length_units_feet, "2'5", 37},
        {CoverSheet::length_units_feet, "2 5", 37},
        {CoverSheet::length_units_feet, "2.5", 40},
        {CoverSheet::length_units_feet, "2'-3", 32},
        {CoverSheet::length_units_feet, "", 0},
        {CoverSheet::length_units_feet, "feet", 0},
        {CoverSheet::length_units_frames, "123456789", 12345678},
        {CoverSheet::length_units_frames, "42x", 42},
        {CoverSheet::length_units_seconds, "4.2", 101},
        {CoverSheet::length_units_seconds, "99999999", 2147483647},
    };
    // Seconds depend on this rate: 4.2 * 24 = 100.8 is rounded to 101, and 99999999 * 24 passes
    // the range of int and is held at 2147483647.
    cover->set_frame_rate(24);
    for (const Case& c : reads) {
        // Set anew for each case, because length_from_text takes its units from the cover sheet
        // and not from the text.
        cover->set_length_units(c.units);
        EXPECT_EQ(window->length_from_text(c.text), c.frames) << c.units << " '" << c.text << "'";
    }
    struct Shown {
        int units;
        int frames;
        const char* text;
    };
    // The same rules backwards: 100 / 24 shows with six decimals as 4.166667, and 37 frames are 2
    // feet of 16 and 5 over.
    const std::vector<Shown> shows = {
        {CoverSheet::length_units_seconds, 100, "4.166667"},
        {CoverSheet::length_units_feet, 37, "2' 5"},
        {CoverSheet::length_units_frames, 100, "100"},
    };
    for (const Shown& s : shows) {
        cover->set_length_units(s.units);
        EXPECT_EQ(window->length_to_text(s.frames).str(), s.text);
    }
}

TEST_F(CoverSheetWindowTest, TrimsThatExceedTheSceneAreRefusedAndTheFieldReverts) {
    use_units(CoverSheet::length_units_frames);
    // The numbers are chosen so that the trims fail only together: 10 at the start fits into 12
    // frames, but 10 + 5 = 15 does not.
    window->set_scene_length(12);
    window->set_end_trim(5);
    ASSERT_EQ(cover->inq_end_trim_frames(), 5);
    const int before = questions();
    type_and_leave(camera(), MFC_CoverSheet_Camera::start_trim_id, "10");
    ASSERT_EQ(questions(), before + 1);
    EXPECT_EQ(last_message().str(), "Cannot trim more than total scene length.");
    EXPECT_EQ(cover->inq_start_trim_frames(), 0);
    // The field held "10" when it was left, so the "0" shows that the refusal also writes the
    // stored trim back into the control.
    EXPECT_EQ(camera()->inq_text(MFC_CoverSheet_Camera::start_trim_id).str(), "0");
}

// Total Length and Active Length are changes of the scene's length: one
// step "Change length" each, which clears what the sheet had chosen and
// leaves the trims as they are; only the trims are changed in the step of
// trims. Each undone puts back the length and the trims as they were.
TEST_F(CoverSheetWindowTest, LengthsAndTrimsTypedOnThePageAreTheirOwnUndoSteps) {
    use_units(CoverSheet::length_units_frames);
    window->set_start_trim(4);
    window->set_end_trim(6);
    XSheetWindow* sheet_window = ui_scene->inq_xsheet_window();
    ASSERT_NE(sheet_window, nullptr);
    // The header of the sheet's last column, chosen with the pointer.
    const auto choose_in_sheet = [&]() -> bool {
        // Keeps overwriting last until the list ends, so it stays null for an empty list and the
        // checks below then return false.
        SubColumn* last = nullptr;
        for (KRVObject* o : *xsheet()->inq_sub_column_list()) {
            last = static_cast<SubColumn*>(o);
        }
        BaseCell* header = last != nullptr ? last->inq_header_cell() : nullptr;
        BaseDisplayCell* shown = header != nullptr ? header->inq_display_cell() : nullptr;
        if (shown == nullptr) {
            return false;
        }
        // The click goes to the middle of the cell's bounds, so it still lands on the header if
        // the column's size or place changes.
        const BoundingBox b = shown->inq_bounds();
        harness.click(
            sheet_window->inq_mdi_frame()->inq_canvas_view(),
            Vector2((b.inq_min().x + b.inq_max().x) / 2, (b.inq_min().y + b.inq_max().y) / 2));
        harness.process_events();
        // Reports whether something is really chosen. Without that, a case expecting an empty
        // selection would pass although nothing had been cleared.
        return !sheet_window->inq_main_canvas()->inq_selection().empty();
    };
    struct Case {
        const char* what;
        int field;
        const char* typed;
        int length;
        int start_trim;
        int end_trim;
        const char* label;
        bool clears_choice;
    };
    // Each case starts from 100 frames with trims 4 and 6. An active length of 50 makes the scene
    // 50 + 4 + 6 = 60 long, while a total of 80 is the length itself. The trim cases leave the
    // length at 100 and change one trim each.
    const Case cases[] = {
        {"Active Length", MFC_CoverSheet_Camera::active_length_id, "50", 60, 4, 6, "Change length",
         true},
        {"Total Length", MFC_CoverSheet_Camera::total_length_id, "80", 80, 4, 6, "Change length",
         true},
        {"Trim at Start", MFC_CoverSheet_Camera::start_trim_id, "10", 100, 10, 6,
         "Change XSheet length  or trim values", false},
        {"Trim at End", MFC_CoverSheet_Camera::end_trim_id, "0", 100, 4, 0,
         "Change XSheet length  or trim values", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Repeated for each case, since the two length cases clear the selection.
        ASSERT_TRUE(choose_in_sheet()) << "nothing of the sheet could be chosen";
        type_and_leave(camera(), c.field, c.typed);
        EXPECT_EQ(xsheet()->inq_scene_length(), c.length);
        EXPECT_EQ(cover->inq_start_trim_frames(), c.start_trim);
        EXPECT_EQ(cover->inq_end_trim_frames(), c.end_trim);
        // One comparison covers both outcomes: the selection must be empty after a change of
        // length and must still be there after a change of trim.
        EXPECT_EQ(sheet_window->inq_main_canvas()->inq_selection().empty(), c.clears_choice);
        KRVString label;
        ASSERT_TRUE(undoable(&label));
        EXPECT_EQ(label.str(), c.label);
        EXPECT_EQ(camera()->inq_text(MFC_CoverSheet_Camera::total_length_id).str(),
                  std::to_string(c.length));
        // The undo is checked and also restores the common starting point for the next case. The
        // active length then reads 100 - 4 - 6 = 90.
        ui_scene->undo();
        EXPECT_EQ(xsheet()->inq_scene_length(), 100);
        EXPECT_EQ(cover->inq_start_trim_frames(), 4);
        EXPECT_EQ(cover->inq_end_trim_frames(), 6);
        EXPECT_EQ(camera()->inq_text(MFC_CoverSheet_Camera::active_length_id).str(), "90");
    }
}

// Every length or trim refused on the Camera Settings page says why, in
// whatever units it was typed, and leaves the scene and the field as they
// were.
TEST_F(CoverSheetWindowTest, ALengthOrTrimThePageRefusesSaysWhyAndChangesNothing) {
    const std::string cannot_shorten =
        "Cannot shorten scene to this length because there are key cells at later frames.";
    const std::string too_long = "A scene can be at most 1000000 frames long.";
    const std::string too_short = "A scene must be at least 1 frame long.";
    const std::string negative_trim = "A trim cannot be less than 0 frames.";
    struct Case {
        int units;
        int field;
        const char* text;
        std::string message;
    };
    // The limits apply to the frames, not to the typed number: -5 seconds are -120 frames, -3'0 is
    // -48, and 1e8 is read with its exponent and lies far above 1000000 frames. An active length
    // meets the same upper limit as a total length.
    const std::vector<Case> cases = {
        {CoverSheet::length_units_frames, MFC_CoverSheet_Camera::total_length_id, "0", too_short},
        {CoverSheet::length_units_frames, MFC_CoverSheet_Camera::total_length_id, "-5", too_short},
        {CoverSheet::length_units_seconds, MFC_CoverSheet_Camera::total_length_id, "-5", too_short},
        {CoverSheet::length_units_seconds, MFC_CoverSheet_Camera::total_length_id, "1e8", too_long},
        {CoverSheet::length_units_seconds, MFC_CoverSheet_Camera::active_length_id, "1e8",
         too_long},
        {CoverSheet::length_units_frames, MFC_CoverSheet_Camera::total_length_id, "99999999",
         too_long},
        {CoverSheet::length_units_feet, MFC_CoverSheet_Camera::total_length_id, "-3'0", too_short},
        {CoverSheet::length_units_frames, MFC_CoverSheet_Camera::start_trim_id, "-2",
         negative_trim},
        {CoverSheet::length_units_seconds, MFC_CoverSheet_Camera::end_trim_id, "-1", negative_trim},
    };
    for (const Case& c : cases) {
        use_units(c.units);
        // Read after the units are chosen, because that choice rewrites the length fields. The
        // text to return to is the one in the new units.
        const std::string shown = camera()->inq_text(c.field).str();
        const int before = questions();
        type_and_leave(camera(), c.field, c.text);
        ASSERT_EQ(questions(), before + 1) << c.units << " " << c.text;
        EXPECT_EQ(last_message().str(), c.message) << c.units << " " << c.text;
        EXPECT_EQ(xsheet()->inq_scene_length(), 100) << c.text;
        EXPECT_EQ(cover->inq_start_trim_frames(), 0) << c.text;
        EXPECT_EQ(cover->inq_end_trim_frames(), 0) << c.text;
        EXPECT_EQ(camera()->inq_text(c.field).str(), shown) << c.text;
    }
    // Checked once after all nine cases. It also shows that choosing units leaves no step to undo.
    EXPECT_FALSE(undoable());
}

// Retyped, or typed in a form that reads as the value already stored (a
// fraction of a frame in frames), a length or trim asks nothing, records
// nothing, marks nothing, and its field shows the value that applies.
TEST_F(CoverSheetWindowTest, RetypingStoredValuesAsksNothingRecordsNothingAndMarksNothing) {
    use_units(CoverSheet::length_units_frames);
    // Called after the units are chosen, so the flags compared at the end can differ only through
    // the retyping below.
    cover->set_just_saved();
    const int flags = cover->inq_dirty_flags();
    const int before = questions();
    struct Case {
        int field;
        const char* typed;
        const char* shown;
    };
    // In frames a fraction is cut off, not rounded: 0.9 reads as 0 and 100.7 as 100. Those equal
    // the stored values, so they are no edits, yet the field must still be rewritten from "100.7"
    // to "100". A leading zero makes no difference either.
    const Case cases[] = {
        {MFC_CoverSheet_Camera::total_length_id, "100", "100"},
        {MFC_CoverSheet_Camera::active_length_id, "100", "100"},
        {MFC_CoverSheet_Camera::start_trim_id, "0", "0"},
        {MFC_CoverSheet_Camera::end_trim_id, "0", "0"},
        {MFC_CoverSheet_Camera::frame_rate_id, "24", "24"},
        {MFC_CoverSheet_Camera::start_trim_id, "0.25", "0"},
        {MFC_CoverSheet_Camera::end_trim_id, "0.9", "0"},
        {MFC_CoverSheet_Camera::total_length_id, "100.7", "100"},
        {MFC_CoverSheet_Camera::active_length_id, "0100", "100"},
    };
    for (const Case& c : cases) {
        type_and_leave(camera(), c.field, c.typed);
        EXPECT_EQ(camera()->inq_text(c.field).str(), c.shown) << c.typed;
    }
    // The same values given straight to the window, past the page, must be recognised as unchanged
    // there too.
    window->set_scene_length(100);
    window->set_start_trim(0);
    EXPECT_EQ(questions(), before);
    EXPECT_FALSE(undoable());
    EXPECT_EQ(cover->inq_dirty_flags(), flags);
}

TEST_F(CoverSheetWindowTest, FrameRatesBelowOneAndTextsThatAreNoNumbersAreRefused) {
    show_page(camera());
    const int before = questions();
    // A number below one is turned down without a question and the field simply shows 24 again.
    // Text that is no number, further down, does raise a message.
    type_and_leave(camera(), MFC_CoverSheet_Camera::frame_rate_id, "0");
    EXPECT_EQ(cover->inq_frame_rate(), 24);
    EXPECT_EQ(camera()->inq_text(MFC_CoverSheet_Camera::frame_rate_id).str(), "24");
    EXPECT_EQ(questions(), before);

    type_and_leave(camera(), MFC_CoverSheet_Camera::frame_rate_id, "fast");
    ASSERT_EQ(questions(), before + 1);
    EXPECT_EQ(last_message().str(), "Please enter a number.");
    EXPECT_EQ(cover->inq_frame_rate(), 24);
    EXPECT_EQ(camera()->inq_text(MFC_CoverSheet_Camera::frame_rate_id).str(), "24");

    // The rate is kept as a whole number with the fraction cut off, so 30.9 becomes 30 and not 31.
    type_and_leave(camera(), MFC_CoverSheet_Camera::frame_rate_id, "30.9");
    EXPECT_EQ(cover->inq_frame_rate(), 30);
}

TEST_F(CoverSheetWindowTest, UnitsAndFrameRateReshowAllFourLengths) {
    window->set_start_trim(4);
    window->set_end_trim(6);
    use_units(CoverSheet::length_units_feet);
    EXPECT_EQ(cover->inq_length_units(), CoverSheet::length_units_feet);
    // With trims 4 and 6 the active length is 90 frames, 5 * 16 + 10, and the total is 100 frames,
    // 6 * 16 + 4.
    const std::vector<std::pair<int, const char*>> feet = {
        {MFC_CoverSheet_Camera::start_trim_id, "0' 4"},
        {MFC_CoverSheet_Camera::active_length_id, "5' 10"},
        {MFC_CoverSheet_Camera::end_trim_id, "0' 6"},
        {MFC_CoverSheet_Camera::total_length_id, "6' 4"},
    };
    for (const auto& [id, text] : feet) {
        EXPECT_EQ(camera()->inq_text(id).str(), text) << id;
    }
    pick(camera(), MFC_CoverSheet_Camera::units_id, CoverSheet::length_units_seconds);
    // A new rate leaves the frames alone and only changes how they read in seconds. 25 gives short
    // results: 4 / 25 = 0.16, 90 / 25 = 3.6, 6 / 25 = 0.24 and 100 / 25 = 4.
    type_and_leave(camera(), MFC_CoverSheet_Camera::frame_rate_id, "25");
    const std::vector<std::pair<int, const char*>> seconds = {
        {MFC_CoverSheet_Camera::start_trim_id, "0.160000"},
        {MFC_CoverSheet_Camera::active_length_id, "3.600000"},
        {MFC_CoverSheet_Camera::end_trim_id, "0.240000"},
        {MFC_CoverSheet_Camera::total_length_id, "4.000000"},
    };
    for (const auto& [id, text] : seconds) {
        EXPECT_EQ(camera()->inq_text(id).str(), text) << id;
    }
}

TEST_F(CoverSheetWindowTest, TextsReachTheExposureSheetHeaderOnlyWhereItShowsThem) {
    XSheetHeader* header = ui_scene->inq_xsheet_window()->inq_header();
    ASSERT_NE(header, nullptr);
    struct Case {
        int index;
        KRVForm* page;
        int field;
        int header_field;  // 0: not shown in the header
    };
    // The field numbers are the control ids of the pages, the index is the cover-sheet text each
    // must reach. Texts such as 4, 5 and 7 are stored in the cover sheet but have no field in the
    // header.
    const std::vector<Case> cases = {
        {1, sheet->inq_prod_page(), 3052, XSheetHeader::production_id},
        {2, sheet->inq_prod_page(), 3053, XSheetHeader::sequence_id},
        {3, sheet->inq_prod_page(), 3054, XSheetHeader::scene_id},
        {6, sheet->inq_personal_page(), 3044, XSheetHeader::animator_id},
        {16, sheet->inq_special_page(), 3050, XSheetHeader::instructions_id},
        {4, sheet->inq_prod_page(), 3008, 0},
        {5, sheet->inq_personal_page(), 3043, 0},
        {7, sheet->inq_personal_page(), 3045, 0},
        {8, sheet->inq_personal_page(), 3046, 0},
        {10, sheet->inq_personal_page(), 3047, 0},
        {15, sheet->inq_personal_page(), 3015, 0},
    };
    const std::vector<int> header_fields = {XSheetHeader::production_id, XSheetHeader::sequence_id,
                                            XSheetHeader::scene_id, XSheetHeader::animator_id,
                                            XSheetHeader::instructions_id};
    for (const Case& c : cases) {
        // The table holds the base type KRVForm for typing; the cast back is valid because every
        // page listed is a KRVPropertyPage.
        show_page(static_cast<KRVPropertyPage*>(c.page));
        // Different for each case, so a header field still holding an earlier case's text is not
        // taken for a match.
        const std::string text = "text " + std::to_string(c.index);
        type_and_leave(c.page, c.field, text.c_str());
        EXPECT_EQ(cover->inq_string(c.index).str(), text);
        for (int id : header_fields) {
            // Checks both directions at once: the expected header field must hold the text and the
            // other fields must not. For header_field 0 none of them may hold it.
            EXPECT_EQ(header->inq_text(id).str() == text, id == c.header_field)
                << "text " << c.index << " header field " << id;
        }
    }
    // The scene shows that it has unsaved changes.
    EXPECT_TRUE(ui_scene->inq_xsheet_window()->inq_document_edited());
}

TEST_F(CoverSheetWindowTest, APageThatIsNotShownCatchesUpWhenChosen) {
    ASSERT_EQ(sheet->inq_active_page(), sheet->inq_approval_page());
    // Set through the window while another page is in front. The page takes the text into its
    // copy, but the control stays empty until the page is chosen and refreshed.
    window->set_string("Ada", 5);
    EXPECT_EQ(sheet->inq_personal_page()->inq_text(3043).str(), "");
    show_page(sheet->inq_personal_page());
    EXPECT_EQ(sheet->inq_personal_page()->inq_text(3043).str(), "Ada");
}

TEST_F(CoverSheetWindowTest, ApprovalRowsFollowTheirStagesAndRevokingAsksFirst) {
    // Rows are in the order shown on the page, which is not the order of the stages, so the
    // control ids have to be looked up by row and the approvals by stage.
    const auto& rows = MFC_CoverSheet_Approval::inq_rows();
    MFC_CoverSheet_Approval* page = sheet->inq_approval_page();
    const KRVString today = KRVDate().inq_date_string(3);
    // The third row is stage 6 and the fourth stage 2.
    for (int r : {2, 3}) {
        page->control<QAbstractButton>(rows[r].check_id)->click();
        const Approval* approval = cover->inq_approval(rows[r].stage);
        EXPECT_TRUE(approval->inq_approved()) << rows[r].label;
        EXPECT_EQ(page->inq_text(rows[r].approver_id).str(), get_user_login_name().str());
        EXPECT_EQ(page->inq_text(rows[r].date_id).str(), today.str());
    }
    EXPECT_EQ(rows[2].stage, 6);
    EXPECT_EQ(rows[3].stage, 2);
    // Stage 3 was not clicked, so it shows that each box approves its own stage and no other.
    EXPECT_FALSE(cover->inq_approval(3)->inq_approved());

    const int before = questions();
    // The scripted answer is the value the question returns, not a position in its choices: 0
    // means "No" and 1 means "Yes", although "Yes" stands first in the list.
    harness.ui().queue_alert_answer(0);  // "No"
    page->control<QAbstractButton>(rows[2].check_id)->click();
    ASSERT_EQ(questions(), before + 1);
    const auto& asked = harness.ui().inq_questions().back();
    EXPECT_EQ(asked.message.str(), "Do you really want to revoke this approval?");
    EXPECT_EQ(asked.title.str(), "Alert");
    ASSERT_GE(asked.choices.size(), 2u);
    EXPECT_EQ(asked.choices[0].str(), "Yes");
    EXPECT_EQ(asked.choices[1].str(), "No");
    EXPECT_TRUE(cover->inq_approval(6)->inq_approved());
    // The click has already switched the box off by the time the question is answered, so "No" has
    // to switch it on again, not merely leave the approval alone.
    EXPECT_TRUE(page->inq_check(rows[2].check_id));

    harness.ui().queue_alert_answer(1);  // "Yes"
    page->control<QAbstractButton>(rows[2].check_id)->click();
    // Revoking clears the approval together with the approver and the date, so the row looks as it
    // did before it was first approved.
    EXPECT_FALSE(cover->inq_approval(6)->inq_approved());
    EXPECT_FALSE(page->inq_check(rows[2].check_id));
    EXPECT_EQ(page->inq_text(rows[2].approver_id).str(), "");
    EXPECT_EQ(page->inq_text(rows[2].date_id).str(), "");
}

TEST_F(CoverSheetWindowTest, CameraPresetsLockTheRatioAndUserDefinedFreesIt) {
    show_page(camera());
    QWidget* ratio = camera()->find_control(MFC_CoverSheet_Camera::aspect_ratio_id);
    pick(camera(), MFC_CoverSheet_Camera::camera_choice_id, krv_camera_hdtv);
    EXPECT_EQ(cover->inq_camera_type(), krv_camera_hdtv);
    EXPECT_FALSE(ratio->isEnabled());
    double shown = 0.0;
    ASSERT_TRUE(camera()->inq_double(MFC_CoverSheet_Camera::aspect_ratio_id, shown));
    // The field shows at most three decimals, so what is read back can differ from the preset's
    // ratio by up to half of the third one, 0.0005.
    EXPECT_NEAR(shown, inq_ratio_for_camera(krv_camera_hdtv), 0.0005);
    // Returning to the user-defined entry must enable the field before a ratio is typed. Typing
    // 2.5 then keeps the type user-defined.
    pick(camera(), MFC_CoverSheet_Camera::camera_choice_id, krv_camera_user_defined);
    EXPECT_TRUE(ratio->isEnabled());
    type_and_leave(camera(), MFC_CoverSheet_Camera::aspect_ratio_id, "2.5");
    EXPECT_DOUBLE_EQ(cover->inq_aspect_ratio(), 2.5);
    EXPECT_EQ(cover->inq_camera_type(), krv_camera_user_defined);
}

// Ratios show rounded, as a person reads them; a field left as it shows
// keeps the stored ratio with all its digits.
TEST_F(CoverSheetWindowTest, RatiosShowRoundedAndLeavingThemAsShownChangesNothing) {
    struct Case {
        int camera;
        const char* shown;
    };
    // The expected texts are rounded to three decimals and carry no trailing zeros: 0.96 / 0.7 =
    // 1.37142... shows as 1.371, and 1.85 stays 1.85.
    const Case cases[] = {{krv_camera_academy_35mm, "1.371"},
                          {krv_camera_tv, "1.333"},
                          {krv_camera_hdtv, "1.778"},
                          {krv_camera_us_widescreen, "1.85"},
                          {krv_camera_panavision, "2.35"}};
    show_page(camera());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        pick(camera(), MFC_CoverSheet_Camera::camera_choice_id, c.camera);
        EXPECT_EQ(camera()->inq_text(MFC_CoverSheet_Camera::aspect_ratio_id).str(), c.shown);
        // The chart takes its preset from the same list as the camera, so one case serves both
        // fields.
        pick(camera(), MFC_CoverSheet_Camera::chart_ratio_choice_id, c.camera);
        EXPECT_EQ(camera()->inq_text(MFC_CoverSheet_Camera::chart_ratio_value_id).str(), c.shown);
    }
    // User-defined ratios with more digits than shown: tabbing through the
    // fields is no edit.
    cover->set_aspect_ratio(48.0 / 35.0);
    cover->set_field_chart_ratio(16.0 / 9.0);
    // The setters above work on the cover sheet alone. Attaching it again makes the window copy
    // the new ratios into the page.
    window->attach_cover_sheet(cover);
    EXPECT_EQ(camera()->inq_text(MFC_CoverSheet_Camera::aspect_ratio_id).str(), "1.371");
    EXPECT_EQ(camera()->inq_text(MFC_CoverSheet_Camera::chart_ratio_value_id).str(), "1.778");
    const int asked = questions();
    for (int id :
         {MFC_CoverSheet_Camera::aspect_ratio_id, MFC_CoverSheet_Camera::chart_ratio_value_id,
          MFC_CoverSheet_Camera::unit_offset_id}) {
        // Leaves the field without typing, so it still holds the rounded text that was shown.
        QFocusEvent out(QEvent::FocusOut);
        QApplication::sendEvent(camera()->find_control(id), &out);
    }
    // Compared exactly, not with a tolerance: had the shown "1.371" been read back and stored, the
    // ratio would no longer equal 48 / 35.
    EXPECT_EQ(cover->inq_aspect_ratio(), 48.0 / 35.0);
    EXPECT_EQ(cover->inq_field_chart_ratio(), 16.0 / 9.0);
    EXPECT_EQ(questions(), asked);
    // A typed ratio is taken as typed.
    type_and_leave(camera(), MFC_CoverSheet_Camera::aspect_ratio_id, "1.37");
    // 1.37 is close to the 1.371 shown but is a different text, so it counts as an edit.
    EXPECT_DOUBLE_EQ(cover->inq_aspect_ratio(), 1.37);
}

TEST_F(CoverSheetWindowTest, AFieldSizeOutOfRangeKeepsTheStoredSizeButTellsTheChart) {
    show_page(camera());
    CountingChartWatcher watcher(ui_scene->inq_scene()->inq_field_chart());
    const int stored = cover->inq_field_size();
    // Refused without changing the stored size, yet the chart's watchers are told once. The field
    // then returns to the stored size.
    type_and_leave(camera(), MFC_CoverSheet_Camera::field_size_id, "1000");
    EXPECT_EQ(cover->inq_field_size(), stored);
    EXPECT_EQ(watcher.told, 1);
    EXPECT_EQ(camera()->inq_text(MFC_CoverSheet_Camera::field_size_id).str(),
              std::to_string(stored));
    type_and_leave(camera(), MFC_CoverSheet_Camera::field_size_id, "16");
    EXPECT_EQ(cover->inq_field_size(), 16);
    // The count runs on from the refused size, so 2 means that the accepted size sent exactly one
    // notice.
    EXPECT_EQ(watcher.told, 2);
    // The watcher is a local object, so it is taken off the chart before it goes out of scope.
    ui_scene->inq_scene()->inq_field_chart()->remove_watcher(&watcher);
}

TEST_F(CoverSheetWindowTest, NumberFieldsReachTheCoverSheetAndItsPresets) {
    show_page(camera());
    type_and_leave(camera(), MFC_CoverSheet_Camera::chart_ratio_value_id, "1.5");
    EXPECT_DOUBLE_EQ(cover->inq_field_chart_ratio(), 1.5);
    // A ratio typed in makes the preset user-defined, and the choice says so.
    EXPECT_EQ(cover->inq_field_chart_type(), krv_camera_user_defined);
    // Position 0 in the box is the user-defined entry. The page has to move the choice there by
    // itself, since only the ratio was typed.
    EXPECT_EQ(camera()->inq_index(MFC_CoverSheet_Camera::chart_ratio_choice_id), 0);
    EXPECT_TRUE(camera()->find_control(MFC_CoverSheet_Camera::chart_ratio_value_id)->isEnabled());

    // The way back: choosing a preset replaces the typed 1.5 with the preset's ratio and locks the
    // field again.
    pick(camera(), MFC_CoverSheet_Camera::chart_ratio_choice_id, krv_camera_tv);
    EXPECT_EQ(cover->inq_field_chart_type(), krv_camera_tv);
    EXPECT_FALSE(camera()->find_control(MFC_CoverSheet_Camera::chart_ratio_value_id)->isEnabled());
    double shown = 0.0;
    ASSERT_TRUE(camera()->inq_double(MFC_CoverSheet_Camera::chart_ratio_value_id, shown));
    EXPECT_NEAR(shown, cover->inq_field_chart_ratio(), 0.0005);

    type_and_leave(camera(), MFC_CoverSheet_Camera::unit_offset_id, "4000");
    EXPECT_DOUBLE_EQ(cover->inq_unit_offset(), 4000.0);
    pick(camera(), MFC_CoverSheet_Camera::chart_style_id, 1);
    // The box position is taken as the FieldChartStyle value, so the entries must stay in the
    // order of that enumeration.
    EXPECT_EQ(cover->inq_field_chart_style(), static_cast<FieldChartStyle>(1));
}

TEST_F(CoverSheetWindowTest, SaveAsDefaultGivesNewCoverSheetsTheTextsWithoutMarkingThisOne) {
    show_page(sheet->inq_prod_page());
    type_and_leave(sheet->inq_prod_page(), 3051, "Bouncing Studio");
    // Typing the text marked the cover sheet as changed. Clearing that first means the flags can
    // reveal whether the button itself marks it.
    cover->set_just_saved();
    const int flags = cover->inq_dirty_flags();
    sheet->inq_prod_page()->control<QAbstractButton>(MFC_CoverSheet_Prod::save_default_id)->click();
    EXPECT_EQ(cover->inq_dirty_flags(), flags);
    // Built without an owner and after the save, so its text 0 can only have come from the saved
    // defaults.
    CoverSheet fresh(nullptr);
    EXPECT_EQ(fresh.inq_string(0).str(), "Bouncing Studio");
}

TEST_F(CoverSheetWindowTest, ClosingHidesAndTheViewMenuBringsBackTheSameWindow) {
    EXPECT_EQ(ui_scene->inq_cover_sheet_window(), window);
    ASSERT_TRUE(harness.choose_menu_item(cmd_cover_sheet));
    EXPECT_TRUE(window->inq_is_visible());
    // Closing has to hide the window and not destroy it: the test goes on using the same pointer,
    // and so does the menu command.
    window->inq_frame_window()->close();
    harness.process_events();
    EXPECT_FALSE(window->inq_is_visible());
    ASSERT_TRUE(harness.choose_menu_item(cmd_cover_sheet));
    EXPECT_TRUE(window->inq_is_visible());
    EXPECT_EQ(ui_scene->inq_cover_sheet_window(), window);
}

TEST_F(CoverSheetWindowTest, TheWebPageOpensWithTheEscapedScenePath) {
    ScratchFolder scratch;
    // The space in the file name is there to be escaped; with a plain name the check for spaces
    // further down would prove nothing.
    const std::string path = scratch / "my scene.scene";
    // Saving gives the scene the path that the web address is built from.
    ASSERT_TRUE(ui_scene->inq_scene()->save_to_file(KRVString(path), true, true, false));
    // The stored setting is a pattern in which %s stands for the escaped scene path.
    ASSERT_TRUE(KRVDefaults::set_default("OpenCoverSheet", "http://x/?s=%s"));
    show_page(sheet->inq_prod_page());
    sheet->inq_prod_page()->control<QAbstractButton>(MFC_CoverSheet_Prod::web_page_id)->click();
    ASSERT_EQ(app.programs.size(), 1u);
    // One program with one argument: the whole address arrives in one piece, not split at the
    // space of the path.
    ASSERT_EQ(app.arguments.size(), 1u);
    const std::string address = app.arguments[0].str();
    EXPECT_EQ(address, KRVApp_PBC::web_address_for("OpenCoverSheet", path.c_str()).str());
    EXPECT_EQ(address.rfind("http://x/?s=", 0), 0u);
    EXPECT_EQ(address.find(' '), std::string::npos);
    EXPECT_NE(address.find("scene"), std::string::npos);
    // Removed again so that the setting does not outlast this test.
    KRVDefaults::remove_default("OpenCoverSheet");
}

TEST_F(CoverSheetWindowTest, WithoutAWebAddressTheUserIsToldAndNothingStarts) {
    // Makes sure that no address is set, whatever ran before. The window is then called directly,
    // since the button only passes the click on.
    KRVDefaults::remove_default("OpenCoverSheet");
    const int before = questions();
    window->open_web_page();
    EXPECT_EQ(questions(), before + 1);
    EXPECT_TRUE(app.programs.empty());
}

TEST_F(CoverSheetWindowTest, OnScreenTheCameraSettingsPageIsDrawn) {
    ASSERT_TRUE(harness.choose_menu_item(cmd_cover_sheet));
    show_page(camera());
    harness.process_events();
    // grab renders the widget into an image, so the check does not depend on other windows lying
    // over it.
    const QImage image = window->inq_frame_window()->grab().toImage();
    ASSERT_FALSE(image.isNull());
    ASSERT_GT(image.width(), 100);
    ASSERT_GT(image.height(), 100);
    // Not one flat colour: the page's labels and fields are drawn.
    const QRgb first = image.pixel(image.width() / 2, image.height() / 2);
    int different = 0;
    // Every third pixel each way is enough. An image just over 100 by 100 still gives at least 34
    // * 34 = 1156 samples, of which more than 100 must differ from the centre.
    for (int y = 0; y < image.height(); y += 3) {
        for (int x = 0; x < image.width(); x += 3) {
            different += image.pixel(x, y) != first ? 1 : 0;
        }
    }
    EXPECT_GT(different, 100);
    ScratchFolder scratch;
    EXPECT_TRUE(KRVAppTestHarness::save_screenshot(window, KRVString(scratch / "cover.png")));
}

// "Total Length" as the README has the user set it: typed, then Return.
// Return applies a field of the page as leaving it does; text that is no
// number is refused in the exposure sheet's words, the length staying.
TEST_F(CoverSheetWindowTest, OnScreenReturnInAFieldOfTheCameraPageAppliesIt) {
    ASSERT_TRUE(harness.choose_menu_item(cmd_cover_sheet));
    show_page(camera());
    harness.process_events();
    // The expected texts hold only in seconds at 24 frames a second, so both are checked before
    // anything is typed.
    ASSERT_EQ(cover->inq_length_units(), CoverSheet::length_units_seconds);
    ASSERT_EQ(cover->inq_frame_rate(), 24);
    struct Case {
        const char* what;
        int field;
        const char* typed;
        int length;
        int rate;
        const char* total_shown;
        const char* message;  // null: nothing asked
    };
    // The cases run on from each other: 0.5 seconds at 24 make 12 frames, the refused text leaves
    // them, and at 30 a second the same 12 frames read 0.400000.
    const Case cases[] = {
        {"half a second", MFC_CoverSheet_Camera::total_length_id, "0.5", 12, 24, "0.500000",
         nullptr},
        {"no number", MFC_CoverSheet_Camera::total_length_id, "abc", 12, 24, "0.500000",
         "\"abc\" is not a number: the value stays 0.500000."},
        {"another field", MFC_CoverSheet_Camera::frame_rate_id, "30", 12, 30, "0.400000", nullptr},
    };
    typing_hand::Hand keys(harness);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* field = camera()->control<QLineEdit>(c.field);
        ASSERT_NE(field, nullptr);
        ASSERT_TRUE(keys.click_into(field));
        ASSERT_TRUE(keys.type_over(field, c.typed));
        const int asked = questions();
        // The condition that tells press when Return has taken effect. A refused text changes
        // neither length nor rate, so there the arrival of a question is the sign.
        const auto applied = [&] {
            return c.message != nullptr ? questions() > asked
                                        : xsheet()->inq_scene_length() == c.length &&
                                              cover->inq_frame_rate() == c.rate;
        };
        EXPECT_TRUE(keys.press("Return", applied));
        EXPECT_EQ(xsheet()->inq_scene_length(), c.length);
        EXPECT_EQ(cover->inq_frame_rate(), c.rate);
        EXPECT_EQ(camera()->inq_text(MFC_CoverSheet_Camera::total_length_id).str(), c.total_shown);
        if (c.message != nullptr) {
            // Exactly one more question: a single Return must not be refused twice.
            ASSERT_EQ(questions(), asked + 1);
            EXPECT_EQ(last_message().str(), c.message);
        } else {
            EXPECT_EQ(questions(), asked);
        }
    }
    // The first was a step of its own.
    KRVString label;
    // One undo brings the length back to 100 although the frame rate was changed last, so that
    // change put no step of its own in front.
    ASSERT_TRUE(undoable(&label));
    ui_scene->undo();
    EXPECT_EQ(xsheet()->inq_scene_length(), 100);
}

// Scripted services whose busy cursor is also the program's real one, the
// override cursor of the window system's services.
class RealBusyCursor : public KRVScriptedUIServices {
  public:
    void set_busy_cursor(bool busy) override {
        // The scripted record is kept up to date and the real cursor is set as well, because the
        // test reads the cursor from Qt.
        KRVScriptedUIServices::set_busy_cursor(busy);
        m_real.set_busy_cursor(busy);
    }

  private:
    KRVQtUIServices m_real;
};

bool wait_cursor_shown() {
    // Qt returns null while no override cursor is set, so null has to be ruled out before the
    // shape is read.
    const QCursor* cursor = QGuiApplication::overrideCursor();
    return cursor != nullptr && cursor->shape() == Qt::WaitCursor;
}

// The longest scene takes its time to make, to undo and to redo: the busy
// pointer shows from before the work until the windows have caught up
// (seen from inside the edit, as the sheet's Footage field takes the new
// length), and is gone after. A short change shows none.
TEST_F(CoverSheetWindowTest, OnScreenTheBusyPointerShowsWhileTheLongestSceneIsMadeAndUndone) {
    constexpr int cmd_undo = 57643;
    constexpr int cmd_redo = 57644;
    RealBusyCursor services;
    // The previous services are kept and put back at the end, because the replacement is a local
    // object that ends with the test.
    KRVUIServices* before = KRVUIServices::set_ui_services(&services);
    ASSERT_TRUE(harness.choose_menu_item(cmd_cover_sheet));
    use_units(CoverSheet::length_units_frames);
    harness.process_events();
    auto* footage =
        ui_scene->inq_xsheet_window()->inq_header()->control<QLineEdit>(XSheetHeader::footage_id);
    ASSERT_NE(footage, nullptr);
    std::vector<bool> busy_inside;
    // textChanged is delivered while the field is being set, so each entry tells whether the
    // pointer was busy in the middle of the edit and not after it.
    QObject::connect(footage, &QLineEdit::textChanged,
                     [&busy_inside] { busy_inside.push_back(wait_cursor_shown()); });
    auto* total = camera()->control<QLineEdit>(MFC_CoverSheet_Camera::total_length_id);
    typing_hand::Hand keys(harness);
    struct Case {
        const char* what;
        const char* typed;  // null: the command
        int command;
        int length;
        bool busy;
    };
    // The cases run on from each other: undo takes the scene from 1000000 back to 200 frames, and
    // redo makes it long again. Undo ends at a short length but is still busy, since it has the
    // long scene to take apart.
    const Case cases[] = {
        {"a short scene", "200", 0, 200, false},
        {"the longest scene", "1000000", 0, 1000000, true},
        {"Undo", nullptr, cmd_undo, 200, true},
        {"Redo", nullptr, cmd_redo, 1000000, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Emptied for each case, so that an entry left by the previous one cannot stand in for a
        // change that never came.
        busy_inside.clear();
        if (c.typed != nullptr) {
            ASSERT_TRUE(keys.click_into(total));
            ASSERT_TRUE(keys.type_over(total, c.typed));
            EXPECT_TRUE(
                keys.press("Return", [&] { return xsheet()->inq_scene_length() == c.length; }));
        } else {
            ASSERT_TRUE(harness.choose_menu_item(c.command));
        }
        EXPECT_EQ(xsheet()->inq_scene_length(), c.length);
        ASSERT_FALSE(busy_inside.empty()) << "the Footage field never took the length";
        // The field may change more than once in one edit; the last entry belongs to the change
        // that ended it.
        EXPECT_EQ(busy_inside.back(), c.busy);
        // The windows catch up in the idle pass, so only after it must the pointer be back to
        // normal.
        harness.run_idle_pass();
        EXPECT_FALSE(wait_cursor_shown()) << "the busy pointer stays after the windows caught up";
    }
    KRVUIServices::set_ui_services(before);
}

}  // namespace

// The other way round: the Production typed into the exposure sheet's
// header shows at once on the open cover sheet's page.
TEST_F(CoverSheetWindowTest, TheProductionTypedInTheSheetHeaderShowsOnTheOpenCoverSheet) {
    XSheetHeader* header = ui_scene->inq_xsheet_window()->inq_header();
    ASSERT_NE(header, nullptr);
    // The title page has to be in front, because a page that is not shown takes the text but
    // leaves its control as it was.
    show_page(sheet->inq_prod_page());
    // The header is a KRVForm like the pages, so the same helper types into it and leaves the
    // field.
    type_and_leave(header, XSheetHeader::production_id, "Rainy Day");
    EXPECT_EQ(cover->inq_string(1).str(), "Rainy Day");
    EXPECT_EQ(sheet->inq_prod_page()->inq_text(MFC_CoverSheet_Prod::text_ids[1]).str(),
              "Rainy Day");
    EXPECT_TRUE(ui_scene->inq_xsheet_window()->inq_document_edited());
}

// A trim or length field emptied (or left blank) reads 0 in every unit: the
// trims go, and a length of 0 is refused as too short; text that is no
// number is still refused, saying so. Each by leaving the field.
TEST_F(CoverSheetWindowTest, AnEmptiedTrimOrLengthReadsZeroInEveryUnit) {
    const std::string too_short = "A scene must be at least 1 frame long.";
    struct Unit {
        int units;
        const char* zero;  // 0 frames as the page shows it
        const char* hundred;
    };
    // The same two lengths in each unit: 100 frames are 100 / 24 = 4.166667 seconds, or 6 * 16 + 4
    // = 6' 4.
    const Unit units[] = {{CoverSheet::length_units_frames, "0", "100"},
                          {CoverSheet::length_units_seconds, "0.000000", "4.166667"},
                          {CoverSheet::length_units_feet, "0' 0", "6' 4"}};
    struct Case {
        int field;
        const char* typed;
        int start_trim;
        int end_trim;
        std::string message;  // empty: nothing asked
    };
    for (const Unit& u : units) {
        SCOPED_TRACE(u.units);
        use_units(u.units);
        // The trims are set again for each unit, because the cases of the previous unit end with
        // both at 0.
        window->set_start_trim(4);
        window->set_end_trim(6);
        ASSERT_EQ(xsheet()->inq_scene_length(), 100);
        // The order matters, as no case resets the trims: the first removes the start trim and
        // leaves 6 at the end, the second removes that too, and the later ones expect both to stay
        // 0. The last message therefore quotes zero as the value that stays.
        const Case cases[] = {
            {MFC_CoverSheet_Camera::start_trim_id, "", 0, 6, ""},
            {MFC_CoverSheet_Camera::end_trim_id, "  ", 0, 0, ""},
            {MFC_CoverSheet_Camera::total_length_id, "", 0, 0, too_short},
            {MFC_CoverSheet_Camera::active_length_id, " ", 0, 0, too_short},
            {MFC_CoverSheet_Camera::start_trim_id, "abc", 0, 0,
             std::string("\"abc\" is not a number: the value stays ") + u.zero + "."},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string("\"") + c.typed + "\" in " + std::to_string(c.field));
            const int asked = questions();
            type_and_leave(camera(), c.field, c.typed);
            EXPECT_EQ(cover->inq_start_trim_frames(), c.start_trim);
            EXPECT_EQ(cover->inq_end_trim_frames(), c.end_trim);
            // Holds for every case: removing a trim leaves the total at 100, and a total or active
            // length of 0 is refused.
            EXPECT_EQ(xsheet()->inq_scene_length(), 100);
            if (c.message.empty()) {
                EXPECT_EQ(questions(), asked);
            } else {
                ASSERT_EQ(questions(), asked + 1);
                EXPECT_EQ(last_message().str(), c.message);
            }
            // The page shows the lengths as they stand.
            const int start = cover->inq_start_trim_frames();
            // Compared with the window's own conversion, so the check holds in all three units
            // without a table of texts.
            EXPECT_EQ(camera()->inq_text(MFC_CoverSheet_Camera::start_trim_id),
                      window->length_to_text(start));
            EXPECT_EQ(camera()->inq_text(MFC_CoverSheet_Camera::total_length_id).str(), u.hundred);
        }
        EXPECT_EQ(camera()->inq_text(MFC_CoverSheet_Camera::end_trim_id).str(), u.zero);
    }
}

// What the Camera Settings page shows follows Undo and Redo of a length or
// trim at once, from the Edit menu and from Ctrl+Z and Ctrl+Y typed where
// the length was typed, the longest scene too.
TEST_F(CoverSheetWindowTest, OnScreenTheLengthsShownFollowUndoAndRedo) {
    constexpr int cmd_undo = 57643;
    constexpr int cmd_redo = 57644;
    ASSERT_TRUE(harness.choose_menu_item(cmd_cover_sheet));
    use_units(CoverSheet::length_units_frames);
    harness.process_events();
    // Start trim, active length, end trim and total, as the page shows them.
    const auto shown = [this] {
        std::string all;
        for (int id :
             {MFC_CoverSheet_Camera::start_trim_id, MFC_CoverSheet_Camera::active_length_id,
              MFC_CoverSheet_Camera::end_trim_id, MFC_CoverSheet_Camera::total_length_id}) {
            all += camera()->inq_text(id).str() + " ";
        }
        return all;
    };
    const std::string at_first = "0 100 0 100 ";
    ASSERT_EQ(shown(), at_first);
    struct Case {
        const char* what;
        int field;
        const char* typed;
        std::string after;
    };
    // Without trims the active length equals the total. A start trim of 6 leaves the total at 100
    // and makes the active length 100 - 6 = 94.
    const Case cases[] = {
        {"Total Length 24", MFC_CoverSheet_Camera::total_length_id, "24", "0 24 0 24 "},
        {"Trim at Start 6", MFC_CoverSheet_Camera::start_trim_id, "6", "6 94 0 100 "},
        {"the longest scene", MFC_CoverSheet_Camera::total_length_id, "1000000",
         "0 1000000 0 1000000 "},
    };
    typing_hand::Hand keys(harness);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* field = camera()->control<QLineEdit>(c.field);
        ASSERT_TRUE(keys.click_into(field));
        ASSERT_TRUE(keys.type_over(field, c.typed));
        // Waits for the fields of the page and not just for the scene, since it is the fields that
        // must follow.
        ASSERT_TRUE(keys.press("Return", [&] { return shown() == c.after; })) << shown();
        // From the Edit menu.
        ASSERT_TRUE(harness.choose_menu_item(cmd_undo));
        EXPECT_EQ(shown(), at_first);
        ASSERT_TRUE(harness.choose_menu_item(cmd_redo));
        EXPECT_EQ(shown(), c.after);
        // By the keys, the field still holding the keyboard.
        ASSERT_TRUE(field->hasFocus());
        EXPECT_TRUE(keys.press_with_control('z', [&] { return shown() == at_first; }))
            << shown() << " after Ctrl+Z, the scene " << xsheet()->inq_scene_length() << " long";
        EXPECT_TRUE(keys.press_with_control('y', [&] { return shown() == c.after; }))
            << shown() << " after Ctrl+Y, the scene " << xsheet()->inq_scene_length() << " long";
        // Back as at first for the next case.
        ASSERT_TRUE(harness.choose_menu_item(cmd_undo));
        ASSERT_EQ(shown(), at_first);
    }
}

// A length that is no number, or emptied, is answered in one message
// wherever it was typed: the sheet header's Footage and the cover sheet's
// Total Length. Neither changes the scene; the field shows its length again.
TEST_F(CoverSheetWindowTest, ALengthThatIsNoNumberIsRefusedInTheSameWordsInTheSheetsHeader) {
    use_units(CoverSheet::length_units_frames);
    XSheetHeader* header = ui_scene->inq_xsheet_window()->inq_header();
    ASSERT_NE(header, nullptr);
    struct Case {
        const char* typed;
        const char* said;
    };
    // Only text with something in it can be "not a number". Empty and blank texts read as 0 frames
    // and are refused for being too short.
    const Case cases[] = {
        {"abc", "\"abc\" is not a number: the value stays 100."},
        {"", "A scene must be at least 1 frame long."},
        {"  ", "A scene must be at least 1 frame long."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.typed + "\"");
        const int before = questions();
        // Typed into the header first and into the cover sheet after it, with the same expected
        // words, so the two places cannot drift apart in what they say.
        type_and_leave(header, XSheetHeader::footage_id, c.typed);
        ASSERT_EQ(questions(), before + 1);
        EXPECT_EQ(last_message().str(), c.said);
        type_and_leave(camera(), MFC_CoverSheet_Camera::total_length_id, c.typed);
        // Counted from before the header's refusal: 2 means that each field asked once.
        ASSERT_EQ(questions(), before + 2);
        EXPECT_EQ(last_message().str(), c.said);
        EXPECT_EQ(xsheet()->inq_scene_length(), 100);
        // Both fields are checked only after both refusals, so this also shows that refusing one
        // leaves the other at 100.
        EXPECT_EQ(header->inq_text(XSheetHeader::footage_id).str(), "100");
        EXPECT_EQ(camera()->inq_text(MFC_CoverSheet_Camera::total_length_id).str(), "100");
    }
}
