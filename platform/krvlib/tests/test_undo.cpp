// Undo history: events, steps, labels, history length, redo side, recorders
// and what they tell views about changes.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/krvlib/ChangeEvt.h"
#include "platform/krvlib/ChangeMngr.h"
#include "platform/krvlib/ChangeRecorder.h"
#include "platform/krvlib/ChangeUnion.h"
#include "platform/krvlib/KRVScriptedUIServices.h"
#include "platform/krvlib/KRVString.h"
#include "platform/krvlib/KRVUIServices.h"
#include "platform/krvlib/Timestamp.h"

namespace {

// An area on a line, [lo, hi]; empty when lo > hi.
class TSpanUnion : public ChangeUnion {
  public:
    TSpanUnion() = default;
    TSpanUnion(int lo, int hi) : lo(lo), hi(hi) {}
    void union_with(const ChangeUnion& other) override {
        auto* o = dynamic_cast<const TSpanUnion*>(&other);
        if (!o || o->inq_is_empty()) {
            return;
        }
        if (inq_is_empty()) {
            lo = o->lo;
            hi = o->hi;
        } else {
            lo = std::min(lo, o->lo);
            hi = std::max(hi, o->hi);
        }
    }
    bool inq_is_empty() const override { return lo > hi; }
    std::unique_ptr<ChangeUnion> clone_union() const override {
        return std::make_unique<TSpanUnion>(*this);
    }
    int lo = 1;
    int hi = 0;
};

// What the events did, in order, and which of them were deleted in which state.
struct TJournal {
    std::vector<std::string> actions;
    std::vector<std::string> deleted;
    std::string take() {
        std::string s;
        for (const auto& a : actions) {
            s += (s.empty() ? "" : " ") + a;
        }
        actions.clear();
        return s;
    }
};

// An event that only writes to the journal.
class TEvt : public ChangeEvt {
  public:
    TEvt(TJournal* j, std::string name, bool starts_undone, ChangeUnion* u = nullptr)
        : ChangeEvt(u, starts_undone), j(j), name(std::move(name)) {}
    ~TEvt() override { j->deleted.push_back(name + (inq_undone() ? "(undone)" : "(done)")); }

  protected:
    void do_opp_action() override { j->actions.push_back("-" + name); }
    void do_action() override { j->actions.push_back("+" + name); }

  private:
    TJournal* j;
    std::string name;
};

// A document whose text the edits change: undo and redo must restore it.
class TAppendEvt : public ChangeEvt {
  public:
    TAppendEvt(std::string* doc, std::string piece)
        : ChangeEvt(nullptr, true), doc(doc), piece(std::move(piece)) {}

  protected:
    void do_action() override { *doc += piece; }
    void do_opp_action() override { doc->resize(doc->size() - piece.size()); }

  private:
    std::string* doc;
    std::string piece;
};

// Performs an edit the way callers do: build, toggle once, hand over, close.
void edit(ChangeRecorder& rec, std::string* doc, const std::string& piece, const char* label) {
    auto* e = new TAppendEvt(doc, piece);
    e->toggle();
    rec.add(e);
    rec.end(label);
}

std::vector<std::string> undo_labels(ChangeMngr& m) {
    std::vector<std::string> labels;
    KRVString label;
    while (m.can_undo(&label)) {
        labels.push_back(label.str());
        label = KRVString();
        m.undo();
    }
    return labels;
}

TEST(ChangeEvtTest, ToggleAlternatesStartingFromTheDirectionFlag) {
    struct Case {
        bool starts_undone;
        const char* three_toggles;
        bool undone_after_one;
    } cases[] = {
        {true, "+e -e +e", false},
        {false, "-e +e -e", true},
    };
    for (const auto& c : cases) {
        TJournal j;
        {
            TEvt e(&j, "e", c.starts_undone);
            EXPECT_EQ(e.inq_undone(), c.starts_undone);
            e.toggle();
            EXPECT_EQ(e.inq_undone(), c.undone_after_one);
            e.toggle();
            e.toggle();
            EXPECT_EQ(j.take(), c.three_toggles);
        }
    }
}

TEST(ChangeEvtTest, OwnsAndReplacesItsArea) {
    TJournal j;
    TEvt e(&j, "e", true, new TSpanUnion(1, 2));
    ASSERT_NE(e.inq_change_union(), nullptr);
    e.set_change_union(new TSpanUnion(5, 9));
    EXPECT_EQ(static_cast<TSpanUnion*>(e.inq_change_union())->lo, 5);
    e.set_change_union(nullptr);
    EXPECT_EQ(e.inq_change_union(), nullptr);
}

TEST(ChangeMngrTest, KeepsOnlyTheNewestStepsUpToItsLength) {
    TJournal j;
    ChangeMngr m(3);
    ChangeRecorder rec(&m);
    for (const char* name : {"a", "b", "c", "d"}) {
        rec.add(new TEvt(&j, name, false));
        EXPECT_TRUE(rec.end(name));
    }
    // The oldest step went with its event as soon as the fourth was closed.
    EXPECT_EQ(j.deleted, std::vector<std::string>{"a(done)"});
    EXPECT_EQ(undo_labels(m), (std::vector<std::string>{"d", "c", "b"}));
    EXPECT_EQ(j.take(), "-d -c -b");
    EXPECT_FALSE(m.undo());
    EXPECT_EQ(j.take(), "");
}

TEST(ChangeMngrTest, UndoAndRedoRestoreTheDocument) {
    ChangeMngr m(40);
    ChangeRecorder rec(&m);
    std::string doc;
    edit(rec, &doc, "ab", "type ab");
    edit(rec, &doc, "cd", "type cd");
    edit(rec, &doc, "ef", "type ef");
    ASSERT_EQ(doc, "abcdef");
    ASSERT_TRUE(m.undo());
    ASSERT_TRUE(m.undo());
    EXPECT_EQ(doc, "ab");
    ASSERT_TRUE(m.redo());
    EXPECT_EQ(doc, "abcd");
    ASSERT_TRUE(m.undo());
    ASSERT_TRUE(m.undo());
    EXPECT_EQ(doc, "");
    EXPECT_FALSE(m.undo());
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(m.redo());
    }
    EXPECT_FALSE(m.redo());
    EXPECT_EQ(doc, "abcdef");
}

// The saved place: after each line of a script, is the document back where
// it was saved? The history holds at most three steps.
TEST(ChangeMngrTest, SavedPlaceFollowsUndoAndRedoUntilItCannotBeReached) {
    struct Case {
        const char* name;
        std::vector<std::string> script;  // edit:x, undo, redo, save, open:x, close, forget
        std::vector<bool> at_saved;       // after each line
    };
    const Case cases[] = {
        {"undo back to the save", {"save", "edit:a", "undo", "redo", "undo"}, {1, 0, 1, 0, 1}},
        {"redo forward to the save",
         {"edit:a", "edit:b", "save", "undo", "undo", "redo", "redo"},
         {0, 0, 1, 0, 0, 0, 1}},
        {"an open event is not the saved state", {"save", "open:a", "close", "undo"}, {1, 0, 0, 1}},
        {"saving with an event open marks nothing",
         {"open:a", "save", "close", "undo", "redo"},
         {0, 0, 0, 0, 0}},
        {"a new edit clears the redo side holding the save",
         {"edit:a", "save", "undo", "edit:b", "undo", "redo"},
         {0, 1, 0, 0, 0, 0}},
        {"a new edit after undoing to the save keeps it",
         {"edit:a", "save", "edit:b", "undo", "edit:c", "undo"},
         {0, 1, 0, 1, 0, 1}},
        {"the save before a dropped step is lost",
         {"save", "edit:a", "edit:b", "edit:c", "edit:d", "undo", "undo", "undo"},
         {1, 0, 0, 0, 0, 0, 0, 0}},
        {"a save within the kept steps follows the drop",
         {"edit:a", "save", "edit:b", "edit:c", "edit:d", "undo", "undo", "undo"},
         {0, 1, 0, 0, 0, 0, 0, 1}},
        {"forgotten", {"save", "edit:a", "forget", "undo"}, {1, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        ChangeMngr m(3);
        ChangeRecorder rec(&m);
        std::string doc;
        ASSERT_EQ(c.script.size(), c.at_saved.size()) << c.name;
        for (std::size_t i = 0; i < c.script.size(); ++i) {
            const std::string& line = c.script[i];
            const unsigned long serial = m.inq_serial();
            if (line.rfind("edit:", 0) == 0) {
                edit(rec, &doc, line.substr(5), "edit");
            } else if (line.rfind("open:", 0) == 0) {
                auto* e = new TAppendEvt(&doc, line.substr(5));
                e->toggle();
                rec.add(e);
            } else if (line == "close") {
                rec.end("close");
            } else if (line == "undo") {
                m.undo();
            } else if (line == "redo") {
                m.redo();
            } else if (line == "save") {
                m.mark_saved();
            } else if (line == "forget") {
                m.forget_saved();
            }
            EXPECT_EQ(m.inq_at_saved(), c.at_saved[i]) << c.name << ", after " << line;
            // Everything that changes the document through the history moves
            // its serial; marking and forgetting the save do not.
            const bool through_history = line != "save" && line != "forget";
            EXPECT_EQ(m.inq_serial() != serial, through_history) << c.name << ", " << line;
        }
    }
}

TEST(ChangeMngrTest, SavedPlaceGoesWhenARecordersStepsLeave) {
    TJournal j;
    ChangeMngr m(40);
    ChangeRecorder scene(&m);
    auto doc = std::make_unique<ChangeRecorder>(&m);
    doc->add(new TEvt(&j, "d1", false));
    doc->end("d1");
    scene.add(new TEvt(&j, "s1", false));
    scene.end("s1");
    m.mark_saved();
    ASSERT_TRUE(m.inq_at_saved());
    doc.reset();
    EXPECT_FALSE(m.inq_has_saved());
    EXPECT_FALSE(m.inq_at_saved());
}

TEST(ChangeMngrTest, LabelsGiveTheMenuTexts) {
    ChangeMngr m(40);
    ChangeRecorder rec(&m);
    std::string doc;
    EXPECT_EQ(m.inq_undo_menu_text(), "Undo");
    EXPECT_EQ(m.inq_redo_menu_text(), "Redo");
    KRVString undo_text("Undo ");
    EXPECT_FALSE(m.can_undo(&undo_text));
    EXPECT_EQ(undo_text, "Undo ");

    edit(rec, &doc, "x", "Move Node(s)");
    edit(rec, &doc, "y", "ring");
    EXPECT_TRUE(m.can_undo(&undo_text));
    EXPECT_EQ(undo_text, "Undo ring");
    EXPECT_EQ(m.inq_undo_menu_text(), "Undo ring");
    EXPECT_FALSE(m.can_redo(nullptr));

    m.undo();
    KRVString redo_text("Redo ");
    EXPECT_TRUE(m.can_redo(&redo_text));
    EXPECT_EQ(redo_text, "Redo ring");
    EXPECT_EQ(m.inq_redo_menu_text(), "Redo ring");
    EXPECT_EQ(m.inq_undo_menu_text(), "Undo Move Node(s)");

    // A step closed without a label gives the plain text.
    edit(rec, &doc, "z", nullptr);
    EXPECT_EQ(m.inq_undo_menu_text(), "Undo");
    EXPECT_TRUE(m.can_undo(nullptr));
}

TEST(ChangeMngrTest, NewEditAfterUndoClearsTheRedoSide) {
    TJournal j;
    ChangeMngr m(40);
    ChangeRecorder rec(&m);
    rec.add(new TEvt(&j, "a", false));
    rec.end("a");
    rec.add(new TEvt(&j, "b", false));
    rec.end("b");
    m.undo();
    ASSERT_TRUE(m.can_redo(nullptr));
    // The redo side goes with the new event, before its step is even closed.
    rec.add(new TEvt(&j, "c", false));
    EXPECT_FALSE(m.can_redo(nullptr));
    EXPECT_EQ(j.deleted, std::vector<std::string>{"b(undone)"});
    rec.end("c");
    EXPECT_FALSE(m.redo());
    EXPECT_EQ(undo_labels(m), (std::vector<std::string>{"c", "a"}));
}

TEST(ChangeMngrTest, EmptyStepNeverEntersTheHistory) {
    TJournal j;
    ChangeMngr m(40);
    ChangeRecorder rec(&m);
    EXPECT_FALSE(m.end_update("nothing"));
    EXPECT_FALSE(m.can_undo(nullptr));

    rec.add(new TEvt(&j, "move", false));
    EXPECT_TRUE(m.end_update("Move"));
    // A second close with no new event keeps the first step and its label.
    EXPECT_FALSE(m.end_update("E/W Move"));
    EXPECT_FALSE(rec.end("E/W Move"));
    EXPECT_EQ(undo_labels(m), std::vector<std::string>{"Move"});

    // Nor does it disturb the redo side.
    EXPECT_FALSE(m.end_update("again"));
    EXPECT_TRUE(m.can_redo(nullptr));
}

TEST(ChangeMngrTest, UndoReversesAStepNewestFirstAndRedoReplaysOldestFirst) {
    TJournal j;
    ChangeMngr m(40);
    ChangeRecorder rec(&m);
    // Performed edits (true, toggled) and recorded ones (false, not toggled),
    // as callers mix them in one step.
    auto* e1 = new TEvt(&j, "e1", true);
    e1->toggle();
    rec.add(e1);
    rec.add(new TEvt(&j, "e2", false));
    auto* e3 = new TEvt(&j, "e3", true);
    e3->toggle();
    rec.add(e3);
    rec.end("three");
    EXPECT_EQ(j.take(), "+e1 +e3");
    m.undo();
    EXPECT_EQ(j.take(), "-e3 -e2 -e1");
    m.redo();
    EXPECT_EQ(j.take(), "+e1 +e2 +e3");
}

TEST(ChangeMngrTest, BeforeAndAfterSnapshotsRestoreBothStates) {
    // A pair recorded around a change: the "before" snapshot applies itself
    // on its first toggle, the "after" one on its second.
    class TSnapshotEvt : public ChangeEvt {
      public:
        TSnapshotEvt(int* target, bool before)
            : ChangeEvt(nullptr, before), target(target), saved(*target) {}

      protected:
        void do_opp_action() override {}
        void do_action() override { *target = saved; }

      private:
        int* target;
        int saved;
    };
    int pixels = 1;
    ChangeMngr m(20);
    ChangeRecorder rec(&m);
    rec.add(new TSnapshotEvt(&pixels, true));
    pixels = 2;
    rec.add(new TSnapshotEvt(&pixels, false));
    rec.end("Pencil");
    m.undo();
    EXPECT_EQ(pixels, 1);
    m.redo();
    EXPECT_EQ(pixels, 2);
}

TEST(ChangeMngrTest, AbortDropsTheOpenStepWithoutReversingIt) {
    TJournal j;
    ChangeMngr m(40);
    ChangeRecorder rec(&m);
    rec.add(new TEvt(&j, "kept", false));
    rec.end("kept");
    rec.add(new TEvt(&j, "p1", false));
    rec.add(new TEvt(&j, "p2", false));
    m.abort();
    EXPECT_EQ(j.take(), "");
    EXPECT_EQ(j.deleted, (std::vector<std::string>{"p2(done)", "p1(done)"}));
    EXPECT_EQ(m.inq_undo_menu_text(), "Undo kept");
    EXPECT_FALSE(m.end_update("nothing left"));
}

TEST(ChangeMngrTest, UndoFirstClosesEventsStillOpen) {
    TJournal j;
    ChangeMngr m(40);
    ChangeRecorder rec(&m);
    rec.add(new TEvt(&j, "a", false));
    rec.end("a");
    rec.add(new TEvt(&j, "pending", false));
    EXPECT_FALSE(m.can_redo(nullptr));
    EXPECT_EQ(m.inq_undo_menu_text(), "Undo");
    EXPECT_TRUE(m.undo());
    EXPECT_EQ(j.take(), "-pending");
    EXPECT_TRUE(m.undo());
    EXPECT_EQ(j.take(), "-a");
    EXPECT_TRUE(m.redo());
    EXPECT_TRUE(m.redo());
    EXPECT_EQ(j.take(), "+a +pending");
}

TEST(ChangeMngrTest, LengthBelowOneKeepsOneStep) {
    for (int n : {0, -5, 1}) {
        ChangeMngr m(n);
        ChangeRecorder rec(&m);
        std::string doc;
        edit(rec, &doc, "a", "a");
        edit(rec, &doc, "b", "b");
        EXPECT_EQ(m.inq_max_steps(), 1);
        EXPECT_EQ(undo_labels(m), std::vector<std::string>{"b"}) << n;
        EXPECT_EQ(doc, "a");
    }
}

// An event whose reversal makes another edit (a document marking itself
// dirty, say) while the manager replays.
class TReentrantEvt : public ChangeEvt {
  public:
    TReentrantEvt(TJournal* j, ChangeRecorder* rec) : ChangeEvt(nullptr, false), j(j), rec(rec) {}

  protected:
    void do_opp_action() override {
        j->actions.push_back("-outer");
        auto* inner = new TEvt(j, "inner", false);
        rec->add(inner);
        inner->toggle();  // still usable after being handed over
        EXPECT_FALSE(rec->end("inner"));
        EXPECT_FALSE(rec->inq_change_mngr()->undo());
    }
    void do_action() override { j->actions.push_back("+outer"); }

  private:
    TJournal* j;
    ChangeRecorder* rec;
};

TEST(ChangeMngrTest, EventsMadeDuringUndoAreNotRecorded) {
    TJournal j;
    ChangeMngr m(40);
    ChangeRecorder rec(&m);
    rec.add(new TEvt(&j, "first", false));
    rec.end("first");
    rec.add(new TReentrantEvt(&j, &rec));
    rec.end("outer");
    ASSERT_TRUE(m.undo());
    EXPECT_EQ(j.take(), "-outer -inner");
    EXPECT_EQ(j.deleted, std::vector<std::string>{"inner(undone)"});
    // The undone step is still there to redo, and the older one to undo.
    EXPECT_EQ(m.inq_redo_menu_text(), "Redo outer");
    EXPECT_EQ(m.inq_undo_menu_text(), "Undo first");
}

// A view that settles after each edit (a sheet following the graph's
// wiring) records the settling from the closing hook: it joins the step
// being closed, so one undo takes edit and settling back together, and a
// replay never settles a second time.
TEST(ChangeMngrTest, WhatTheClosingHookRecordsJoinsTheStepBeingClosed) {
    struct Case {
        const char* name;
        bool close_by_undo;  // else closed by end_update
    } cases[] = {{"end_update", false}, {"undo of an open step", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TJournal j;
        ChangeMngr m(40);
        ChangeRecorder rec(&m);
        int hook_runs = 0;
        m.set_closing_hook([&] {
            ++hook_runs;
            // Nothing the hook does closes or drops the step under way.
            rec.add(new TEvt(&j, "settle", false));
            EXPECT_FALSE(rec.end("inner"));
            m.abort();
            EXPECT_FALSE(m.undo());
        });
        // An empty close runs no hook.
        EXPECT_FALSE(rec.end("nothing"));
        EXPECT_EQ(hook_runs, 0);
        rec.add(new TEvt(&j, "edit", false));
        if (c.close_by_undo) {
            ASSERT_TRUE(m.undo());
            EXPECT_EQ(j.take(), "-settle -edit");
        } else {
            ASSERT_TRUE(rec.end("edit"));
            EXPECT_EQ(m.inq_undo_menu_text(), "Undo edit");
            ASSERT_TRUE(m.undo());
            EXPECT_EQ(j.take(), "-settle -edit");
        }
        EXPECT_EQ(hook_runs, 1);
        ASSERT_TRUE(m.redo());
        EXPECT_EQ(j.take(), "+edit +settle");
        // Replays close nothing, so the hook stays out of them.
        EXPECT_EQ(hook_runs, 1);
        EXPECT_FALSE(m.can_redo(nullptr));
    }
}

TEST(ChangeRecorderTest, DestroyedRecorderTakesItsEventsOutOfTheHistory) {
    TJournal j;
    ChangeMngr m(40);
    ChangeRecorder scene(&m);
    auto doc = std::make_unique<ChangeRecorder>(&m);
    scene.add(new TEvt(&j, "s1", false));
    scene.end("s1");
    doc->add(new TEvt(&j, "d1", false));
    doc->end("d1");
    scene.add(new TEvt(&j, "s2", false));
    doc->add(new TEvt(&j, "d2", false));
    scene.end("mixed");
    doc->add(new TEvt(&j, "d3", false));
    doc->end("d3");
    m.undo();                             // d3 on the redo side
    doc->add(new TEvt(&j, "d4", false));  // open

    doc.reset();
    std::sort(j.deleted.begin(), j.deleted.end());
    // d3 went with the redo side when d4 came; d1, d2 and the open d4 with
    // their recorder.
    EXPECT_EQ(j.deleted,
              (std::vector<std::string>{"d1(done)", "d2(done)", "d3(undone)", "d4(done)"}));
    j.take();
    EXPECT_EQ(undo_labels(m), (std::vector<std::string>{"mixed", "s1"}));
    EXPECT_EQ(j.take(), "-s2 -s1");
    EXPECT_TRUE(m.redo());
    EXPECT_TRUE(m.redo());
    EXPECT_FALSE(m.redo());
}

TEST(ChangeRecorderTest, DestroyedRecorderKeepsTheRedoSideConsistent) {
    TJournal j;
    ChangeMngr m(40);
    ChangeRecorder scene(&m);
    auto doc = std::make_unique<ChangeRecorder>(&m);
    scene.add(new TEvt(&j, "s1", false));
    scene.end("s1");
    doc->add(new TEvt(&j, "d1", false));
    doc->end("d1");
    scene.add(new TEvt(&j, "s2", false));
    scene.end("s2");
    m.undo();
    m.undo();  // d1 and s2 on the redo side
    doc.reset();
    EXPECT_EQ(m.inq_undo_menu_text(), "Undo s1");
    EXPECT_EQ(m.inq_redo_menu_text(), "Redo s2");
    j.take();
    EXPECT_TRUE(m.redo());
    EXPECT_EQ(j.take(), "+s2");
    EXPECT_FALSE(m.redo());
}

TEST(ChangeRecorderTest, WorksOnWithoutAManager) {
    TJournal j;
    auto m = std::make_unique<ChangeMngr>(40);
    ChangeRecorder rec(m.get());
    rec.add(new TEvt(&j, "a", false));
    rec.end("a");
    m.reset();
    EXPECT_EQ(j.deleted, std::vector<std::string>{"a(done)"});
    EXPECT_EQ(rec.inq_change_mngr(), nullptr);

    const Timestamp before = Timestamp::inq_present();
    rec.add(new TEvt(&j, "b", false));
    EXPECT_TRUE(rec.inq_changed_to_present_from(before, nullptr));
    EXPECT_FALSE(rec.end("b"));
    EXPECT_EQ(j.deleted, (std::vector<std::string>{"a(done)", "b(done)"}));

    ChangeRecorder none(nullptr);
    none.add(new TEvt(&j, "c", false));
    none.add(nullptr);
}

TEST(ChangeRecorderTest, TellsWhetherItsEventsChangedAnythingSinceATime) {
    TJournal j;
    ChangeMngr m(20);
    ChangeRecorder drawings(&m);
    ChangeRecorder palettes(&m);
    Timestamp seen;  // 0: before every change
    Timestamp now;
    EXPECT_FALSE(drawings.inq_changed_to_present_from(seen, &now));
    EXPECT_EQ(now, Timestamp::inq_present());
    seen = now;

    drawings.add(new TEvt(&j, "rename", false));
    drawings.end("Rename Drawing");
    EXPECT_FALSE(palettes.inq_changed_to_present_from(seen, nullptr));
    EXPECT_TRUE(drawings.inq_changed_to_present_from(seen, &now));
    seen = now;
    EXPECT_FALSE(drawings.inq_changed_to_present_from(seen, &now));

    // Undo and redo count as changes of the recorder whose events they replay.
    m.undo();
    EXPECT_TRUE(drawings.inq_changed_to_present_from(seen, &now));
    EXPECT_FALSE(palettes.inq_changed_to_present_from(seen, nullptr));
    seen = now;
    m.redo();
    EXPECT_TRUE(drawings.inq_changed_to_present_from(seen, &now));
}

TEST(ChangeRecorderTest, UnitesTheAreasChangedSinceATime) {
    TJournal j;
    ChangeMngr m(20);
    ChangeRecorder canvas(&m);
    ChangeRecorder other(&m);
    Timestamp redrawn;

    canvas.add(new TEvt(&j, "note", false, new TSpanUnion(10, 20)));
    canvas.add(new TEvt(&j, "arrow", false, new TSpanUnion(30, 40)));
    canvas.add(new TEvt(&j, "plain", false));
    other.add(new TEvt(&j, "elsewhere", false, new TSpanUnion(-100, -90)));
    canvas.end("Note");

    TSpanUnion u;
    redrawn = canvas.union_to_present_from(redrawn, u);
    EXPECT_EQ(u.lo, 10);
    EXPECT_EQ(u.hi, 40);
    EXPECT_EQ(redrawn, Timestamp::inq_present());

    TSpanUnion nothing;
    redrawn = canvas.union_to_present_from(redrawn, nothing);
    EXPECT_TRUE(nothing.inq_is_empty());

    canvas.add(new TEvt(&j, "deletion", false, new TSpanUnion(50, 60)));
    canvas.end("Deletion");
    m.undo();
    TSpanUnion after_undo;
    redrawn = canvas.union_to_present_from(redrawn, after_undo);
    EXPECT_EQ(after_undo.lo, 50);
    EXPECT_EQ(after_undo.hi, 60);

    // Many changes nobody asked about still give (at least) their whole area.
    for (int i = 0; i < 1000; ++i) {
        canvas.add(new TEvt(&j, "dot", false, new TSpanUnion(i, i)));
    }
    canvas.end("dots");
    TSpanUnion all;
    canvas.union_to_present_from(redrawn, all);
    EXPECT_EQ(all.lo, 0);
    EXPECT_EQ(all.hi, 999);
}

TEST(ChangeRecorderTest, AreaIsTakenAsTheEventLeavesItAfterEachToggle) {
    // An event that learns its area when it runs, as pixel edits do.
    class TMovingEvt : public ChangeEvt {
      public:
        TMovingEvt() : ChangeEvt(new TSpanUnion(0, 1), false) {}

      protected:
        void do_opp_action() override { set_change_union(new TSpanUnion(100, 101)); }
        void do_action() override { set_change_union(new TSpanUnion(200, 201)); }
    };
    ChangeMngr m(20);
    ChangeRecorder rec(&m);
    rec.add(new TMovingEvt);
    rec.end("x");
    TSpanUnion first;
    Timestamp t = rec.union_to_present_from(Timestamp(), first);
    EXPECT_EQ(first.lo, 0);
    m.undo();
    TSpanUnion u;
    t = rec.union_to_present_from(t, u);
    EXPECT_EQ(u.lo, 100);
    m.redo();
    TSpanUnion r;
    rec.union_to_present_from(t, r);
    EXPECT_EQ(r.lo, 200);
}

namespace {

// An event that notes how deep the busy cursor was when it ran.
class TBusyProbe : public ChangeEvt {
  public:
    TBusyProbe(std::vector<int>* seen, bool takes_long)
        : ChangeEvt(nullptr, true), seen(seen), takes_long(takes_long) {}
    bool inq_may_take_long() const override { return takes_long; }

  protected:
    void do_opp_action() override { note(); }
    void do_action() override { note(); }

  private:
    void note() {
        auto* ui = dynamic_cast<KRVScriptedUIServices*>(KRVUIServices::inq_ui_services());
        seen->push_back(ui != nullptr ? ui->inq_busy_depth() : -1);
    }
    std::vector<int>* seen;
    bool takes_long;
};

}  // namespace

// An edit that says it takes long, and the undo and redo of a step of very
// many events, run under the busy cursor, which stays until the program's
// idle pass; short ones never touch it.
TEST(ChangeMngrTest, LongEditsUndosAndRedosRunUnderTheBusyCursorUntilTheIdlePass) {
    KRVScriptedUIServices ui;
    struct Case {
        const char* what;
        std::size_t events;
        bool takes_long;
        bool busy;
    };
    const Case cases[] = {
        {"one short event", 1, false, false},
        {"one event that takes long", 1, true, true},
        {"a step just short of long", ChangeMngr::long_step_events - 1, false, false},
        {"a long step of short events", ChangeMngr::long_step_events, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ChangeMngr m(4);
        ChangeRecorder rec(&m);
        std::vector<int> seen;
        for (std::size_t i = 0; i < c.events; ++i) {
            auto* evt = new TBusyProbe(&seen, c.takes_long);
            evt->toggle();
            rec.add(evt);
        }
        ASSERT_TRUE(rec.end("edit"));
        EXPECT_EQ(seen.front() > 0, c.takes_long) << "the edit itself";
        ui.release_busy_until_idle();
        for (const char* replay : {"undo", "redo"}) {
            SCOPED_TRACE(replay);
            seen.clear();
            ASSERT_TRUE(std::string(replay) == "undo" ? m.undo() : m.redo());
            ASSERT_EQ(seen.size(), c.events);
            EXPECT_EQ(std::all_of(seen.begin(), seen.end(), [](int depth) { return depth > 0; }),
                      c.busy);
            EXPECT_EQ(ui.inq_busy_depth() > 0, c.busy) << "held until the idle pass";
            ui.release_busy_until_idle();
            EXPECT_EQ(ui.inq_busy_depth(), 0);
        }
    }
}

TEST(TimestampTest, AdvanceIsLaterThanEveryEarlierTime) {
    const Timestamp zero;
    const Timestamp a = Timestamp::advance();
    const Timestamp b = Timestamp::advance();
    EXPECT_LT(zero, a);
    EXPECT_LT(a, b);
    EXPECT_LE(b, Timestamp::inq_present());
    EXPECT_EQ(Timestamp(0), zero);
}

}  // namespace
