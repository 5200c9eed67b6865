// Motion-data files: what an export writes (exact bytes, unit conversions,
// which selected tracks), how an import finds its tracks, makes keys and
// records one step, the alerts, and files that are no motion data.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/OrvaneApp_qt.h"
#include "app/UIKRVScene.h"
#include "platform/krvlib/KRVScriptedUIServices.h"
#include "platform/krvlib/Vector.h"
#include "platform/panelkit/KRVAppTestHarness_qt.h"
#include "xsheet/model/AngleSubColumn.h"
#include "xsheet/model/BaseNumericCellData.h"
#include "xsheet/model/NumericXSubColumn.h"
#include "xsheet/model/PathSubColumn.h"
#include "xsheet/model/ScaleSubColumn.h"
#include "xsheet/model/WidthSubColumn.h"
#include "xsheet/ui/ColumnSelectionList.h"
#include "xsheet/ui/MotionData.h"
#include "xsheet/ui/XSheetWindow_qt.h"
#include "xsheet/ui/tests/PointerToolTestSupport.h"

namespace {

// Read in binary so that the bytes compare exactly. A file that cannot be opened gives an empty
// string and no error.
std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void write_file(const std::string& path, const std::string& text) {
    // The stream is a temporary, closed at the end of this statement, so the text is on file
    // before the next line runs.
    std::ofstream(path, std::ios::binary) << text;
}

struct MotionScratchFolder {
    MotionScratchFolder() {
        // mkdtemp replaces the X characters in place, so the pattern has to be a writable array
        // and not a pointer to a literal. It returns null on failure, which leaves path empty.
        char pattern[] = "/tmp/motion-test-XXXXXX";
        path = mkdtemp(pattern) ? pattern : "";
    }
    ~MotionScratchFolder() {
        // The overload with an error_code reports a failed removal through ec, where the other
        // would throw filesystem_error out of a destructor.
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    std::string file(const char* name) const { return path + "/" + name; }
    std::string path;
};

// A sheet of length frames (with the pointer tool sheet's own columns F, N
// and P) to which columns of numeric tracks are added.
struct MotionSheet : ToolSheet {
    explicit MotionSheet(int length = 3) : ToolSheet(length) {}

    Column* add_column_named(const char* name) {
        auto* column = new Column();
        column->init_after_construction();
        column->set_header_text(name);
        sheet->add_column(column, nullptr);
        refresh();
        return column;
    }
    // Returns the pointer in the type it was given, so callers keep a Column* or NumericSubColumn*
    // without a cast. The track is initialised and named before it joins the column, and the
    // displays are refreshed last.
    template <typename T>
    T* add(T* track, const char* name, Column* into) {
        track->init_after_construction();
        track->set_header_text(name);
        into->add_sub_column(track, nullptr);
        refresh();
        return track;
    }
    // A numeric track of two elements under "C" named "XY" of the X / Y kind.
    NumericSubColumn* xy_track(Column* into) {
        // The order is set to 2 first, and the defaults and limits that follow have two elements
        // to match. The limits are wide enough that the values used in these tests stay well
        // inside them.
        auto* track = new NumericXSubColumn();
        track->set_order(2);
        track->set_default_values(Vector{0.0, 0.0});
        track->set_minimum_values(Vector{-1e10, -1e10});
        track->set_maximum_values(Vector{1e10, 1e10});
        return add(track, "XY", into);
    }
    KeyCell* key_at(NumericSubColumn* track, int frame, std::vector<double> values) {
        KeyCell* key = track->make_key(frame);
        // In hold mode the frames after the key keep its value, so one key on frame 1 gives the
        // same numbers on frames 2 and 3 of an export.
        key->set_mode(interp_hold);
        // The cast is sound only because the track passed in is numeric; the data of another kind
        // of track must not be sent through here.
        auto* data = static_cast<BaseNumericCellData*>(key->inq_data());
        for (size_t i = 0; i < values.size(); ++i) {
            data->set_element(static_cast<int>(i), values[i]);
        }
        refresh();
        return key;
    }
    // Brings the displays in line after the model was changed directly: the columns first, then
    // the cells in them, then positions and widths that depend on both.
    void refresh() {
        display->update_display_columns();
        display->install_contents();
        display->recalc_column_positions_and_width();
    }
    void select(std::initializer_list<SubColumn*> items) {
        for (SubColumn* item : items) {
            display->inq_column_selection_list()->object_selected(item);
        }
    }
    // File panels are logged in the same list as alerts, as the title checks on the first question
    // show. They are filtered out here, so an empty result means that no alert appeared, not that
    // nothing was asked.
    std::vector<std::string> alerts() {
        std::vector<std::string> out;
        for (const auto& q : harness.ui().inq_questions()) {
            if (q.kind == KRVScriptedUIServices::Kind::alert) {
                out.push_back(q.message.str());
            }
        }
        return out;
    }
    // The path is queued before the call because save_motion_data asks for it while running. The
    // result is the file's content afterwards, or an empty string if no file is there.
    std::string export_to(const std::string& path) {
        harness.ui().queue_save_answer(KRVString(path));
        save_motion_data(sheet.get());
        return read_file(path);
    }
    void import_from(const std::string& path) {
        harness.ui().queue_open_answer(std::vector<KRVString>{KRVString(path)});
        load_motion_data(sheet.get());
    }
    // Counts by undoing until nothing is left, then redoes the same number of steps, so the sheet
    // ends as it began and a test can still undo afterwards.
    int undo_steps() {
        int n = 0;
        while (mngr.undo()) {
            ++n;
        }
        for (int i = 0; i < n; ++i) {
            mngr.redo();
        }
        return n;
    }
    static std::vector<int> key_frames(SubColumn* track) {
        std::vector<int> out;
        // Looks two frames past the end, so on a sheet of 3 frames it covers 1 to 5 and a key
        // written just outside the scene shows up. Keys before frame 1 are not seen here, but
        // key_count includes them.
        for (int frame = 1; frame <= track->inq_scene_length() + 2; ++frame) {
            if (track->inq_key_cell_list()->find_cell(frame)) {
                out.push_back(frame);
            }
        }
        return out;
    }
    static int key_count(SubColumn* track) { return track->inq_key_cell_list()->inq_count(); }

    // As a member of the derived struct it is constructed after the ToolSheet base and destroyed
    // before it.
    KRVAppTestHarness harness;
};

// For these tracks a file value is the stored value divided by 0.6, plus 5000: 0 becomes 5000 and
// 60 becomes 60 / 0.6 + 5000 = 5100. A tab follows each value, the last one too, and an empty line
// ends the block.
const char* const xy_file =
    "Column: \tC\nSub Column: \tXY\n"
    "1\t5000.000000\t5100.000000\t\n"
    "2\t5000.000000\t5100.000000\t\n"
    "3\t5000.000000\t5100.000000\t\n\n";

}  // namespace

TEST(MotionDataExport, AnXYTrackWritesItsFramesInFileUnits) {
    MotionScratchFolder scratch;
    MotionSheet s;
    Column* c = s.add_column_named("C");
    NumericSubColumn* xy = s.xy_track(c);
    ASSERT_EQ(xy->inq_type(), 22u);
    // There is one key, yet the expected file has three lines, because the export writes a line
    // for each frame of the scene and not for each key.
    s.key_at(xy, 1, {0.0, 60.0});
    s.select({xy});
    EXPECT_EQ(s.export_to(scratch.file("xy.motion")), xy_file);
    EXPECT_TRUE(s.alerts().empty());
    EXPECT_EQ(s.harness.ui().inq_questions().front().title, KRVString("Save Motion Data"));
}

TEST(MotionDataExport, EachKindConvertsItsValues) {
    struct Case {
        const char* name;
        // Lambdas without captures convert to plain function pointers, so each case can make a
        // fresh track of its own kind for its own sheet.
        NumericSubColumn* (*make)();
        double stored;
        const char* written;
    };
    // The four conversions: an angle changes sign (30 to -30), a width of 120 is written as 2, a
    // scale stays as it is, and a plain number follows the X / Y rule, 6 / 0.6 + 5000 = 5010.
    const Case cases[] = {
        {"angle", []() -> NumericSubColumn* { return new AngleSubColumn(); }, 30.0, "-30.000000"},
        {"width", []() -> NumericSubColumn* { return new WidthSubColumn(); }, 120.0, "2.000000"},
        {"scale", []() -> NumericSubColumn* { return new ScaleSubColumn(); }, 1.5, "1.500000"},
        {"numeric", []() -> NumericSubColumn* { return new NumericSubColumn(1); }, 6.0,
         "5010.000000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MotionScratchFolder scratch;
        // One frame is enough here, as it leaves a single data line to compare.
        MotionSheet s(1);
        NumericSubColumn* track = s.add(c.make(), "T", s.add_column_named("K"));
        s.key_at(track, 1, {c.stored});
        s.select({track});
        EXPECT_EQ(s.export_to(scratch.file("t.motion")),
                  std::string("Column: \tK\nSub Column: \tT\n1\t") + c.written + "\t\n\n");
    }
}

TEST(MotionDataExport, ASelectedColumnWritesItsSuitableTracks) {
    MotionScratchFolder scratch;
    MotionSheet s(1);
    Column* k = s.add_column_named("K");
    s.add(new AngleSubColumn(), "A", k);
    Column* inner = s.add(new Column(), "Inner", k);
    // S lies one level down, inside Inner, yet its block is headed by K, the selected outer
    // column. The search for tracks goes into nested columns, but their names do not reach the
    // file.
    s.add(new ScaleSubColumn(), "S", inner);
    s.select({k, s.track(1)});  // and a notes track, which is skipped
    // Neither track has a key, so defaults are written. The angle's 0 has its sign changed and
    // prints as -0.000000, which an exact comparison has to expect.
    const std::string written = s.export_to(scratch.file("k.motion"));
    EXPECT_EQ(written,
              "Column: \tK\nSub Column: \tA\n1\t-0.000000\t\n\n"
              "Column: \tK\nSub Column: \tS\n1\t1.000000\t\n\n");
}

TEST(MotionDataExport, NothingSuitableSelectedKeepsAnExistingFile) {
    MotionScratchFolder scratch;
    MotionSheet s;
    const std::string path = scratch.file("old.motion");
    // The file exists beforehand and its path is queued as the answer, so an export that opened it
    // before looking for suitable tracks would lose these bytes.
    write_file(path, "keep these bytes");
    s.select({s.track(1)});  // a notes track
    s.harness.ui().queue_save_answer(KRVString(path));
    save_motion_data(s.sheet.get());
    EXPECT_EQ(s.alerts(), std::vector<std::string>{"No suitable columns are selected!"});
    EXPECT_EQ(read_file(path), "keep these bytes");
}

TEST(MotionDataExport, AFolderThatCannotBeWrittenIsReportedOnce) {
    MotionScratchFolder scratch;
    MotionSheet s;
    NumericSubColumn* xy = s.xy_track(s.add_column_named("C"));
    s.select({xy});
    // The scratch folder exists but "missing" does not, and the export must not create it.
    const std::string path = scratch.file("missing/xy.motion");
    s.harness.ui().queue_save_answer(KRVString(path));
    save_motion_data(s.sheet.get());
    ASSERT_EQ(s.alerts().size(), 1u);
    EXPECT_NE(s.alerts()[0].find(path), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(scratch.file("missing")));
    EXPECT_FALSE(s.mngr.can_undo(nullptr));
    // Counts the entries of the scratch folder: zero means that the failed export left no partial
    // or temporary file behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(scratch.path),
                            std::filesystem::directory_iterator()),
              0);
}

TEST(MotionDataImport, AnExportReadBackRestoresEveryFrameInOneStep) {
    MotionScratchFolder scratch;
    MotionSheet s;
    NumericSubColumn* xy = s.xy_track(s.add_column_named("C"));
    // This key holds other values on a frame the file also covers. The import has to overwrite it,
    // and the undo has to bring back 5.0 as well as remove the added keys.
    s.key_at(xy, 2, {5.0, 5.0});
    const std::string path = scratch.file("xy.motion");
    write_file(path, xy_file);
    s.import_from(path);

    EXPECT_TRUE(s.alerts().empty());
    EXPECT_EQ(s.harness.ui().inq_questions().front().title, KRVString("Open Motion Data"));
    EXPECT_EQ(MotionSheet::key_count(xy), 3);
    for (int frame = 1; frame <= 3; ++frame) {
        SCOPED_TRACE(frame);
        // A tolerance is used because imported values are rounded to single precision on the way
        // in.
        EXPECT_NEAR(xy->inq_value(frame).inq_element(0), 0.0, 1e-4);
        EXPECT_NEAR(xy->inq_value(frame).inq_element(1), 60.0, 1e-4);
    }
    EXPECT_EQ(s.undo_label(), KRVString("import motion data"));
    // Three frames and two elements each still make one step. The count redoes what it undid, so
    // the undo on the next line starts from the imported state.
    EXPECT_EQ(s.undo_steps(), 1);
    ASSERT_TRUE(s.mngr.undo());
    EXPECT_EQ(MotionSheet::key_count(xy), 1);
    EXPECT_DOUBLE_EQ(xy->inq_value(2).inq_element(0), 5.0);
}

TEST(MotionDataImport, TracksOfOneToFourElementsRoundTrip) {
    for (int n = 1; n <= 4; ++n) {
        SCOPED_TRACE(n);
        MotionScratchFolder scratch;
        MotionSheet s(2);
        NumericSubColumn* track = s.add(new NumericSubColumn(n), "T", s.add_column_named("K"));
        std::vector<double> values;
        for (int e = 0; e < n; ++e) {
            // The elements get different values, 1.5, 3, 4.5 and 6 for a track of four, so two
            // elements read in the wrong order would be noticed.
            values.push_back(1.5 * (e + 1));
        }
        s.key_at(track, 1, values);
        s.select({track});
        const std::string path = scratch.file("t.motion");
        s.export_to(path);

        // The same block under another name, into a track without keys.
        NumericSubColumn* empty = s.add(new NumericSubColumn(n), "U", s.add_column_named("L"));
        std::string text = read_file(path);
        ASSERT_EQ(text.rfind("Column: \tK\nSub Column: \tT\n", 0), 0u);
        // The two header lines are 11 and 15 characters long, 26 together, and are exchanged for
        // names of equal length. The data lines stay exactly as exported.
        text.replace(0, 26, "Column: \tL\nSub Column: \tU\n");
        write_file(path, text);
        s.import_from(path);
        EXPECT_TRUE(s.alerts().empty());
        // The source track had one key, but the import makes a key for each line it reads, hence
        // frames 1 and 2.
        EXPECT_EQ(MotionSheet::key_frames(empty), (std::vector<int>{1, 2}));
        for (int frame = 1; frame <= 2; ++frame) {
            for (int e = 0; e < n; ++e) {
                EXPECT_NEAR(empty->inq_value(frame).inq_element(e), values[e], 1e-4);
            }
        }
    }
}

TEST(MotionDataImport, ValuesPassThroughSinglePrecision) {
    MotionSheet s(1);
    NumericSubColumn* track = s.add(new NumericSubColumn(1), "T", s.add_column_named("K"));
    // No column line comes first and no tab stands before the name, so this also shows that both
    // may be left out.
    import_motion_text(s.sheet.get(), "Sub Column: T\n1\t5000.1\t\n");
    // The expected value repeats the roundings in their order: 5000.1 becomes the float
    // 5000.10009765625, the offset and the factor are applied in double, and the result, about
    // 0.0600586 and not 0.06, is rounded to float again. The comparison below is exact.
    const double expected = static_cast<float>((static_cast<double>(5000.1f) - 5000.0) * 0.6);
    EXPECT_EQ(track->inq_value(1).inq_element(0), expected);
}

TEST(MotionDataImport, BlocksThatCannotBeLoadedAreReportedAndTheRestImports) {
    struct Case {
        const char* name;
        std::string text;
        std::string alert;
        std::vector<int> keys_in_t;  // frames of T's keys afterwards
    };
    // Put after most of the bad blocks to show that the import picks up again at the next header.
    const std::string good = "Sub Column: \tT\n1\t5010.0\t\n2\t5010.0\t\n";
    // Once a frame does not fit, the remainder of its block is dropped too. In "frame 0" the line
    // for frame 3 is valid but comes after the bad one, so T ends with keys on 1 and 2 only. In
    // "past the end" frame 4 comes first on a sheet of 3 frames, so T gets no key at all.
    const Case cases[] = {
        {"missing",
         "Column: \tNope\n1\t5000\t\n" + good,
         "Could not find the column labelled Nope - skipping associated data.",
         {1, 2}},
        {"missing track",
         "Sub Column: \tNope\n1\t5000\t\n" + good,
         "Could not find the column labelled Nope - skipping associated data.",
         {1, 2}},
        {"two of a name",
         "Sub Column: \tTwin\n1\t5000\t\n" + good,
         "Found more than one column labelled Twin - skipping associated data.",
         {1, 2}},
        {"frame 0",
         "Sub Column: \tT\n1\t5010\t\n0\t5010\t\n3\t5010\t\n" + good,
         "The column labelled T cannot hold some of the imported data - skipping excess data.",
         {1, 2}},
        {"past the end",
         "Sub Column: \tT\n4\t5010\t\n3\t5010\t\n",
         "The column labelled T cannot hold some of the imported data - skipping excess data.",
         {}},
        {"path mode",
         "Sub Column: \tPath\n1\t5000\t5000\t\n" + good,
         "The column labelled Path is in path mode so data cannot be loaded - skipping data for "
         "this column.",
         {1, 2}},
        {"notes",
         "Sub Column: \tMemo\n1\t5000\t\n" + good,
         "The column labelled Memo is not of the correct type - skipping associated data.",
         {1, 2}},
        {"un-named, two selected",
         "Un-named Data:\n1\t5010\t\n3\t5010\t\n" + good,
         "Could not load un-named data block - select a single numeric sub column.",
         {1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MotionSheet s;
        Column* k = s.add_column_named("K");
        NumericSubColumn* t = s.add(new NumericSubColumn(1), "T", k);
        s.add(new NumericSubColumn(1), "Twin", k);
        // The second Twin lies in another column. The block names no column, so both match and
        // neither can be chosen.
        s.add(new NumericSubColumn(1), "Twin", s.add_column_named("L"));
        s.add(new PathSubColumn(), "Path", k);
        s.add(new NotesSubColumn(), "Memo", k);
        // Entry 1 of K is its Twin track, so two suitable tracks are selected and the un-named
        // block has no single target.
        s.select({t, static_cast<SubColumn*>(k->inq_sub_column_list()->inq_at(1))});
        import_motion_text(s.sheet.get(), c.text);
        EXPECT_EQ(s.alerts(), std::vector<std::string>{c.alert});
        EXPECT_EQ(MotionSheet::key_frames(t), c.keys_in_t);
        if (!c.keys_in_t.empty()) {
            EXPECT_NEAR(t->inq_value(1).inq_element(0), 6.0, 1e-4);
        }
        // At most one step and not exactly one, because a case that loads nothing may have nothing
        // to record.
        EXPECT_LE(s.undo_steps(), 1);
    }
}

TEST(MotionDataImport, UnnamedDataGoesToTheOneSelectedTrack) {
    MotionSheet s(2);
    Column* k = s.add_column_named("K");
    NumericSubColumn* t = s.add(new NumericSubColumn(1), "T", k);
    // The counterpart of the two-track case above. Frame 2 then gets (5020 - 5000) * 0.6 = 12.
    s.select({t, s.track(1)});  // the notes track is not suitable, so T is the one
    import_motion_text(s.sheet.get(), "Un-named Data:\n1\t5010\t\n2\t5020\t\n");
    EXPECT_TRUE(s.alerts().empty());
    EXPECT_NEAR(t->inq_value(2).inq_element(0), 12.0, 1e-4);
}

TEST(MotionDataImport, TextThatIsNoMotionDataChangesNothingOutsideTheTrackLength) {
    struct Case {
        const char* name;
        std::string text;
        int keys;  // keys T holds afterwards
    };
    // The length is given because the text contains a zero byte, at which a string made from the
    // literal alone would end. It counts 15 bytes of header and 14 after it.
    std::string binary("Sub Column: \tT\n\x01\x02\0\xff\xfe 1\t5000\t\n", 29);
    // A line that cannot be read ends its block: in "no value" the good line for frame 2 is not
    // loaded either. A new header starts afresh, so "then good data" gets one key. The value 1e40
    // is beyond the largest float, about 3.4e38.
    const Case cases[] = {
        {"binary", binary, 0},
        {"truncated", "Sub Column: \tT\n1", 0},
        {"no value", "Sub Column: \tT\n1\t\n2\t5000\t\n", 0},
        {"long line", "Sub Column: \tT\n1\t" + std::string(70 * 1024, '5') + "\t\n", 0},
        {"out of float range", "Sub Column: \tT\n1\t1e40\t\n", 0},
        {"frame beyond int", "Sub Column: \tT\n99999999999999999999\t5000\t\n", 0},
        {"negative frame", "Sub Column: \tT\n-1\t5000\t\n", 0},
        {"then good data", "Sub Column: \tT\n1\tx\t\nSub Column: \tT\n2\t5000\t\n", 1},
        {"empty", "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MotionSheet s;
        NumericSubColumn* t = s.add(new NumericSubColumn(1), "T", s.add_column_named("K"));
        import_motion_text(s.sheet.get(), c.text);
        // The total takes in keys wherever they lie, while the loop below checks the frames of
        // those it can find.
        EXPECT_EQ(MotionSheet::key_count(t), c.keys);
        for (int frame : MotionSheet::key_frames(t)) {
            EXPECT_TRUE(frame >= 1 && frame <= 3) << frame;
        }
        EXPECT_LE(s.undo_steps(), 1);
        EXPECT_LE(s.alerts().size(), 1u);
    }
}

TEST(MotionDataImport, ACancelledPanelOrUnreadableFileChangesNothing) {
    MotionScratchFolder scratch;
    MotionSheet s;
    NumericSubColumn* t = s.add(new NumericSubColumn(1), "T", s.add_column_named("K"));
    // An empty optional stands for a cancelled panel. The import on the line after next gets a
    // path, but to a file that does not exist. Neither one may raise an alert.
    s.harness.ui().queue_open_answer(std::nullopt);
    load_motion_data(s.sheet.get());
    s.import_from(scratch.file("absent.motion"));
    EXPECT_EQ(MotionSheet::key_count(t), 0);
    EXPECT_FALSE(s.mngr.can_undo(nullptr));
    EXPECT_TRUE(s.alerts().empty());
}

TEST(MotionDataCommands, TheFileMenuCommandsExportAndImport) {
    MotionScratchFolder scratch;
    KRVAppTestHarness harness;
    // Declared after the harness, so the application is destroyed first, while the harness still
    // exists.
    OrvaneApp app;
    ASSERT_TRUE(harness.start(app));
    app.new_scene();
    XSheetWindow* window = app.inq_current_ui_scene()->inq_xsheet_window();
    XSheet* sheet = window->inq_xsheet();
    window->add_empty_column();
    auto* column = static_cast<Column*>(sheet->inq_sub_column_list()->inq_last());
    column->set_header_text("K");
    auto* track = new AngleSubColumn();
    track->init_after_construction();
    track->set_header_text("A");
    window->add_and_display_sub_column(track,
                                       static_cast<DisplayColumn*>(column->inq_display_graphic()));
    window->inq_display_xsheet()->inq_column_selection_list()->object_selected(track);

    const std::string path = scratch.file("a.motion");
    harness.ui().queue_save_answer(KRVString(path));
    app.menu_command(726);
    std::string expected = "Column: \tK\nSub Column: \tA\n";
    // The track has no key, so each frame of the scene is expected to show the default angle with
    // its sign changed.
    for (int frame = 1; frame <= sheet->inq_scene_length(); ++frame) {
        expected += std::to_string(frame) + "\t-0.000000\t\n";
    }
    EXPECT_EQ(read_file(path), expected + "\n");

    // Written without decimals, unlike an export, and for frame 1 only. The sign is changed on the
    // way in as well, so -45 in the file is stored as 45.
    write_file(path, "Column: \tK\nSub Column: \tA\n1\t-45\t\n");
    harness.ui().queue_open_answer(std::vector<KRVString>{KRVString(path)});
    app.menu_command(725);
    EXPECT_NEAR(track->inq_value(1).inq_element(0), 45.0, 1e-4);
    app.terminated();
}
