// The scene length as the exposure-sheet window reads, shows and changes
// it: typed lengths in every unit, the text shown for a length, refused
// lengths, the current frame through the trims, and the undo steps of the
// column commands.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "coversheet/CoverSheet.h"
#include "coversheet/TrimmedXSheetConverter.h"
#include "platform/krvlib/ChangeMngr.h"
#include "platform/krvlib/ChangeRecorder.h"
#include "platform/krvlib/KRVScriptedUIServices.h"
#include "scene/KRVScene.h"
#include "xsheet/model/Column.h"
#include "xsheet/model/SubColumn.h"
#include "xsheet/model/XSheet.h"
#include "xsheet/ui/DisplayXSheet.h"
#include "xsheet/ui/XSheetCanvas.h"
#include "xsheet/ui/XSheetWindow_PBC.h"

namespace {

// Checks how the window turns typed text into a scene length and a length back into text, and what
// it does to the sheet, the trims and the undo history. The two conversions are tested by
// themselves; the other tests go through ShownScene, which joins a scene, a change recorder and a
// window that only records what it is told to show. The sheet stores the whole length, while the
// user types and reads the active one, which is the whole length less the start and end trims.
// Refusals are read from the messages collected by the scripted UI services.
constexpr const char* cannot_shorten =
    "Cannot shorten scene to this length because there are key cells at later frames.";

// A window without a frame that records what it is asked to show.
class RecordingWindow : public XSheetWindow_PBC {
  public:
    RecordingWindow() : XSheetWindow_PBC(nullptr) {}
    // The sheet is taken out while this class's overrides and vectors still exist. In the base
    // destructor a virtual call would no longer reach them.
    ~RecordingWindow() override { uninstall_xsheet(); }

    // Texts are kept in the order of the calls, so the newest is at the end.
    void show_length_text(const KRVString& text) override { lengths.push_back(text); }
    void show_frame_number(int frame) override { frames.push_back(frame); }
    void refresh_scroll_bars() override {}
    void show_production() override {}
    void show_sequence() override {}
    void show_scene_name() override {}
    void show_animator() override {}
    void show_synopsis() override {}
    void show_special_instructions() override {}
    void show_spare_field() override {}

    std::vector<KRVString> lengths;
    std::vector<int> frames;
};

// A scene of length frames shown in a recording window, with an undo
// history.
struct ShownScene {
    // The length is set before the recorder is attached, so the history starts out empty. The
    // window comes last, when the sheet is ready to be shown.
    explicit ShownScene(int length) : recorder(&mngr) {
        scene.reset(KRVScene::inq_unsetup_scene());
        sheet = scene->inq_xsheet();
        sheet->set_length(length);
        sheet->set_change_recorder(&recorder);
        cover = scene->inq_cover_sheet();
        window = std::make_unique<RecordingWindow>();
        window->install_xsheet(sheet);
    }
    ~ShownScene() {
        // The window uninstalls the sheet as it goes, so it has to go while the scene still
        // exists. The recorder is detached next, before the scene is destroyed.
        window.reset();
        sheet->set_change_recorder(nullptr);
    }

    KRVString undo_label() const {
        KRVString label;
        mngr.can_undo(&label);
        return label;
    }
    // Builds from the outside in: column into sheet, track into column, then the key. The test of
    // refused lengths calls this and then expects nothing to undo, so these direct edits must
    // leave no step of their own.
    SubColumn* add_track_with_key(int frame) {
        auto* column = new Column();
        column->init_after_construction();
        sheet->add_column(column, nullptr);
        auto* sub = new SubColumn();
        sub->init_after_construction();
        column->add_sub_column(sub, nullptr);
        sub->make_key(frame);
        return sub;
    }

    // Declared first and so destroyed last: it is there for every message the window raises.
    KRVScriptedUIServices ui;
    ChangeMngr mngr{40};
    // Holds a pointer to the change manager, which therefore has to be declared before it.
    ChangeRecorder recorder;
    std::unique_ptr<KRVScene> scene;
    // The sheet and the cover sheet belong to the scene; these are plain pointers into it.
    XSheet* sheet = nullptr;
    CoverSheet* cover = nullptr;
    std::unique_ptr<RecordingWindow> window;
};

}  // namespace

TEST(XSheetLengths, TypedLengthsReadInEveryUnit) {
    struct Case {
        const char* text;
        // 0 is frames, 1 is seconds and 2 is feet of 16 frames.
        int units;
        int rate;
        bool read;
        int length;
    };
    // 3'4 is 3 * 16 + 4 = 52, but in 3'-2 the negative part is dropped, leaving 48. Fractions
    // round to the nearest frame and halves away from zero: 1.99 seconds is 47.76, so 48, while
    // 12.5 gives 13 and -2.5 gives -3. With a rate of zero or less, seconds are taken as a plain
    // count. 1e30 is a number and so reads as one, but it is far beyond an int and comes out as 0.
    const Case cases[] = {
        {"3'4", 2, 24, true, 52},  {"3 4", 2, 24, true, 52},  {"3'-2", 2, 24, true, 48},
        {"2.5", 2, 24, true, 40},  {"1.99", 1, 24, true, 48}, {"100", 0, 24, true, 100},
        {"12.5", 0, 24, true, 13}, {"-2.5", 0, 24, true, -3}, {"2", 1, 25, true, 50},
        {"12", 1, 0, true, 12},    {"12", 1, -5, true, 12},   {"abc", 0, 24, false, 0},
        {"", 2, 24, false, 0},     {"x3'4", 2, 24, false, 0}, {"1e30", 0, 24, true, 0},
    };
    for (const Case& c : cases) {
        // A value no case expects, which shows that the length is written even when reading fails:
        // it is then 0.
        int length = -99;
        EXPECT_EQ(XSheetWindow_PBC::read_length_text(c.text, c.units, c.rate, length), c.read)
            << c.text << " in units " << c.units;
        EXPECT_EQ(length, c.length) << c.text << " in units " << c.units;
    }
    int length = 7;
    // A null text is refused like one that is no number.
    EXPECT_FALSE(XSheetWindow_PBC::read_length_text(nullptr, 0, 24, length));
}

TEST(XSheetLengths, LengthsShowInTheCoverSheetsUnit) {
    struct Case {
        int length;
        int units;
        int rate;
        const char* text;
    };
    // 100 frames are 100 / 24 = 4.17 seconds, or 6 * 16 + 4, shown as 6' 4. A remainder of zero is
    // still written, as in 1' 0. Without a usable rate, seconds fall back to the bare frame count.
    const Case cases[] = {{100, 1, 24, "4.17s"}, {100, 2, 24, "6' 4"}, {100, 0, 24, "100"},
                          {37, 2, 24, "2' 5"},   {16, 2, 24, "1' 0"},  {48, 1, 24, "2.00s"},
                          {100, 1, 0, "100"}};
    for (const Case& c : cases) {
        EXPECT_EQ(XSheetWindow_PBC::format_length_text(c.length, c.units, c.rate),
                  KRVString(c.text))
            << c.length << " in units " << c.units << " at " << c.rate;
    }
}

TEST(XSheetLengths, TheActiveLengthIsShownWithoutTheTrims) {
    // 105 less the trims of 3 and 2 leaves 100 frames to show.
    ShownScene s(105);
    s.cover->set_start_trim_frames(3);
    s.cover->set_end_trim_frames(2);
    s.cover->set_frame_rate(24);
    for (int units : {1, 2, 0}) {
        s.cover->set_length_units(units);
        s.window->update_length(0);
    }
    // Only the last three texts count, since installing the sheet or setting the trims may have
    // shown others before. They follow the loop's order: seconds, feet, frames.
    const std::vector<KRVString> shown(s.window->lengths.end() - 3, s.window->lengths.end());
    EXPECT_EQ(shown,
              (std::vector<KRVString>{KRVString("4.17s"), KRVString("6' 4"), KRVString("100")}));
}

TEST(XSheetLengths, ATypedLengthGetsTheTrimsAddedAndIsOneUndoStep) {
    struct Case {
        const char* text;
        int units;
        // The typed length plus the trims of 2 and 1: 3'4 gives 52 + 3 = 55.
        int whole;
    };
    const Case cases[] = {{"3'4", 2, 55}, {"3 4", 2, 55},  {"3'-2", 2, 51},
                          {"2.5", 2, 43}, {"1.99", 1, 51}, {"70", 0, 73}};
    for (const Case& c : cases) {
        ShownScene s(100);
        s.cover->set_start_trim_frames(2);
        s.cover->set_end_trim_frames(1);
        s.cover->set_frame_rate(24);
        s.cover->set_length_units(c.units);
        s.window->change_length(c.text);
        EXPECT_EQ(s.sheet->inq_scene_length(), c.whole) << c.text;
        EXPECT_EQ(s.undo_label(), KRVString("Change length")) << c.text;
        EXPECT_EQ(s.ui.inq_questions().size(), 0U) << c.text;
        // The scene holds no added key, so even 43 is accepted without a question, and one undo
        // restores the old length.
        s.mngr.undo();
        EXPECT_EQ(s.sheet->inq_scene_length(), 100) << c.text;
    }
}

TEST(XSheetLengths, RefusedLengthsChangeNothing) {
    struct Case {
        const char* text;
        int units;
        const char* message;
    };
    // Text that is no number (shown as the active length, the trims taken
    // off), lengths that would cut off a key (with the trims, 0 is 2
    // frames), and no length.
    const char* too_short = "A scene must be at least 1 frame long.";
    // The value that stays is 100 - 2 = 98, or 6' 2 in feet. A blank text is quoted as empty
    // because its spaces are stripped. 30 becomes 32 with the trim, still short of the key at 40.
    // -1'0 is -16 + 2 = -14, below one frame, so it gets the other message.
    const Case cases[] = {{"abc", 0, "\"abc\" is not a number: the value stays 98."},
                          {" ", 2, "\"\" is not a number: the value stays 6' 2."},
                          {"30", 0, cannot_shorten},
                          {"0", 0, cannot_shorten},
                          {"-1'0", 2, too_short}};
    for (const Case& c : cases) {
        ShownScene s(100);
        s.cover->set_start_trim_frames(2);
        s.cover->set_length_units(c.units);
        s.add_track_with_key(40);
        // Counted before the change, because installing the sheet may already have shown a length.
        const size_t shown = s.window->lengths.size();
        s.window->change_length(c.text);
        EXPECT_EQ(s.sheet->inq_scene_length(), 100) << c.text;
        EXPECT_FALSE(s.mngr.can_undo(nullptr)) << c.text;
        ASSERT_EQ(s.ui.inq_questions().size(), 1U) << c.text;
        EXPECT_EQ(s.ui.inq_questions()[0].message, KRVString(c.message)) << c.text;
        EXPECT_GT(s.window->lengths.size(), shown) << "the stored length is shown again";
    }
    ShownScene s(100);
    s.add_track_with_key(40);
    // One frame short of the key at 40, so refused; the zero length on the next line is refused
    // too, which makes two messages.
    s.window->change_length(39);
    s.window->change_length_with_trim(0, 0, 0);
    EXPECT_EQ(s.sheet->inq_scene_length(), 100);
    EXPECT_EQ(s.ui.inq_questions().size(), 2U);
    // Here 60 is already the whole length: the trims of 4 and 5 are stored beside it and not
    // added. It leaves the key at 40 inside the scene.
    s.window->change_length_with_trim(60, 4, 5);
    EXPECT_EQ(s.sheet->inq_scene_length(), 60);
    EXPECT_EQ(s.cover->inq_start_trim_frames(), 4);
    EXPECT_EQ(s.undo_label(), KRVString("Change XSheet length  or trim values"));
}

TEST(XSheetLengths, TheFrameFieldGoesThroughTheTrimsAndStaysInTheScene) {
    struct Case {
        int typed;
        int start_trim;
        int shown;
    };
    // Below 1 counts as 1; past the end shows what was typed.
    const Case cases[] = {{0, 0, 1}, {-5, 0, 1}, {7, 0, 7}, {7, 3, 7}, {150, 0, 150}};
    for (const Case& c : cases) {
        ShownScene s(100);
        s.cover->set_start_trim_frames(c.start_trim);
        s.window->change_frame(c.typed);
        EXPECT_EQ(s.window->frames.back(), c.shown) << c.typed;
    }
}

TEST(XSheetLengths, AColumnCommandIsOneUndoStep) {
    ShownScene s(50);
    // Counted first, so the test does not depend on how many columns a new scene has.
    const int columns = s.sheet->inq_sub_column_list()->count();
    s.window->add_frame_number_sub_column();
    ASSERT_EQ(s.sheet->inq_sub_column_list()->count(), columns + 1);
    auto* column = static_cast<Column*>(s.sheet->inq_sub_column_list()->inq_last());
    // The command makes a column and the track inside it, yet one undo has to remove both.
    EXPECT_EQ(column->inq_sub_column_list()->count(), 1);
    EXPECT_EQ(s.undo_label(), KRVString("add frame number column"));
    s.mngr.undo();
    EXPECT_EQ(s.sheet->inq_sub_column_list()->count(), columns);
    s.mngr.redo();
    EXPECT_EQ(s.sheet->inq_sub_column_list()->count(), columns + 1);
    // Read through the pointer taken before the undo, so the column must outlive its removal and
    // return with its single track.
    EXPECT_EQ(column->inq_sub_column_list()->count(), 1);
}

TEST(XSheetLengths, TheCanvasLaysTheSheetOutAgainBeforeItsNextUpdate) {
    ShownScene s(50);
    auto* column = new Column();
    column->init_after_construction();
    // Long enough to need more width than the column gets when it is first laid out.
    column->set_header_text("A rather long column header");
    s.sheet->add_column(column, nullptr);
    DisplayXSheet* display = s.window->inq_display_xsheet();
    display->update_display_columns();
    // The width before the recalculation, as the measure for the growth checked below.
    const double width = display->inq_width();
    // Only marks the layout as out of date; the canvas's update is what does the work and clears
    // the mark.
    s.window->set_needs_column_size_recalc(true);
    XSheetCanvas* canvas = s.window->inq_main_canvas();
    canvas->update();
    EXPECT_FALSE(s.window->inq_needs_column_size_recalc());
    EXPECT_GT(display->inq_width(), width);
    EXPECT_TRUE(canvas->inq_pending_redraw().is_empty()) << "handed to the view";
}
