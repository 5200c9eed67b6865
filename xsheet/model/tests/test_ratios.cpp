// Key ratios: values that follow another track, and the conversion of the
// column ratios of older scenes.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "platform/krvlib/BinOStream.h"
#include "platform/krvlib/KRVIStream.h"
#include "platform/krvlib/KRVLinkedList.h"
#include "xsheet/model/BaseNumericCellData.h"
#include "xsheet/model/InbetweenCell.h"
#include "xsheet/model/NormalNumericColumnPolicy.h"
#include "xsheet/model/Numeric1CellData.h"
#include "xsheet/model/NumericKeyCell.h"
#include "xsheet/model/NumericSubColumn.h"
#include "xsheet/model/RatioColumnData.h"
#include "xsheet/model/RatioKeyCellData.h"
#include "xsheet/model/tests/LegacyWriter.h"
#include "xsheet/model/tests/OldNumericTrack.h"
#include "xsheet/model/tests/SheetTestSupport.h"

namespace {

// A sheet whose column holds a one-element target track (the fixture's) and
// a source track after it.
struct RatioSheet : SheetFixture {
    // The base fixture is given the target track as its `sub`, and the source is then inserted
    // behind it, so the column lists the target at index 0 and the source at index 1. Both get the
    // same element count `n`, because a track with a different count is not offered as a ratio
    // source.
    explicit RatioSheet(int length = 40, int n = 1)
        : SheetFixture(length, new NumericSubColumn(n)) {
        source = new NumericSubColumn(n);
        source->init_after_construction();
        source->set_header_text("Source");
        column->add_sub_column(source, sub);
    }
    NumericSubColumn* target() const { return static_cast<NumericSubColumn*>(sub); }
    // Makes a key at `frame`, stores `v` in element 0 and then sets the mode. With the default
    // hold mode, the value stands unchanged until the next key.
    static NumericKeyCell* key(NumericSubColumn* track, int frame, double v,
                               InterpMode mode = interp_hold) {
        auto* k = static_cast<NumericKeyCell*>(track->make_key(frame));
        dynamic_cast<BaseNumericCellData*>(k->inq_data())->set_element(0, v);
        k->set_mode(mode);
        return k;
    }
    // Reads the number kept in the key itself, as opposed to `inq_element` on the track, which
    // works out the value shown at a frame.
    static double stored(KeyCell* k) {
        return dynamic_cast<BaseNumericCellData*>(k->inq_data())->inq_element(0);
    }
    // Key at 10 ratioed to the source with ratio 2 and lock value 5 at 10.
    NumericKeyCell* ratioed_key(InterpMode mode) {
        // The 0.0 is a placeholder. `update_keycell` at the end overwrites it with lock value +
        // ratio * (source at the key - source at the lock frame). Key and lock frame are both 10
        // here, so the source term cancels and 5.0 is stored.
        NumericKeyCell* k = key(target(), 10, 0.0, mode);
        // Ratioing is switched on before the ratio data is fetched. The data then starts with
        // ratio 1, the key's own value as lock value and the key's own frame as lock frame, and
        // the setters below replace these.
        k->set_is_ratioed(true);
        RatioKeyCellData* r = k->inq_ratio_data();
        r->set_source_column(source);
        r->set_ratio_value(Vector{2.0});
        r->set_lock_value(Vector{5.0});
        r->set_lock_frame(10);
        r->update_keycell();
        return k;
    }

    // The column holds the track. A test that removes it from the column has to delete it and
    // clear this pointer.
    NumericSubColumn* source = nullptr;
};

TEST(KeyRatios, AHeldRatioedKeyFollowsItsSource) {
    RatioSheet s;
    RatioSheet::key(s.source, 10, 2.0);
    NumericKeyCell* src20 = RatioSheet::key(s.source, 20, 3.0);
    NumericKeyCell* k = s.ratioed_key(interp_hold);
    ASSERT_TRUE(k->inq_is_ratioed());
    EXPECT_EQ(RatioSheet::stored(k), 5.0);
    // The source has moved from 2 at the lock frame to 3, so the target shows 5 + 2 * (3 - 2) = 7,
    // although it has no key at 20. At 15 the source still holds 2 and the target stays at 5.
    EXPECT_DOUBLE_EQ(s.target()->inq_element(0, 20), 7.0);
    EXPECT_DOUBLE_EQ(s.target()->inq_element(0, 15), 5.0);

    // A change of the source reaches the key through its watcher.
    dynamic_cast<BaseNumericCellData*>(src20->inq_data())->set_element(0, 4.0);
    // 5 + 2 * (4 - 2) = 9, with no call to `update_keycell` from here.
    EXPECT_DOUBLE_EQ(s.target()->inq_element(0, 20), 9.0);

    // The source knows who follows it; nothing is looped yet.
    std::unique_ptr<KRVLinkedList> followers(s.source->inq_keys_ratioed_to_this());
    // The caller owns the returned list, but its entries are the live keys themselves, not copies.
    ASSERT_EQ(followers->count(), 1);
    EXPECT_EQ(followers->inq_at(0), k);
    // The question has a direction. The target already depends on the source, so letting the
    // source follow the target would close a circle, while the reverse is no loop.
    EXPECT_TRUE(s.target()->inq_is_ratio_looped(s.source));
    EXPECT_FALSE(s.source->inq_is_ratio_looped(s.target()));

    // Copies carry their own copy of the ratio.
    std::unique_ptr<SubColumn> copy(s.sub->duplicate());
    auto* copied = static_cast<NumericKeyCell*>(copy->inq_first_key());
    ASSERT_TRUE(copied->inq_is_ratioed());
    EXPECT_NE(copied->inq_ratio_data(), k->inq_ratio_data());
    // The copied ratio data must point back to the copied key, or its updates would land in the
    // original. The source track is shared, not copied.
    EXPECT_EQ(copied->inq_ratio_data()->inq_keycell(), copied);
    EXPECT_EQ(copied->inq_ratio_data()->inq_source_column(), s.source);
    // The copy goes away before the source changes again. If its watcher stayed registered with
    // the source, the next line would call into a destroyed key. The original still follows: 5 + 2
    // * (3 - 2) = 7.
    copy.reset();
    dynamic_cast<BaseNumericCellData*>(src20->inq_data())->set_element(0, 3.0);
    EXPECT_DOUBLE_EQ(s.target()->inq_element(0, 20), 7.0);

    k->set_is_ratioed(false);
    EXPECT_FALSE(k->inq_is_ratioed());
    // The list is asked for again after ratioing is switched off, and the key must no longer be in
    // it.
    followers.reset(s.source->inq_keys_ratioed_to_this());
    EXPECT_EQ(followers->count(), 0);
}

TEST(KeyRatios, ADeletedSourceLeavesTheKeyWithoutOne) {
    RatioSheet s;
    RatioSheet::key(s.source, 10, 2.0);
    NumericKeyCell* k = s.ratioed_key(interp_hold);
    // `remove_sub_column` hands the track back to the caller, so the delete happens here. The
    // key's ratio data must drop its pointer when the track dies.
    delete s.column->remove_sub_column(s.source);
    s.source = nullptr;
    ASSERT_TRUE(k->inq_is_ratioed());
    EXPECT_EQ(k->inq_ratio_data()->inq_source_column(), nullptr);
    k->inq_ratio_data()->update_keycell();
    // With no source the key falls back to the blank value 0, not to its lock value of 5, and it
    // stays marked as ratioed.
    EXPECT_EQ(RatioSheet::stored(k), 0.0);
    EXPECT_EQ(s.target()->inq_element(0, 20), 0.0);
}

TEST(KeyRatios, AnInbetweenBlendsTheOffsetTowardsTheNextKey) {
    RatioSheet s;
    RatioSheet::key(s.source, 10, 2.0);
    RatioSheet::key(s.source, 20, 3.0);
    RatioSheet::key(s.source, 30, 4.0);
    NumericKeyCell* k = s.ratioed_key(interp_inbetween);
    // A key made in the ratioed key's held stretch carries the ratio on;
    // this one is made plain.
    NumericKeyCell* next = RatioSheet::key(s.target(), 30, 10.0);
    EXPECT_TRUE(next->inq_is_ratioed());
    next->set_is_ratioed(false);
    // The value is written again once the key is plain, so the blend below starts from a known 10
    // whatever the ratio had stored before.
    dynamic_cast<BaseNumericCellData*>(next->inq_data())->set_element(0, 10.0);
    auto* ib = dynamic_cast<InbetweenCell*>(s.sub->inq_cell(20));
    ASSERT_NE(ib, nullptr);
    // Frame 20 lies halfway between the keys at 10 and 30: (20 - 10) / (30 - 10) = 0.5.
    EXPECT_EQ(ib->inq_ifactor(), 0.5);
    EXPECT_EQ(ib->inq_prev_key(), k);
    // The lock value is blended towards the next key first, 5 + 0.5 * (10 - 5) = 7.5, and the
    // source's movement is added on top, 2 * (3 - 2) = 2, giving 9.5.
    EXPECT_DOUBLE_EQ(s.target()->inq_element(0, 20), 9.5);

    // A key made there continues the ratio with the value shown.
    auto* made = static_cast<NumericKeyCell*>(s.sub->make_key(20));
    ASSERT_NE(made, nullptr);
    ASSERT_TRUE(made->inq_is_ratioed());
    RatioKeyCellData* r = made->inq_ratio_data();
    // The new key is locked at its own frame, with the value shown there as lock value. The source
    // term is then zero at 20, so making the key does not make the value jump, and the ratio of 2
    // is carried over.
    EXPECT_EQ(r->inq_lock_frame(), 20);
    EXPECT_EQ(r->inq_source_column(), s.source);
    EXPECT_DOUBLE_EQ(r->inq_lock_value().inq_element(0), 9.5);
    EXPECT_DOUBLE_EQ(r->inq_ratio_value().inq_element(0), 2.0);
    EXPECT_DOUBLE_EQ(RatioSheet::stored(made), 9.5);
}

TEST(KeyRatios, ValuesAndLockFramesAreKeptInRange) {
    RatioSheet s(30);
    NumericKeyCell* k = RatioSheet::key(s.target(), 4, 1.0);
    k->set_is_ratioed(true);
    RatioKeyCellData* r = k->inq_ratio_data();
    // A freshly ratioed key takes ratio 1, its current value and its own frame as defaults.
    EXPECT_EQ(r->inq_ratio_value(), (Vector{1.0}));
    EXPECT_EQ(r->inq_lock_value(), (Vector{1.0}));
    EXPECT_EQ(r->inq_lock_frame(), 4);
    Vector big{3e10};
    r->set_ratio_value(big);
    // Values are limited to the range -1e10 to 1e10. The limit is applied to the stored copy, so
    // the caller's vector keeps its 3e10.
    EXPECT_EQ(r->inq_ratio_value(), (Vector{1e10}));
    EXPECT_EQ(big, (Vector{3e10}));
    r->set_lock_value(Vector{-5e10});
    EXPECT_EQ(r->inq_lock_value(), (Vector{-1e10}));
    // Lock frames are limited to the frames of the sheet, 1 to 30 here: 0 becomes 1 and 35 becomes
    // 30.
    r->set_lock_frame(0);
    EXPECT_EQ(r->inq_lock_frame(), 1);
    r->set_lock_frame(35);
    EXPECT_EQ(r->inq_lock_frame(), 30);

    // Without a source the key shows the blank value.
    r->update_keycell();
    EXPECT_EQ(RatioSheet::stored(k), 0.0);

    // The check is static and takes a bare type number, so it can be asked without a track.
    EXPECT_FALSE(NumericSubColumn::inq_valid_for_ratioing(8));
    EXPECT_FALSE(NumericSubColumn::inq_valid_for_ratioing(4));
    for (unsigned long type : {3ul, 11ul, 12ul, 13ul, 20ul, 21ul, 22ul}) {
        EXPECT_TRUE(NumericSubColumn::inq_valid_for_ratioing(type)) << type;
    }
}

TEST(KeyRatios, CandidateSourcesLeaveOutLoopsAndOtherShapes) {
    RatioSheet s;
    // Two elements against the target's one, so this track cannot serve as its source.
    auto* pair = new NumericSubColumn(2);
    pair->init_after_construction();
    s.column->add_sub_column(pair, s.source);
    auto* third = new NumericSubColumn(1);
    third->init_after_construction();
    s.column->add_sub_column(third, pair);
    // third already follows the target.
    NumericKeyCell* t = RatioSheet::key(third, 1, 0.0);
    t->set_is_ratioed(true);
    // With this link, ratioing the target to `third` would make each depend on the other.
    t->inq_ratio_data()->set_source_column(s.target());

    NumericKeyCell* k = RatioSheet::key(s.target(), 1, 0.0);
    k->set_is_ratioed(true);
    std::unique_ptr<KRVLinkedList> list(k->inq_ratio_data()->inq_sub_column_list());
    // Of the four tracks in the column, the target itself, the two-element track and the track
    // that already follows the target are left out.
    ASSERT_EQ(list->count(), 1);
    EXPECT_EQ(list->inq_at(0), s.source);
}

TEST(KeyRatios, RatioDataReadBackFindsItsSourceAndWatches) {
    RatioSheet s;
    RatioSheet::key(s.source, 10, 2.0);
    NumericKeyCell* src20 = RatioSheet::key(s.source, 20, 3.0);
    s.ratioed_key(interp_hold);
    (void)src20;
    BinOStream os;
    os.insert_with_class_hdr(s.sheet.get());
    ASSERT_TRUE(os.close_stream());
    KRVIStream is(os.inq_bytes());
    std::unique_ptr<XSheet> back(XSheet::read_owned_from(is));
    ASSERT_EQ(is.inq_error_state(), 0) << is.inq_error_message();
    // A false result means the load was not aborted. The links between keys and tracks are checked
    // after this step.
    EXPECT_FALSE(back->load_finished_with_abort(nullptr));
    auto* col = static_cast<Column*>(back->inq_sub_column_list()->inq_at(0));
    auto* target = static_cast<NumericSubColumn*>(col->inq_sub_column_list()->inq_at(0));
    auto* source = static_cast<NumericSubColumn*>(col->inq_sub_column_list()->inq_at(1));
    auto* k = static_cast<NumericKeyCell*>(target->inq_first_key());
    ASSERT_TRUE(k->inq_is_ratioed());
    // The reference must lead to the track inside the reloaded sheet, not to the original one,
    // which is still alive in `s`.
    EXPECT_EQ(k->inq_ratio_data()->inq_source_column(), source);
    EXPECT_EQ(k->inq_ratio_data()->inq_keycell(), k);
    EXPECT_EQ(k->inq_ratio_data()->inq_lock_frame(), 10);
    EXPECT_DOUBLE_EQ(target->inq_element(0, 20), 7.0);
    // The source's keys are at 10 and 20, so the one after the first is the key at 20. Changing it
    // to 4 must move the target from 7 to 9, which shows that the watcher works again after
    // reading.
    auto* last = static_cast<NumericKeyCell*>(source->inq_first_key()->inq_next_key());
    dynamic_cast<BaseNumericCellData*>(last->inq_data())->set_element(0, 4.0);
    EXPECT_DOUBLE_EQ(target->inq_element(0, 20), 9.0);
}

TEST(KeyRatios, OlderRatioDataTakesTheUnitTypeOfItsTrack) {
    // Before version 128 the unit type was not stored.
    for (int v : {127, 128}) {
        SCOPED_TRACE(v);
        // Both writers are kept outside the callback that creates them, so they outlive it and
        // last until the stream is closed.
        std::unique_ptr<LegacyWriter> ratio;
        std::unique_ptr<LegacyWriter> data;
        LegacyWriter key(
            NumericKeyCell::inq_class_descriptor_s(), [&](KRVOStream& o, LegacyWriter* self) {
                o << 1L << 3 << 0;
                data = std::make_unique<LegacyWriter>(Numeric1CellData::inq_class_descriptor_s(),
                                                      [self](KRVOStream& d, LegacyWriter*) {
                                                          d.insert_with_class_hdr(nullptr);
                                                          // `self` is the key being written, so the cell data
                                                          // refers back to its owner. The ratio data does the
                                                          // same further down.
                                                          d.insert_with_class_hdr(self);
                                                          d << 0 << 2.5;
                                                      });
                o.insert_with_class_hdr(data.get());
                o << 0 << -1 << 1 << 1;
                o.insert_with_class_hdr(nullptr);
                ratio = std::make_unique<LegacyWriter>(RatioKeyCellData::inq_class_descriptor_s(),
                                                       [self, v](KRVOStream& r, LegacyWriter*) {
                                                           Vector ratio_value{2.0};
                                                           Vector lock{5.0};
                                                           // The field order is fixed by the reader: ratio
                                                           // value, lock value, owning key, lock frame 3,
                                                           // source track (none here) and, from version 128 on,
                                                           // the unit type.
                                                           r.insert_without_class_hdr(&ratio_value);
                                                           r.insert_without_class_hdr(&lock);
                                                           r.insert_with_class_hdr(self);
                                                           r << 3;
                                                           r.insert_with_class_hdr(nullptr);
                                                           if (v >= 128) {
                                                               r << 4;
                                                           }
                                                       });
                o.insert_with_class_hdr(ratio.get());
            });
        BinOStream os;
        // The version is claimed before anything is written, and it must agree with the `v` used
        // in the callback, or the reader would expect a different set of fields.
        os.claim_sys_version_for_tests(v);
        os.insert_with_class_hdr(&key);
        // A marker behind the key. If the reader took one field too many or too few, for instance
        // the unit type in version 127, this number would not come back intact.
        os << 12345;
        ASSERT_TRUE(os.close_stream());
        KRVIStream is(os.inq_bytes());
        std::unique_ptr<NumericKeyCell> back(NumericKeyCell::read_owned_from(is));
        int after = 0;
        is >> after;
        EXPECT_EQ(after, 12345);
        ASSERT_EQ(is.inq_error_state(), 0) << is.inq_error_message();
        ASSERT_NE(back, nullptr);
        ASSERT_TRUE(back->inq_is_ratioed());
        EXPECT_EQ(back->inq_ratio_data()->inq_keycell(), back.get());
        EXPECT_EQ(back->inq_ratio_data()->inq_lock_frame(), 3);
        EXPECT_EQ(back->inq_ratio_data()->inq_ratio_value(), (Vector{2.0}));

        SheetFixture s(20, new NumericSubColumn(1));
        // The track's type 9 differs from the 4 in the stream, so the final check can tell which
        // of the two the ratio data took.
        static_cast<NumericSubColumn*>(s.sub)->set_unit_type(9);
        NumericKeyCell* k = back.release();
        // The key goes into the track before `load_finished_with_abort`, because a key read from
        // version 127 gets its unit type from the track it sits in.
        ASSERT_TRUE(s.sub->insert_key(k, 3));
        EXPECT_FALSE(k->load_finished_with_abort());
        EXPECT_EQ(k->inq_ratio_data()->inq_unit_type(), v >= 128 ? 4 : 9);
    }
}

using old_tracks::old_numeric;

TEST(ColumnRatios, AnOlderColumnRatioBecomesOneRatioedKey) {
    // Version 126 names the source track by reference.
    BinOStream os;
    ASSERT_TRUE(old_tracks::write_ratioed_pair_v126(os, 1.0, 2.0));

    KRVIStream is(os.inq_bytes());
    // The tracks are read in the order they were written, source first. The target's reference to
    // it resolves to this same object.
    std::unique_ptr<NumericSubColumn> source(NumericSubColumn::read_owned_from(is));
    std::unique_ptr<NumericSubColumn> target(NumericSubColumn::read_owned_from(is));
    ASSERT_EQ(is.inq_error_state(), 0) << is.inq_error_message();
    ASSERT_TRUE(target->inq_column_ratio());
    ASSERT_NE(target->inq_column_ratio_data(), nullptr);
    EXPECT_EQ(target->inq_column_ratio_data()->inq_other_sub_column(), source.get());
    EXPECT_EQ(target->inq_column_ratio_data()->inq_own_sub_column(), target.get());

    SheetFixture s(30);
    // The column takes over the track, so the smart pointer is released right after the insertion
    // to avoid a second delete.
    s.column->add_sub_column(source.get(), s.sub);
    NumericSubColumn* src = source.release();
    s.column->add_sub_column(target.get(), src);
    NumericSubColumn* tgt = target.release();
    RatioSheet::key(src, 1, 3.0, interp_inbetween);
    RatioSheet::key(src, 21, 13.0);
    RatioSheet::key(tgt, 5, 100.0);  // keys of a ratioed column are replaced

    // Until converted, the column ratio answers for any frame.
    RatioColumnData* column_ratio = tgt->inq_column_ratio_data();
    // The column ratio is ratio * source + constant. At frame 11 the source is halfway from 3 to
    // 13, so 2 * 8 + 1 = 17.
    EXPECT_DOUBLE_EQ(column_ratio->calc_element(0, 11), 2.0 * src->inq_element(0, 11) + 1.0);
    RecordingWatcher watcher(tgt, 77, nullptr);
    tgt->add_watcher(&watcher);
    column_ratio->set_add_constant(1.0);
    // The constant was already 1.0, yet watchers still get one notice, covering the whole sheet
    // from frame 1 to 30.
    EXPECT_EQ(watcher.calls, (std::vector<std::pair<int, int>>{{1, 30}}));
    // The watcher is a local object and must be unregistered before it goes out of scope.
    tgt->remove_watcher(&watcher);

    s.sheet->convert_ratioed_columns();
    EXPECT_FALSE(tgt->inq_column_ratio());
    EXPECT_EQ(tgt->inq_column_ratio_data(), nullptr);
    KeyCell* only = tgt->inq_first_key();
    ASSERT_NE(only, nullptr);
    // The earlier key at 5 is gone, and a single key at frame 1 now covers the whole length.
    EXPECT_EQ(only->inq_number(), 1);
    EXPECT_EQ(only->inq_next_key(), nullptr);
    auto* k = static_cast<NumericKeyCell*>(only);
    ASSERT_TRUE(k->inq_is_ratioed());
    EXPECT_EQ(k->inq_ratio_data()->inq_ratio_value(), (Vector{2.0}));
    EXPECT_EQ(k->inq_ratio_data()->inq_source_column(), src);
    for (int f : {1, 2, 11, 21, 30}) {
        // The converted key must show the same values as the column ratio did: 7 at frame 1, 17 at
        // 11, and 27 from 21 on, where the source holds 13.
        EXPECT_DOUBLE_EQ(tgt->inq_element(0, f), 2.0 * src->inq_element(0, f) + 1.0) << f;
    }
    // Converting twice changes nothing.
    s.sheet->convert_ratioed_columns();
    // Comparing pointers shows that the second call leaves the key in place and does not build a
    // new one.
    EXPECT_EQ(tgt->inq_first_key(), only);
}

TEST(ColumnRatios, ASourceNamedByLabelsIsFoundInTheSheet) {
    // Before version 119 the source was named by column and track labels.
    SheetFixture s(30);
    auto* src = new NumericSubColumn(1);
    src->init_after_construction();
    s.column->add_sub_column(src, s.sub);
    RatioSheet::key(src, 1, 4.0);
    // The labels are taken from the live sheet, so the numbers written into the stream match a
    // column and a track that can be found there.
    const long column_label = static_cast<long>(s.column->inq_label());
    const long source_label = static_cast<long>(src->inq_label());

    BinOStream os;
    os.claim_sys_version_for_tests(118);
    std::unique_ptr<LegacyWriter> ratio_data;
    std::unique_ptr<LegacyWriter> target_w =
        old_numeric(9, 1, [&](KRVOStream& o, LegacyWriter* self) {
            ratio_data = std::make_unique<LegacyWriter>(
                RatioColumnData::inq_class_descriptor_s(), [&, self](KRVOStream& d, LegacyWriter*) {
                    // The constant 0.5 comes first, then the ratio 3.0, then the column and track
                    // labels in place of a track reference.
                    d << 0.5 << 3.0 << column_label << source_label;
                    d.insert_with_class_hdr(self);
                });
            o.insert_with_class_hdr(ratio_data.get());
        });
    os.insert_with_class_hdr(target_w.get());
    ASSERT_TRUE(os.close_stream());
    KRVIStream is(os.inq_bytes());
    std::unique_ptr<NumericSubColumn> target(NumericSubColumn::read_owned_from(is));
    ASSERT_EQ(is.inq_error_state(), 0) << is.inq_error_message();
    ASSERT_NE(target->inq_column_ratio_data(), nullptr);
    EXPECT_EQ(target->inq_column_ratio_data()->inq_column_label(), column_label);
    // The track is read on its own, outside any sheet, so the labels are just kept and the source
    // pointer stays null.
    EXPECT_EQ(target->inq_column_ratio_data()->inq_other_sub_column(), nullptr);

    // The target has to be in the sheet before the conversion, which uses the stored labels to
    // find the source.
    s.column->add_sub_column(target.get(), src);
    NumericSubColumn* tgt = target.release();
    s.sheet->convert_ratioed_columns();
    auto* k = static_cast<NumericKeyCell*>(tgt->inq_first_key());
    ASSERT_NE(k, nullptr);
    ASSERT_TRUE(k->inq_is_ratioed());
    EXPECT_EQ(k->inq_ratio_data()->inq_source_column(), src);
    // The source holds 4 from frame 1 on, so frame 12 shows 3 * 4 + 0.5 = 12.5.
    EXPECT_DOUBLE_EQ(tgt->inq_element(0, 12), 3.0 * 4.0 + 0.5);
}

}  // namespace
