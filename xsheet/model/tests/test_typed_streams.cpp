// A sheet holding every typed track reads back whole.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/krvlib/BinOStream.h"
#include "platform/krvlib/KRVIStream.h"
#include "platform/krvlib/KRVLinkedList.h"
#include "platform/krvlib/Vector2.h"
#include "platform/splinelib/Bead.h"
#include "platform/splinelib/CurvePosition.h"
#include "platform/splinelib/Knot.h"
#include "platform/splinelib/SetSquidge.h"
#include "platform/splinelib/SquidgeSet.h"
#include "platform/splinelib/SquidgeTable.h"
#include "xsheet/model/AngleSubColumn.h"
#include "xsheet/model/BaseNumericCellData.h"
#include "xsheet/model/CellData.h"
#include "xsheet/model/ColourCellData.h"
#include "xsheet/model/ColourSubColumn.h"
#include "xsheet/model/FrameNumberColumn.h"
#include "xsheet/model/FrameNumberSubColumn.h"
#include "xsheet/model/MoveColumn.h"
#include "xsheet/model/NumericKeyCell.h"
#include "xsheet/model/PathKeyCell.h"
#include "xsheet/model/PathNumericColumnPolicy.h"
#include "xsheet/model/PathSubColumn.h"
#include "xsheet/model/RasterSeqCellData.h"
#include "xsheet/model/RasterSeqSubColumn.h"
#include "xsheet/model/RatioKeyCellData.h"
#include "xsheet/model/ScaleSubColumn.h"
#include "xsheet/model/TextCellSubColumn.h"
#include "xsheet/model/WidthSubColumn.h"
#include "xsheet/model/XSheet.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Writes the object with its class, so that a reader can rebuild it, and returns the finished
// bytes for comparison. The check is an EXPECT because the fatal ASSERT macros can't be used in a
// function that returns a value.
Bytes write_typed(KRVObject* obj) {
    BinOStream os;
    os.insert_with_class_hdr(obj);
    EXPECT_TRUE(os.close_stream());
    return os.inq_bytes();
}

// Initialises the track before it joins the column and returns the pointer it was given, so a
// caller can create and add a track in one expression and cast the result back to its concrete
// class.
SubColumn* add_typed_track(Column* col, const char* name, SubColumn* track) {
    track->init_after_construction();
    track->set_header_text(name);
    col->add_sub_column(track, nullptr);
    return track;
}

// Sets the first element of a key's value. Call it for keys with numeric data, since the cast
// gives null for other kinds such as text.
void set_first(KeyCell* k, double v) {
    dynamic_cast<BaseNumericCellData*>(k->inq_data())->set_element(0, v);
}

// Builds the sheet that the test writes: a frame-number column, a column with one track of each
// typed kind, and a move column with a path. Values are mostly chosen to differ from the defaults,
// so that a field lost in the stream shows up. The sheet has no scene.
std::unique_ptr<XSheet> make_typed_sheet() {
    auto sheet = std::make_unique<XSheet>(nullptr);
    sheet->set_length(24);
    auto* frames = new FrameNumberColumn();
    frames->init_after_construction();
    sheet->add_column(frames, nullptr);
    // The column brings its own track. A format other than plain frames is set so that the stream
    // has something to preserve.
    static_cast<FrameNumberSubColumn*>(frames->inq_sub_column_list()->inq_at(0))
        ->set_format(frame_format_time);

    auto* col = new Column();
    col->init_after_construction();
    col->set_header_text("Typed");
    sheet->add_column(col, frames);
    add_typed_track(col, "Text", new TextCellSubColumn())
        ->make_key(3)
        ->inq_data()
        ->set_string("cue");
    SubColumn* images = add_typed_track(col, "Images", new RasterSeqSubColumn());
    static_cast<RasterSeqCellData*>(images->make_key(1)->inq_data())
        ->set_file_name(KRVString("/shots/a.0001.tif"));
    auto* colour =
        static_cast<ColourSubColumn*>(add_typed_track(col, "Colour", new ColourSubColumn()));
    // Set explicitly, so the sheet does not depend on the user setting that a new colour track
    // reads.
    colour->set_colour_interp_mode(ColourSubColumn::interp_cmyk);
    static_cast<ColourCellData*>(colour->make_key(2)->inq_data())
        ->set_colour(KRVColour(0.2, 0.4, 0.6));
    auto* angle =
        static_cast<NumericSubColumn*>(add_typed_track(col, "Angle", new AngleSubColumn()));
    // The two keys give the angle different values over the frames. The ratio below uses this
    // track as its source, so the source has to exist first.
    set_first(angle->make_key(1), 30.0);
    set_first(angle->make_key(13), 90.0);
    auto* scale =
        static_cast<NumericSubColumn*>(add_typed_track(col, "Scale", new ScaleSubColumn()));
    set_first(scale->make_key(5), 2.0);
    auto* width = static_cast<WidthSubColumn*>(add_typed_track(col, "Size", new WidthSubColumn()));
    // Not the usual blank of 720, so a blank that was lost on reading would change the values
    // shown for this track.
    width->set_blank_value(640.0);
    auto* ratioed = static_cast<NumericKeyCell*>(width->make_key(6));
    // The key is marked as ratioed before its ratio data is used. Source and ratio are then set,
    // and update_keycell comes last because it works out the key's value from both.
    ratioed->set_is_ratioed(true);
    ratioed->inq_ratio_data()->set_source_column(angle);
    ratioed->inq_ratio_data()->set_ratio_value(Vector{3.0});
    ratioed->inq_ratio_data()->update_keycell();

    auto* move = new MoveColumn();
    move->init_after_construction();
    sheet->add_column(move, col);
    move->prime_column(0);
    PathSubColumn* path = move->inq_path_column();
    PathNumericColumnPolicy* policy = path->inq_path_policy();
    // A line with two knots, from (0, 0) to (8, 6). It is added to the policy before the loop asks
    // the policy for the label of the set.
    auto* line = new SetSquidge();
    line->add_knot(new Knot(Vector2(0, 0)));
    line->add_knot(new Knot(Vector2(8, 6)));
    policy->inq_squidges()->add(line);
    // Frame 1 is tied to parameter 0.0 and frame 20 to 1.0, both counted from the first knot, so
    // the two keys sit at opposite ends of the line.
    for (auto [frame, param] : {std::pair{1, 0.0}, std::pair{20, 1.0}}) {
        auto* bead = new Bead();
        // The order in this loop matters. The bead goes on the line and into the table, then the
        // key gets the bead's label and creates its data. The policy hears of the key once it is
        // in the track, and key_changed comes last, when key, bead and table agree.
        line->add_bead(bead, CurvePosition(line->inq_knot(0), param));
        policy->inq_squidge_table()->add_bead_knot(bead, policy->inq_squidges()->get_set_label());
        auto* k = static_cast<PathKeyCell*>(path->create_new_key());
        k->set_bead_label(bead->inq_label());
        k->set_data(k->create_data());
        path->insert_key(k, frame);
        policy->added_key(k);
        k->key_changed();
    }
    return sheet;
}

// Each track's summary and value texts over the sheet's frames.
std::vector<std::string> shown(XSheet* sheet) {
    std::vector<std::string> out;
    std::unique_ptr<KRVLinkedList> tracks(sheet->inq_deep_sub_column_list());
    for (KRVObject* obj : *tracks) {
        auto* sub = static_cast<SubColumn*>(obj);
        std::string line = sub->inq_summary().str() + "|";
        // Frames count from 1 and the last one is included.
        for (int f = 1; f <= sheet->inq_scene_length(); ++f) {
            // Numeric tracks are asked for their value at the frame, which covers inbetweens and
            // blanks as well as keys. Other tracks add the string of their cell if there is one.
            // Numbers are printed with six decimals, so smaller differences don't show.
            if (auto* numeric = dynamic_cast<NumericSubColumn*>(sub)) {
                Vector v = numeric->inq_value(f);
                for (int i = 0; i < v.inq_n_elements(); ++i) {
                    line += std::to_string(v.inq_element(i)) + ",";
                }
            } else if (BaseCell* c = sub->inq_cell(f); c != nullptr && c->inq_data() != nullptr &&
                                                       c->inq_data()->inq_string() != nullptr) {
                line += c->inq_data()->inq_string()->str() + ",";
            }
            // Added for empty frames too, so a text keeps its position: the same "cue" one frame
            // later gives another line.
            line += ";";
        }
        out.push_back(line);
    }
    return out;
}

TEST(TypedStreams, ASheetOfEveryTrackKindReadsBackEqual) {
    std::unique_ptr<XSheet> sheet = make_typed_sheet();
    // Taken before writing, so it records the sheet as it was built.
    std::vector<std::string> before = shown(sheet.get());
    Bytes bytes = write_typed(sheet.get());
    KRVIStream is(bytes);
    std::unique_ptr<XSheet> back(XSheet::read_owned_from(is));
    ASSERT_EQ(is.inq_error_state(), 0) << is.inq_error_message();
    ASSERT_NE(back, nullptr);
    // References between tracks are settled after reading, so this comes before any value is
    // compared. False means that loading was not aborted.
    EXPECT_FALSE(back->load_finished_with_abort(nullptr));
    back->convert_ratioed_columns();  // nothing to convert: no change
    // Writing the copy again must give the same bytes. That covers stored fields that shown() does
    // not print, while the next check covers values that are computed and not stored.
    EXPECT_EQ(write_typed(back.get()), bytes);
    EXPECT_EQ(shown(back.get()), before);

    // The ratio follows its source in the copy that was read.
    std::unique_ptr<KRVLinkedList> tracks(back->inq_deep_sub_column_list());
    NumericSubColumn* angle = nullptr;
    WidthSubColumn* width = nullptr;
    for (KRVObject* obj : *tracks) {
        // The first match is kept, so a later track of the same class would not replace the one
        // from the "Typed" column, which comes before the move column.
        angle = angle != nullptr ? angle : dynamic_cast<AngleSubColumn*>(obj);
        width = width != nullptr ? width : dynamic_cast<WidthSubColumn*>(obj);
    }
    ASSERT_NE(angle, nullptr);
    ASSERT_NE(width, nullptr);
    // Read before the angle changes. Frame 10 lies after the width track's single key on frame 6,
    // so its value comes from that ratioed key.
    double at_ten = width->inq_element(0, 10);
    // The last angle key is on frame 13 and goes from 90 to 120, which moves the inbetweens from
    // frame 2 on, including frame 6. The width can follow just if its ratio points at the angle
    // track of the copy; a plain stored number would stay the same.
    set_first(angle->inq_last_key(), 120.0);
    EXPECT_NE(width->inq_element(0, 10), at_ten);
}

}  // namespace
