/*
 * Checks that the sheet model survives being stored. One path builds XSheet trees or parts of
 * them, turns them into bytes through BinOStream, reads those back through KRVIStream and compares
 * the copy with what was written. Another writes older layouts field by field with LegacyWriter
 * under a claimed stream version and checks what the present readers make of them. The last cuts a
 * stream short and expects an error state. make_rich_sheet supplies the same tree to the round
 * trip and to the truncation test.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/krvlib/BinOStream.h"
#include "platform/krvlib/KRVIStream.h"
#include "platform/krvlib/KRVLinkedList.h"
#include "platform/krvlib/Vector2.h"
#include "platform/splinelib/Fairing.h"
#include "xsheet/model/BaseCellList.h"
#include "xsheet/model/BaseNumericCellData.h"
#include "xsheet/model/CellData.h"
#include "xsheet/model/KeyCell.h"
#include "xsheet/model/NormalNumericColumnPolicy.h"
#include "xsheet/model/NotesSubColumn.h"
#include "xsheet/model/Numeric1CellData.h"
#include "xsheet/model/NumericKeyCell.h"
#include "xsheet/model/NumericSubColPrefs.h"
#include "xsheet/model/NumericSubColumn.h"
#include "xsheet/model/ScribbleLine.h"
#include "xsheet/model/tests/LegacyWriter.h"
#include "xsheet/model/tests/OldNumericTrack.h"
#include "xsheet/model/tests/SheetTestSupport.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Closes the stream before taking its bytes. The check is an EXPECT because a gtest ASSERT returns
// without a value and cannot stand in a function that returns one, so the bytes come back even
// after a failed close.
Bytes write(KRVObject* obj) {
    BinOStream os;
    os.insert_with_class_hdr(obj);
    EXPECT_TRUE(os.close_stream());
    return os.inq_bytes();
}

// The object belongs to the caller and outlives the stream it came from. An error state is
// reported here but does not stop the test, so a caller that must not go on with null has to
// assert that itself.
template <typename T>
std::unique_ptr<T> read(const Bytes& bytes) {
    KRVIStream is(bytes);
    std::unique_ptr<T> obj(T::read_owned_from(is));
    EXPECT_EQ(is.inq_error_state(), 0) << is.inq_error_message();
    return obj;
}

// init_after_construction comes first because it gives the track its header cell, where the text
// set next is kept. The null position appends, so tracks stand in the order of the calls, and the
// tests rely on that order when they fetch them by index.
SubColumn* add_track(Column* col, const char* name, SubColumn* track) {
    track->init_after_construction();
    track->set_header_text(name);
    col->add_sub_column(track, nullptr);
    return track;
}

// Works only on keys of numeric tracks, since the cast yields null for other cell data. Callers
// here pass one element for each component of the track.
void set_numbers(KeyCell* k, Vector v) {
    dynamic_cast<BaseNumericCellData*>(k->inq_data())->set_value(v);
}

// A sheet with every kind of track, key setting and stored field.
std::unique_ptr<XSheet> make_rich_sheet() {
    auto sheet = std::make_unique<XSheet>(nullptr);
    sheet->set_length(48);
    auto* cam = new Column();
    cam->init_after_construction();
    cam->set_header_text("Camera");
    cam->set_bg_colour(KRVColour(0.25, 0.5, 0.75, 1.0));
    cam->set_colour_type(2);
    sheet->add_column(cam, nullptr);
    // The column and the track "Drawings" are both collapsed so that the round trip can show the
    // difference: the column keeps the state after loading and the track does not.
    cam->set_collapsed();

    // The four keys at frames 1, 5, 9 and 20 use up four labels, which is why the copy is later
    // expected to hand out label 5 next.
    SubColumn* plain = add_track(cam, "Drawings", new SubColumn());
    KeyCell* a = plain->make_key(1);
    a->inq_data()->set_string("A");
    a->set_target_interp_len(3);
    KeyCell* b = plain->make_key(5);
    b->inq_data()->set_string("B");
    b->inq_data()->set_cell_ringed(true);
    KeyCell* c = plain->make_key(9);
    c->inq_data()->set_string("C");
    // The third key is the only one here with a mode and a sample rate of its own; the round trip
    // looks for that rate both on the key and on its fairing.
    c->set_mode(interp_inbetween);
    c->set_sample_rate(2);
    plain->make_key(20);
    plain->set_collapsed();

    auto* notes = static_cast<NotesSubColumn*>(add_track(cam, "Notes", new NotesSubColumn()));
    notes->make_key(2)->inq_data()->set_string("cut here");
    notes->make_key(7);
    // The loop counter makes the two lines differ: i = 0 gives colour (0, 0.5, 0) and points (0,
    // 2), (3, 4), while i = 1 gives colour (1, 0.5, 0) and points (1, 2), (3, 5).
    for (int i = 0; i < 2; ++i) {
        auto* line = new ScribbleLine(KRVColour(i, 0.5, 0));
        line->add_point(Vector2(i, 2));
        line->add_point(Vector2(3, 4 + i));
        notes->add_scribble(line);
    }

    // A column inside a column, so that reading has to rebuild more than one level of the tree.
    auto* nested = new Column();
    nested->init_after_construction();
    nested->set_header_text("Move");
    cam->add_sub_column(nested, nullptr);
    // The numeric tracks of this column have 2, 5 and 1 components. Only this one gets limits,
    // defaults, precision and a unit.
    auto* pos =
        static_cast<NumericSubColumn*>(add_track(nested, "Position", new NumericSubColumn(2)));
    pos->set_minimum_values(Vector{-100.0, -50.0});
    pos->set_default_values(Vector{1.0, 2.0});
    pos->set_precision(3);
    pos->set_unit_type(2);
    set_numbers(pos->make_key(1), Vector{0.0, 0.0});
    set_numbers(pos->make_key(12), Vector{30.0, -20.0});
    // Has to come after the keys at 1 and 12, because it must fall between two keys that already
    // have an ease running from one to the other.
    pos->make_key(6);  // splits the ease curve of the first key
    auto* wide = static_cast<NumericSubColumn*>(add_track(nested, "Wide", new NumericSubColumn(5)));
    set_numbers(wide->make_key(3), Vector{1, 2, 3, 4, 5});
    set_numbers(wide->make_key(9), Vector{5, 4, 3, 2, 1});
    auto* one = static_cast<NumericSubColumn*>(add_track(nested, "Angle", new NumericSubColumn(1)));
    KeyCell* single = one->make_key(4);
    set_numbers(single, Vector{45.0});
    single->set_mode(interp_single_frame);

    auto* second = new Column();
    second->init_after_construction();
    second->set_header_text("Layer");
    sheet->add_column(second, nullptr);
    add_track(second, "Cels", new SubColumn())->make_key(10);
    return sheet;
}

// What each frame of each track shows, as text, to compare two sheets.
std::vector<std::string> frames_of(XSheet* sheet) {
    // Builds one line for each track: the header path, a colon, then a space and an entry for each
    // frame from 1 to the scene length. A frame without a cell gives "-", a number such as 45
    // gives "45.000000,", a ringed "B" gives "B(o)", and a cell without text leaves just the
    // space.
    std::vector<std::string> out;
    KRVLinkedList* tracks = sheet->inq_deep_sub_column_list();
    for (KRVObject* obj : *tracks) {
        auto* sub = static_cast<SubColumn*>(obj);
        std::string line = sub->inq_header_path().str() + ":";
        for (int f = 1; f <= sheet->inq_scene_length(); ++f) {
            BaseCell* cell = sub->inq_cell(f);
            line += " ";
            if (cell == nullptr) {
                line += "-";
                continue;
            }
            CellData* d = cell->inq_data();
            // Numeric data is tried first so that a numeric cell is compared by its values and not
            // by its text.
            if (auto* n = dynamic_cast<BaseNumericCellData*>(d)) {
                // Holding the value in a local keeps its elements alive for the whole loop below.
                Vector values = n->inq_value();
                for (double v : values.inq_elements()) {
                    line += std::to_string(v) + ",";
                }
            } else if (d != nullptr && d->inq_string() != nullptr) {
                line += d->inq_string()->str() + (d->inq_cell_ringed() ? "(o)" : "");
            }
        }
        out.push_back(line);
    }
    // The query builds a new list that the caller has to delete. The tracks in it still belong to
    // the sheet, which the tests go on using.
    delete tracks;
    return out;
}

TEST(SheetStreams, ASheetReadsBackEqualAndSaved) {
    std::unique_ptr<XSheet> sheet = make_rich_sheet();
    // Taken before anything is written, so a writer that altered the sheet could not hide it by
    // altering both sides of the comparison.
    std::vector<std::string> shown = frames_of(sheet.get());
    Bytes bytes = write(sheet.get());
    std::unique_ptr<XSheet> back = read<XSheet>(bytes);
    ASSERT_NE(back, nullptr);
    // Everything stored comes back: writing the copy gives the same bytes.
    EXPECT_EQ(write(back.get()), bytes);
    // Runs after the byte comparison, so that comparison covers the sheet exactly as it was read,
    // before this finishing step. False means that the load was not aborted.
    EXPECT_FALSE(back->load_finished_with_abort(nullptr));

    EXPECT_EQ(frames_of(back.get()), shown);
    EXPECT_EQ(back->inq_scene_length(), 48);
    EXPECT_FALSE(back->inq_needs_saving());
    // The loop checks links that the frame and byte comparisons do not name: track to column and
    // sheet, key to track, cell data to key, and policy to numeric track. Each has to point into
    // the copy and not be null.
    KRVLinkedList* tracks = back->inq_deep_sub_column_list();
    for (KRVObject* obj : *tracks) {
        auto* sub = static_cast<SubColumn*>(obj);
        EXPECT_FALSE(sub->inq_needs_saving()) << sub->inq_header_path().str();
        ASSERT_NE(sub->inq_column(), nullptr);
        EXPECT_EQ(sub->inq_xsheet(), back.get());
        for (KeyCell* k = sub->inq_first_key(); k != nullptr; k = k->inq_next_key()) {
            EXPECT_EQ(k->inq_sub_column(), sub);
            EXPECT_EQ(k->inq_data()->inq_cell(), k);
        }
        if (auto* numeric = dynamic_cast<NumericSubColumn*>(sub)) {
            EXPECT_EQ(numeric->inq_policy()->inq_sub_column(), numeric);
        }
    }
    delete tracks;

    auto* cam = static_cast<Column*>(back->inq_sub_column_list()->inq_at(0));
    EXPECT_EQ(*cam->inq_bg_colour(), KRVColour(0.25, 0.5, 0.75, 1.0));
    EXPECT_EQ(cam->inq_colour_type(), 2);
    // After loading, plain tracks are expanded; columns keep their state.
    EXPECT_TRUE(cam->compare_display_flags(SubColumn::DisplayCollapsed));
    auto* plain = static_cast<SubColumn*>(cam->inq_sub_column_list()->inq_at(0));
    EXPECT_FALSE(plain->compare_display_flags(SubColumn::DisplayCollapsed));
    EXPECT_EQ(plain->inq_next_key_label(), 5u);
    // Keys are chained in frame order 1, 5, 9, 20, so two steps from the first reach the key at 9
    // with sample rate 2.
    KeyCell* c = plain->inq_first_key()->inq_next_key()->inq_next_key();
    EXPECT_EQ(c->inq_sample_rate(), 2);
    ASSERT_NE(c->inq_fairing(), nullptr);
    EXPECT_EQ(c->inq_fairing()->inq_sample_rate(), 2);
    auto* notes = static_cast<NotesSubColumn*>(cam->inq_sub_column_list()->inq_at(1));
    ASSERT_EQ(notes->inq_scribbles().count(), 2);
    // The line added last stands at index 0, so this is the one made with i = 1, and its second
    // point is (3, 4 + 1).
    auto* newest = static_cast<ScribbleLine*>(notes->inq_scribbles().inq_at(0));
    EXPECT_EQ(newest->inq_colour(), KRVColour(1, 0.5, 0));
    EXPECT_EQ(*static_cast<Vector2*>(newest->inq_points().inq_at(1)), Vector2(3, 5));
    // The display form of a scribble is not there after reading; only the colour and the points
    // are.
    EXPECT_EQ(newest->inq_disp_scribble(), nullptr);
}

TEST(SheetStreams, TracksCellsAndPreferencesReadBackOnTheirOwn) {
    // A track written on its own comes back detached.
    SheetFixture s(24, new NumericSubColumn(2));
    set_numbers(s.sub->make_key(3), Vector{1.5, 2.5});
    // The duplicate belongs to no column, so it can be written without its sheet and has to be
    // freed here.
    std::unique_ptr<SubColumn> copy(s.sub->duplicate());
    std::unique_ptr<NumericSubColumn> track = read<NumericSubColumn>(write(copy.get()));
    ASSERT_NE(track, nullptr);
    EXPECT_EQ(track->inq_column(), nullptr);
    // The only key is at frame 3, so frame 10 shows that the value of the last key holds for the
    // frames after it.
    EXPECT_EQ(track->inq_value(10), (Vector{1.5, 2.5}));

    // The preferences object takes its units and precision from the track, so the track can serve
    // as the expected value for the copy.
    NumericSubColPrefs prefs(track.get());
    std::unique_ptr<NumericSubColPrefs> prefs_back = read<NumericSubColPrefs>(write(&prefs));
    EXPECT_EQ(prefs_back->inq_units(), track->inq_unit_type());
    EXPECT_EQ(prefs_back->inq_precision(), track->inq_precision());

    BaseCell cell(4, 2);
    // A cell made this way needs its data object set before text or a ring can be stored in it.
    cell.set_data(cell.create_data());
    cell.inq_data()->set_string("x");
    cell.inq_data()->set_cell_ringed(true);
    std::unique_ptr<BaseCell> cell_back = read<BaseCell>(write(&cell));
    EXPECT_EQ(cell_back->inq_number(), 4);
    EXPECT_EQ(cell_back->inq_label(), 2u);
    EXPECT_EQ(*cell_back->inq_data()->inq_string(), "x");
    EXPECT_TRUE(cell_back->inq_data()->inq_cell_ringed());
    EXPECT_EQ(cell_back->inq_data()->inq_cell(), cell_back.get());
    EXPECT_TRUE(cell.inq_needs_saving());  // only a finished save clears it
    // A cell read on its own starts out marked as changed, unlike the tracks of a sheet that has
    // been through load_finished_with_abort.
    EXPECT_TRUE(cell_back->inq_needs_saving());
}

TEST(SheetStreams, KeysThatCannotStandAreDroppedOnReading) {
    SheetFixture s(24);
    s.keys_at({2, 6, 9});
    std::unique_ptr<SubColumn> copy(s.sub->duplicate());
    BaseCellList* keys = copy->inq_key_cell_list();
    // The label is noted before the extra keys go in, as it is what tells the first key at frame 6
    // from the two added there later.
    unsigned long label6 = keys->find_cell(6)->inq_label();
    // As a damaged file may hold them: keys before frame 1, more keys on
    // frames that have one, a plain cell among the keys, a key among the
    // header cells.
    const std::vector<std::pair<int, unsigned long>> extra = {
        {0, 100}, {-3, 101}, {6, 102}, {6, 103}, {9, 104}, {24, 105}, {24, 106}};
    for (const auto& [frame, label] : extra) {
        // add_cell puts the keys straight into the list, so several can share a frame. Of the
        // extras only label 105 is expected to remain: 0 and -3 lie before frame 1, frames 6 and 9
        // already have a key, and 106 comes second at 24.
        keys->add_cell(new KeyCell(nullptr, frame, label));
    }
    keys->add_cell(new BaseCell(4, 107));
    copy->inq_misc_cell_list()->add_cell(new KeyCell(nullptr, -1, 108));

    // The read helper also expects a zero error state, so dropping such cells has to count as a
    // repair and not as a failed read.
    std::unique_ptr<SubColumn> back = read<SubColumn>(write(copy.get()));
    ASSERT_NE(back, nullptr);
    std::vector<int> frames;
    for (BaseCell* c = back->inq_key_cell_list()->inq_first_cell(); c != nullptr;
         c = c->inq_next()) {
        EXPECT_TRUE(c->is_a_key()) << c->inq_number();
        frames.push_back(c->inq_number());
    }
    // The first key of each frame stays.
    EXPECT_EQ(frames, (std::vector<int>{2, 6, 9, 24}));
    // The stored count has to agree with the four cells found by walking the chain, so dropping a
    // cell must adjust both.
    EXPECT_EQ(back->inq_key_cell_list()->inq_count(), 4);
    EXPECT_EQ(back->inq_key_cell_list()->find_cell(6)->inq_label(), label6);
    EXPECT_EQ(back->inq_key_cell_list()->find_cell(24)->inq_label(), 105u);
    for (BaseCell* c = back->inq_misc_cell_list()->inq_first_cell(); c != nullptr;
         c = c->inq_next()) {
        EXPECT_FALSE(c->is_a_key()) << c->inq_number();
    }
}

// Takes the vector by value so that callers can pass a temporary although the stream wants an
// address. No class header is written, so the reader has to know that a vector comes next.
void write_vector(KRVOStream& os, Vector v) {
    os.insert_without_class_hdr(&v);
}

// One layout under test. The loop at the end of the test claims the version, lets write fill and
// close the stream, then hands the bytes to check, which reads the object and leaves any stream
// error for the loop to report.
struct LegacyCase {
    const char* what;
    int version;
    std::function<void(KRVOStream&)> write;
    std::function<void(KRVIStream&)> check;
};

TEST(SheetStreams, OlderStreamsTakeTheirLegacyBranches) {
    // These helpers return lambdas that run only when the case table is worked through, long after
    // the helper has returned, so they capture their parameters by value. A LegacyWriter poses as
    // the class of its descriptor and calls its lambda to write the fields.
    auto cell_with_data = [](bool ringed_field) {
        return [ringed_field](KRVOStream& os) {
            KRVString text("old");
            LegacyWriter cell(BaseCell::inq_class_descriptor_s(),
                              [&](KRVOStream& o, LegacyWriter* self) {
                                  o << 1L << 6 << 0;
                                  LegacyWriter data(CellData::inq_class_descriptor_s(),
                                                    [&](KRVOStream& d, LegacyWriter*) {
                                                        d.insert_with_class_hdr(&text);
                                                        // The data refers back to the cell that contains it.
                                                        // Passing self, the writer whose fields are still
                                                        // being written, makes the same circle that a real
                                                        // cell and its data form.
                                                        d.insert_with_class_hdr(self);
                                                        if (ringed_field) {
                                                            // A value other than 0 or 1 shows that the reader
                                                            // turns a number that is not zero into a ringed
                                                            // mark.
                                                            d << 7;
                                                        }
                                                    });
                                  o.insert_with_class_hdr(&data);
                              });
            os.insert_with_class_hdr(&cell);
            ASSERT_TRUE(os.close_stream());
        };
    };
    auto check_cell = [](bool ringed) {
        return [ringed](KRVIStream& is) {
            std::unique_ptr<BaseCell> cell(BaseCell::read_owned_from(is));
            ASSERT_NE(cell, nullptr);
            EXPECT_EQ(*cell->inq_data()->inq_string(), "old");
            EXPECT_EQ(cell->inq_data()->inq_cell_ringed(), ringed);
        };
    };
    auto column = [](bool colour, bool colour_type) {
        return [colour, colour_type](KRVOStream& os) {
            KRVColour c(0, 1, 0);
            LegacyWriter col(Column::inq_class_descriptor_s(), [&](KRVOStream& o, LegacyWriter*) {
                old_tracks::write_track_part(o, 3L);
                o << 1 << 0;  // an empty owning list
                // Comes back as the next label for a track added to the column.
                o << 4L;
                if (colour) {
                    o.insert_with_class_hdr(&c);
                }
                if (colour_type) {
                    o << 6;
                }
            });
            os.insert_with_class_hdr(&col);
            ASSERT_TRUE(os.close_stream());
        };
    };
    // A colour missing from the stream has to leave a null pointer, and a missing colour type has
    // to read as -1.
    auto check_column = [](bool colour, int colour_type) {
        return [colour, colour_type](KRVIStream& is) {
            std::unique_ptr<Column> col(Column::read_owned_from(is));
            ASSERT_NE(col, nullptr);
            EXPECT_EQ(col->inq_next_sub_col_label(), 4u);
            EXPECT_EQ(col->inq_bg_colour() != nullptr, colour);
            EXPECT_EQ(col->inq_colour_type(), colour_type);
        };
    };
    // A numeric track of the layout of version v (nested once for the track
    // that versions 110 to 116 carry at their end).
    auto numeric = [](int v) {
        return [v](KRVOStream& os) {
            // Objects written must live until the stream is closed: the
            // stream knows them by address.
            std::vector<std::unique_ptr<LegacyWriter>> alive;
            // A std::function, because the lambda has to call itself for the nested track. The
            // first call passes true and the nested one false, which writes null in that place and
            // ends the recursion after two tracks.
            std::function<LegacyWriter*(bool)> make = [&](bool outer) {
                // The lambda runs when the writer is inserted and not when it is made, so outer is
                // captured by value, while alive and make still exist and go by reference. Holding
                // the writers through unique_ptr keeps their addresses fixed as the vector grows.
                alive.push_back(std::make_unique<LegacyWriter>(
                    NumericSubColumn::inq_class_descriptor_s(),
                    [&, v, outer](KRVOStream& o, LegacyWriter* self) {
                        old_tracks::write_track_part(o, 3L);
                        write_vector(o, Vector{-5.0, -6.0});
                        write_vector(o, Vector{5.0, 6.0});
                        // Read back as order, precision and unit type. The vector just before is
                        // the maximum.
                        o << 2 << 4 << 9;
                        // Versions 82 to 126 carry a ratio flag and an object after the unit. At
                        // 81 and at 127 the fields are absent and the track must report no column
                        // ratio.
                        if (v >= 82 && v <= 126) {
                            o << 1;
                            o.insert_with_class_hdr(nullptr);
                        }
                        // Before version 108 there are no defaults in the stream, and the reader
                        // has to supply zeros for both components.
                        if (v >= 108) {
                            write_vector(o, Vector{0.5, 0.25});
                        }
                        if (v >= 110) {
                            alive.push_back(std::make_unique<LegacyWriter>(
                                NormalNumericColumnPolicy::inq_class_descriptor_s(),
                                [self](KRVOStream& p, LegacyWriter*) {
                                    p.insert_with_class_hdr(self);
                                }));
                            o.insert_with_class_hdr(alive.back().get());
                        }
                        // The reader has to consume this number and the whole track after it
                        // although neither is kept; otherwise the 12345 written after the track
                        // would not be met in its place.
                        if (v >= 110 && v <= 116) {
                            o << 3;
                            o.insert_with_class_hdr(outer ? make(false) : nullptr);
                        }
                    }));
                return alive.back().get();
            };
            os.insert_with_class_hdr(make(true));
            os << 12345;  // the stream goes on after the track
            ASSERT_TRUE(os.close_stream());
        };
    };
    auto check_numeric = [](Vector blanks, bool ratio) {
        return [blanks, ratio](KRVIStream& is) {
            std::unique_ptr<NumericSubColumn> track(NumericSubColumn::read_owned_from(is));
            ASSERT_NE(track, nullptr);
            EXPECT_EQ(track->inq_order(), 2);
            EXPECT_EQ(track->inq_precision(), 4);
            EXPECT_EQ(track->inq_unit_type(), 9);
            EXPECT_EQ(track->inq_maximum_values(), (Vector{5.0, 6.0}));
            EXPECT_EQ(track->inq_default_values(), blanks);
            EXPECT_EQ(track->inq_column_ratio(), ratio);
            // Asked of versions before 110 too, where the stream holds no policy, so the reader
            // has to make a normal one and link it to the track.
            ASSERT_NE(dynamic_cast<NormalNumericColumnPolicy*>(track->inq_policy()), nullptr);
            EXPECT_EQ(track->inq_policy()->inq_sub_column(), track.get());
            int after = 0;
            is >> after;
            EXPECT_EQ(after, 12345);
        };
    };
    auto numeric_key = [](bool ratio_slot) {
        return [ratio_slot](KRVOStream& os) {
            LegacyWriter key(NumericKeyCell::inq_class_descriptor_s(),
                             [&](KRVOStream& o, LegacyWriter* self) {
                                 // The second number is the frame, which the check expects to be
                                 // 3.
                                 o << 1L << 3 << 0;
                                 LegacyWriter data(Numeric1CellData::inq_class_descriptor_s(),
                                                   [&](KRVOStream& d, LegacyWriter*) {
                                                       d.insert_with_class_hdr(nullptr);
                                                       d.insert_with_class_hdr(self);
                                                       d << 0;
                                                       d << 2.5;
                                                   });
                                 o.insert_with_class_hdr(&data);
                                 o << 0 << -1 << 0 << 1;
                                 o.insert_with_class_hdr(nullptr);
                                 // From version 125 a further object follows, null here. The
                                 // number after the key shows whether the reader took exactly as
                                 // many fields as the version has.
                                 if (ratio_slot) {
                                     o.insert_with_class_hdr(nullptr);
                                 }
                             });
            os.insert_with_class_hdr(&key);
            os << 12345;
            ASSERT_TRUE(os.close_stream());
        };
    };
    auto check_numeric_key = [](KRVIStream& is) {
        std::unique_ptr<NumericKeyCell> key(NumericKeyCell::read_owned_from(is));
        ASSERT_NE(key, nullptr);
        EXPECT_EQ(key->inq_number(), 3);
        EXPECT_EQ(key->inq_mode_actual(), interp_inbetween);
        EXPECT_EQ(dynamic_cast<BaseNumericCellData*>(key->inq_data())->inq_element(0), 2.5);
        int after = 0;
        is >> after;
        EXPECT_EQ(after, 12345);
    };

    // Many versions stand in pairs on both sides of a change: 117 and 118 for the ring, 79, 80 and
    // 81 for the column colours, 124 and 125 for the ratio object of a key, 126 and 127 for the
    // ratio fields of a track. A new layout needs a row on each side.
    const LegacyCase cases[] = {
        {"cell data before the ringed mark", 117, cell_with_data(false), check_cell(false)},
        {"cell data with the ringed mark", 118, cell_with_data(true), check_cell(true)},
        {"column before colours", 79, column(false, false), check_column(false, -1)},
        {"column with a colour only", 80, column(true, false), check_column(true, -1)},
        {"column with colour and type", 81, column(true, true), check_column(true, 6)},
        {"numeric track before ratios", 81, numeric(81), check_numeric(Vector{0.0, 0.0}, false)},
        {"numeric track before defaults", 100, numeric(100), check_numeric(Vector{0.0, 0.0}, true)},
        {"numeric track with defaults", 108, numeric(108), check_numeric(Vector{0.5, 0.25}, true)},
        {"numeric track with a dropped track", 115, numeric(115),
         check_numeric(Vector{0.5, 0.25}, true)},
        {"numeric track after the dropped track", 117, numeric(117),
         check_numeric(Vector{0.5, 0.25}, true)},
        {"numeric track with column ratios", 126, numeric(126),
         check_numeric(Vector{0.5, 0.25}, true)},
        {"numeric track of today", 127, numeric(127), check_numeric(Vector{0.5, 0.25}, false)},
        {"numeric key before ratio data", 124, numeric_key(false), check_numeric_key},
        {"numeric key with ratio data", 125, numeric_key(true), check_numeric_key},
    };
    for (const LegacyCase& c : cases) {
        SCOPED_TRACE(c.what);
        BinOStream os;
        // The version has to be claimed before the case writes anything, since it is what the
        // reader picks its branches by.
        os.claim_sys_version_for_tests(c.version);
        c.write(os);
        KRVIStream is(os.inq_bytes());
        EXPECT_EQ(is.inq_version(), c.version);
        // An ASSERT that fails inside write or check leaves only that lambda, so the loop goes on
        // and the trace names the case at fault.
        c.check(is);
        EXPECT_EQ(is.inq_error_state(), 0) << is.inq_error_message();
    }
}

TEST(SheetStreams, DamagedStreamsFailCleanly) {
    std::unique_ptr<XSheet> sheet = make_rich_sheet();
    Bytes bytes = write(sheet.get());
    // Every truncation gives an error state, never a fault.
    for (std::size_t n = 0; n < bytes.size(); n += 7) {
        Bytes cut(bytes.begin(), bytes.begin() + static_cast<long>(n));
        KRVIStream is(cut);
        // The unique_ptr also destroys whatever the reader returns, so a partly built sheet has to
        // survive its own destruction.
        std::unique_ptr<XSheet> back(XSheet::read_owned_from(is));
        EXPECT_NE(is.inq_error_state(), 0) << n;
    }
}

}  // namespace
