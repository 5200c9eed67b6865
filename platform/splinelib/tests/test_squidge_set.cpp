// Squidge sets: labels, the table that finds segments, knots and beads, the
// cargo notifications and copies.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/splinelib/Bead.h"
#include "platform/splinelib/BeadCargo.h"
#include "platform/splinelib/Knot.h"
#include "platform/splinelib/SetCargo.h"
#include "platform/splinelib/SetSquidge.h"
#include "platform/splinelib/SquidgeCargo.h"
#include "platform/splinelib/SquidgeSet.h"
#include "platform/splinelib/SquidgeTable.h"
#include "platform/splinelib/tests/CurveFixtures.h"

namespace {

using Log = std::vector<std::string>;

std::string label_of(const SetSquidge* s) {
    return std::to_string(s->inq_label());
}

std::string label_of(const Bead* b) {
    return std::to_string(b->inq_label());
}

class RecordingSetCargo : public SetCargo {
  public:
    // The log is borrowed and must outlive the cargo. Several cargos may share one log, which lets
    // a test compare the order in which they were told.
    explicit RecordingSetCargo(Log* log, std::string name = "set") : m_log(log), m_name(name) {}
    void segment_added(SetSquidge* s) override { note("segment added " + label_of(s)); }
    void segment_removed(SetSquidge* s) override { note("segment removed " + label_of(s)); }
    void edit_started(const char* label) override {
        note(std::string("edit started ") + (label ? label : "(none)"));
    }
    void edit_finished(const char* label) override {
        note(std::string("edit finished ") + (label ? label : "(none)"));
    }
    void marker_added(Bead* b) override { note("marker added " + label_of(b)); }
    void marker_being_removed(Bead* b) override {
        // The bead is still on its segment while the cargo hears of it.
        note("marker being removed " + label_of(b) + (b->inq_squidge() ? " (on curve)" : ""));
    }
    SetCargo* replicate(SquidgeSet* copy) override {
        // The replica stays owned by the cargo that made it, and the copied set only gets a
        // pointer. The replicating cargo must therefore outlive any use of the replica.
        replicas.push_back(std::make_unique<RecordingSetCargo>(m_log, m_name + " copy"));
        (void)copy;
        return replicas.back().get();
    }

    std::vector<std::unique_ptr<RecordingSetCargo>> replicas;

  private:
    void note(const std::string& s) { m_log->push_back(m_name + ": " + s); }
    Log* m_log;
    std::string m_name;
};

class RecordingSquidgeCargo : public SquidgeCargo {
  public:
    explicit RecordingSquidgeCargo(Log* log) : m_log(log) {}
    void segment_changed(SetSquidge* s) override { m_log->push_back("changed " + label_of(s)); }
    void segment_removed(SetSquidge* s) override { m_log->push_back("removed " + label_of(s)); }
    void segment_selected(SetSquidge* s) override { m_log->push_back("selected " + label_of(s)); }
    void segment_unselected(SetSquidge* s) override {
        m_log->push_back("unselected " + label_of(s));
    }

  private:
    Log* m_log;
};

class RecordingBeadCargo : public BeadCargo {
  public:
    explicit RecordingBeadCargo(Log* log) : m_log(log) {}
    void bead_changed(Bead* b) override { m_log->push_back("bead changed " + label_of(b)); }

  private:
    Log* m_log;
};

// A segment of three straight knots with one bead, none of them labelled.
SetSquidge* make_segment() {
    auto* s = new SetSquidge();
    s->add_knot(new Knot(Vector2(0, 0)));
    s->add_knot(new Knot(Vector2(1, 0)));
    s->add_knot(new Knot(Vector2(1, 1)));
    // The bead lands at (0.5, 0), the point that the table test looks for. The caller owns the
    // segment until a set accepts it.
    s->add_bead(new Bead(), CurvePosition(s->inq_first_knot(), 0.5));
    return s;
}

// The labels come segment by segment: the segment's own, then its knots, then its beads. This
// fixed order lets two sets be compared list against list.
std::vector<unsigned long> labels_in(const SquidgeSet& set) {
    std::vector<unsigned long> labels;
    for (int i = 0; i < set.inq_number_of_squidges(); ++i) {
        const SetSquidge* s = set.inq_squidge(i);
        labels.push_back(s->inq_label());
        for (int k = 0; k < s->inq_number_of_knots(); ++k) {
            labels.push_back(s->inq_knot(k)->inq_label());
        }
        for (int b = 0; b < s->inq_number_of_beads(); ++b) {
            labels.push_back(s->inq_bead(b)->inq_label());
        }
    }
    return labels;
}

}  // namespace

TEST(SquidgeSetLabels, EverythingInASetGetsItsOwnLabel) {
    SquidgeSet set;
    set.add(make_segment());
    set.add(make_segment());
    SetSquidge* third = make_segment();
    // The label has to be set before the segment joins, because add gives labels to whatever has
    // none.
    third->set_label(40);  // a labelled segment keeps its label
    set.add(third);
    // The knot goes in through the segment, not the set, so the segment has to fetch a label from
    // the set it belongs to. The same holds for the bead below.
    set.inq_squidge(0)->add_knot(new Knot(Vector2(5, 5)));  // joins after the set was made
    set.inq_squidge(1)->add_bead(new Bead(),
                                 CurvePosition(set.inq_squidge(1)->inq_first_knot(), 0));

    // Three segments with five labels each, plus the late knot and the late bead, make 17 labels
    // that must all differ.
    std::vector<unsigned long> labels = labels_in(set);
    std::set<unsigned long> unique(labels.begin(), labels.end());
    EXPECT_EQ(unique.size(), labels.size());
    // 0 stands for no label, so none may be left among the members.
    EXPECT_EQ(unique.count(0), 0u);
    EXPECT_EQ(third->inq_label(), 40u);
    // Labels after one seen are never given again.
    EXPECT_GT(set.inq_squidge(0)->inq_last_knot()->inq_label(), 40u);
    EXPECT_GT(set.new_label(), set.inq_squidge(0)->inq_last_knot()->inq_label());

    SquidgeSet other;
    // Set labels differ between sets, which lets one table hold members of several. They are not
    // 0, because a table without a set reports 0.
    EXPECT_NE(other.get_set_label(), set.get_set_label());
    EXPECT_NE(other.get_set_label(), 0u);
}

TEST(SquidgeSetLabels, ASegmentBelongsToOneSetAtATime) {
    SquidgeSet a;
    SquidgeSet b;
    SetSquidge* s = make_segment();
    EXPECT_TRUE(a.add(s));
    EXPECT_EQ(s->inq_set(), &a);
    // A refused add changes nothing: the segment stays with the first set, and b may not remove it
    // either.
    EXPECT_FALSE(b.add(s));
    EXPECT_FALSE(a.add(s));
    EXPECT_FALSE(a.add(nullptr));
    EXPECT_FALSE(b.remove_squidge(s));
    // Removing does not delete the segment. It goes back to the caller with no set, and so another
    // set can accept it.
    EXPECT_TRUE(a.remove_squidge(s));
    EXPECT_EQ(s->inq_set(), nullptr);
    EXPECT_EQ(a.inq_number_of_squidges(), 0);
    EXPECT_TRUE(b.add(s));
    EXPECT_EQ(b.inq_squidge(0), s);
    EXPECT_EQ(b.inq_squidge(1), nullptr);
}

TEST(SquidgeTableLookups, BeadsKnotsAndSegmentsAreFoundByLabelAndSet) {
    SquidgeSet set;
    set.add(make_segment());
    set.add(make_segment());
    SquidgeTable table;
    EXPECT_EQ(table.inq_set_label(), 0u);
    // The first set to enter an empty table gives the table its set label.
    set.add_to_table(&table);
    EXPECT_EQ(table.inq_set_label(), set.get_set_label());

    const unsigned long set_label = set.get_set_label();
    for (int i = 0; i < 2; ++i) {
        SetSquidge* s = set.inq_squidge(i);
        EXPECT_EQ(table.lookup_squidge(s->inq_label(), set_label), s);
        Bead* bead = s->inq_bead(0);
        // Beads and knots share one lookup, so a bead and a knot of the same set must never have
        // the same label.
        EXPECT_EQ(table.lookup_bead_knot(bead->inq_label(), set_label), bead);
        Knot* knot = s->inq_knot(2);
        EXPECT_EQ(table.lookup_bead_knot(knot->inq_label(), set_label), knot);
        // What a path key's value is: its bead's point.
        EXPECT_EQ(table.lookup_bead_knot(bead->inq_label(), set_label)->calc_position(),
                  Vector2(0.5, 0));
    }
    EXPECT_EQ(table.lookup_bead_knot(9999, set_label), nullptr);
    // The bead's label is in the table, but the set label is wrong. Both have to match.
    EXPECT_EQ(table.lookup_bead_knot(set.inq_squidge(0)->inq_bead(0)->inq_label(), set_label + 1),
              nullptr);
    EXPECT_EQ(table.lookup_squidge(0, set_label), nullptr);

    // Taking one segment out leaves the other.
    SetSquidge* gone = set.inq_squidge(0);
    // This takes the segment, with its bead, out of the table but not out of the set. That is why
    // it still has its labels and the other segment is still at index 1.
    gone->remove_from_table(&table, set_label, true);
    EXPECT_EQ(table.lookup_squidge(gone->inq_label(), set_label), nullptr);
    EXPECT_EQ(table.lookup_bead_knot(gone->inq_bead(0)->inq_label(), set_label), nullptr);
    EXPECT_NE(table.lookup_squidge(set.inq_squidge(1)->inq_label(), set_label), nullptr);

    // One segment has already left the table, and taking out the whole set has to cope with that.
    // With the set gone, the table's set label returns to 0.
    set.remove_from_table(&table);
    EXPECT_EQ(table.inq_set_label(), 0u);
    EXPECT_EQ(table.lookup_squidge(set.inq_squidge(1)->inq_label(), set_label), nullptr);
}

TEST(SquidgeTableLookups, AWorkingCopySharesTheTableUnderItsOwnSetLabel) {
    // The drawing window edits a copy of a path whose segments keep their
    // labels; both live in the path's table.
    SquidgeSet real;
    real.add(make_segment());
    SquidgeTable table;
    real.add_to_table(&table);

    SquidgeSet copy;
    for (int i = 0; i < real.inq_number_of_squidges(); ++i) {
        // The duplicate keeps its labels and belongs to no set yet, so add accepts it and takes
        // the labels over as they are.
        copy.add(real.inq_squidge(i)->duplicate_make_base());
    }
    copy.add_to_table(&table);
    // A second set does not change the table's own label, which stays that of the set that came
    // first.
    EXPECT_EQ(table.inq_set_label(), real.get_set_label());

    SetSquidge* original = real.inq_squidge(0);
    SetSquidge* twin = copy.inq_squidge(0);
    // The table now holds the same label twice, and just the set label tells the original from the
    // twin.
    EXPECT_EQ(twin->inq_label(), original->inq_label());
    EXPECT_EQ(table.lookup_squidge(original->inq_label(), real.get_set_label()), original);
    EXPECT_EQ(table.lookup_squidge(original->inq_label(), copy.get_set_label()), twin);
    unsigned long bead = original->inq_bead(0)->inq_label();
    EXPECT_EQ(table.lookup_bead_knot(bead, copy.get_set_label()), twin->inq_bead(0));

    // A segment drawn in the copy gets a label no segment of the path has.
    SetSquidge* drawn = make_segment();
    // The new segment has no label, so the copy gives it one. The copy has already seen the labels
    // it took over from the path, and its counter is past them.
    copy.add(drawn);
    std::vector<unsigned long> used = labels_in(real);
    EXPECT_EQ(std::count(used.begin(), used.end(), drawn->inq_label()), 0);

    // Swapping the path's segment for an edited copy, as an undoable path
    // change does: out of table and set, the new one in.
    SetSquidge* edited = twin->duplicate_make_base();
    const unsigned long set_label = real.get_set_label();
    SetSquidge* current = table.lookup_squidge(edited->inq_label(), set_label);
    ASSERT_EQ(current, original);
    // The segment has to leave the table and the set before it is deleted below; otherwise either
    // would keep a pointer to freed memory.
    current->remove_from_table(&table, set_label, true);
    ASSERT_TRUE(real.remove_squidge(current));
    // The set label is passed in explicitly, as the segment enters the table before it joins the
    // set.
    edited->add_to_table(&table, set_label);
    ASSERT_TRUE(real.add(edited));
    EXPECT_EQ(table.lookup_bead_knot(bead, set_label), edited->inq_bead(0));
    delete current;
    // Taking the copy out may drop the entries under its own set label alone. The path's bead has
    // the same label and must still be found.
    copy.remove_from_table(&table);
    EXPECT_EQ(table.lookup_bead_knot(bead, set_label), edited->inq_bead(0));
    EXPECT_EQ(table.lookup_bead_knot(bead, copy.get_set_label()), nullptr);
}

TEST(SquidgeCargos, SetCargosHearOfSegmentsMarkersAndEdits) {
    Log log;
    SquidgeSet set;
    RecordingSetCargo cargo(&log);
    set.add_cargo(&cargo);
    set.add_cargo(&cargo);  // once only
    EXPECT_EQ(set.inq_number_of_cargos(), 1);
    EXPECT_EQ(cargo.inq_set(), &set);

    SetSquidge* s = make_segment();
    // Labels given before the segment joins are kept, so the log lines can be written out in
    // advance.
    s->set_label(5);
    s->inq_bead(0)->set_label(6);
    set.edit_started("Path Change Event");
    // The bead labelled 6 is already on the segment, and the set announces the segment alone.
    // Markers are announced when they come or go while the segment is in the set.
    set.add(s);
    auto* bead = new Bead(9);
    s->add_bead(bead, CurvePosition(s->inq_knot(1), 0.25));
    s->remove_bead(bead);
    delete bead;
    set.edit_finished(nullptr);
    const Log want = {
        "set: edit started Path Change Event",
        "set: segment added 5",
        "set: marker added 9",
        "set: marker being removed 9 (on curve)",
        "set: edit finished (none)",
    };
    EXPECT_EQ(log, want);

    // A bare curve outside any set tells nobody.
    log.clear();
    // The segment belongs to the caller again, so the bead added next has no set to report to, and
    // the delete below is needed.
    set.remove_squidge(s);
    s->add_bead(new Bead(11), CurvePosition(s->inq_knot(0), 0));
    EXPECT_EQ(log, Log{"set: segment removed 5"});
    delete s;

    set.remove_cargo(&cargo);
    EXPECT_EQ(cargo.inq_set(), nullptr);
    set.edit_started("x");
    // The log still holds just the one removal line, so the detached cargo did not hear of the
    // edit.
    EXPECT_EQ(log.size(), 1u);
}

TEST(SquidgeCargos, SegmentAndBeadCargosHearOfTheirOwnChanges) {
    Log log;
    SquidgeSet set;
    RecordingSetCargo set_cargo(&log);
    set.add_cargo(&set_cargo);
    SetSquidge* s = make_segment();
    set.add(s);
    // Setting the label after joining replaces the one the set gave, so the expected log can use
    // fixed numbers.
    s->set_label(3);
    Bead* bead = s->inq_bead(0);
    bead->set_label(4);
    RecordingSquidgeCargo segment_cargo(&log);
    RecordingBeadCargo bead_cargo(&log);
    s->set_cargo(&segment_cargo);
    bead->set_cargo(&bead_cargo);
    // This drops what joining the set logged, under a label that was not fixed in advance.
    log.clear();

    // Moving a bead tells nobody; announcing the move tells the bead's
    // cargo, then the segment's.
    ASSERT_TRUE(s->move_bead_to(bead, CurvePosition(s->inq_knot(1), 0.5)));
    EXPECT_TRUE(log.empty());
    bead->announce_change();
    s->set_selected(true);
    s->set_selected(true);  // no change, nothing said
    s->set_selected(false);
    // The segment's own cargo hears of the removal before the set's cargo does.
    set.remove_squidge(s);
    const Log want = {
        "bead changed 4", "changed 3", "selected 3",
        "unselected 3",   "removed 3", "set: segment removed 3",
    };
    EXPECT_EQ(log, want);
    delete s;
    // Deleting the segment took its cargo and its bead's cargo off.
    EXPECT_EQ(segment_cargo.inq_squidge(), nullptr);
    EXPECT_EQ(bead_cargo.inq_bead(), nullptr);
}

TEST(SquidgeCargos, DeletedCargosAreNeverToldAgain) {
    Log log;
    SquidgeSet set;
    SetSquidge* s = make_segment();
    set.add(s);
    {
        RecordingSetCargo gone(&log);
        RecordingSquidgeCargo gone_segment(&log);
        RecordingBeadCargo gone_bead(&log);
        set.add_cargo(&gone);
        s->set_cargo(&gone_segment);
        // The cargos are destroyed at the end of this block, while the set, the segment and the
        // bead live on. Their destructors have to take them off, or the calls below would reach
        // dead objects.
        s->inq_bead(0)->set_cargo(&gone_bead);
    }
    EXPECT_EQ(set.inq_number_of_cargos(), 0);
    EXPECT_EQ(s->inq_cargo(), nullptr);
    EXPECT_EQ(s->inq_bead(0)->inq_cargo(), nullptr);
    s->inq_bead(0)->announce_change();
    set.edit_finished("edit");
    set.remove_squidge(s);
    EXPECT_TRUE(log.empty());
    delete s;

    // A cargo moved to another segment leaves the first one.
    RecordingSquidgeCargo moving(&log);
    SetSquidge a;
    SetSquidge b;
    a.set_cargo(&moving);
    // A cargo serves one segment at a time. Giving it to b must clear a's pointer too, or a would
    // go on telling a cargo that no longer knows it.
    b.set_cargo(&moving);
    EXPECT_EQ(a.inq_cargo(), nullptr);
    EXPECT_EQ(moving.inq_squidge(), &b);

    // A set deleted first leaves its cargos detached, not dangling.
    RecordingSetCargo survivor(&log);
    {
        SquidgeSet brief;
        brief.add_cargo(&survivor);
    }
    // The cargo outlives its set, so its link must be cleared; its own destructor would otherwise
    // reach for a set that is gone.
    EXPECT_EQ(survivor.inq_set(), nullptr);
}

TEST(SquidgeCargos, AHandlerMayRemoveCargosWhileBeingTold) {
    // The second cargo takes the first off while the set tells them both.
    Log log;
    SquidgeSet set;
    RecordingSetCargo first(&log, "first");
    struct Remover : public SetCargo {
        SetCargo* victim = nullptr;
        // The removal happens inside the set's own round of telling, so the list changes while the
        // set walks through it.
        void edit_started(const char*) override { inq_set()->remove_cargo(victim); }
    } remover;
    RecordingSetCargo third(&log, "third");
    // The victim comes after the remover in the order of adding. It is gone before its turn, so it
    // must hear nothing, and the log holds the first cargo's line alone.
    remover.victim = &third;
    set.add_cargo(&first);
    set.add_cargo(&remover);
    set.add_cargo(&third);
    set.edit_started("go");
    EXPECT_EQ(log, Log{"first: edit started go"});
}

TEST(SquidgeSetCopies, BaseCopiesKeepShapeAndLabelsButNoCargo) {
    Log log;
    SquidgeSet set;
    set.add(make_segment());
    // Closed and hidden are part of what a base copy keeps; the cargo and the selection set below
    // are what it drops. Each is changed here so that a copy with mere defaults would show.
    set.inq_squidge(0)->set_closed(true);
    set.inq_squidge(0)->set_visible(false);
    RecordingSquidgeCargo cargo(&log);
    set.inq_squidge(0)->set_cargo(&cargo);
    set.inq_squidge(0)->set_selected(true);

    std::unique_ptr<SquidgeSet> copy(set.duplicate_make_base());
    EXPECT_NE(copy->get_set_label(), set.get_set_label());
    // The lists are compared in order, so this also shows that segments, knots and beads stand in
    // the same places in the copy.
    EXPECT_EQ(labels_in(*copy), labels_in(set));
    SetSquidge* twin = copy->inq_squidge(0);
    EXPECT_EQ(twin->inq_cargo(), nullptr);
    EXPECT_FALSE(twin->inq_selected());
    EXPECT_FALSE(twin->inq_visible());
    EXPECT_TRUE(twin->inq_closed());
    EXPECT_DOUBLE_EQ(twin->calc_length(), set.inq_squidge(0)->calc_length());
    EXPECT_EQ(twin->inq_bead(0)->calc_position(), set.inq_squidge(0)->inq_bead(0)->calc_position());
    // Labels handed out later do not repeat the original's.
    EXPECT_EQ(copy->new_label(), set.new_label());

    // The copy is independent.
    twin->inq_knot(1)->set_position(Vector2(7, 7));
    EXPECT_EQ(set.inq_squidge(0)->inq_knot(1)->inq_position(), Vector2(1, 0));

    copy->set_all_visible(true);
    EXPECT_TRUE(twin->inq_visible());
    EXPECT_FALSE(set.inq_squidge(0)->inq_visible());
}

TEST(SquidgeSetCopies, FullCopiesCarryReplicatedCargos) {
    Log log;
    SquidgeSet set;
    set.add(make_segment());
    RecordingSetCargo cargo(&log);
    set.add_cargo(&cargo);
    // The copy is declared after the cargo and so is destroyed first, before the replica that the
    // cargo owns and the copy points to.
    std::unique_ptr<SquidgeSet> copy(set.duplicate());
    // This is an ASSERT because the rest of the test needs the replica to exist.
    ASSERT_EQ(cargo.replicas.size(), 1u);
    EXPECT_EQ(copy->inq_number_of_cargos(), 1);
    // Clearing the log leaves out anything that was logged while the copy was being made.
    log.clear();
    copy->edit_started("copy edit");
    // A single line with the replica's name shows that the original's cargo was not told of an
    // edit to the copy.
    EXPECT_EQ(log, Log{"set copy: edit started copy edit"});
    // Cargos that do not replicate leave the copy without one.
    EXPECT_EQ(copy->inq_squidge(0)->inq_cargo(), nullptr);
}
