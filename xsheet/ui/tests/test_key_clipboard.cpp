// The exposure sheet's key clipboard: copying, cutting, pasting and
// deleting keys, the target checks and their messages, making room, and
// the key bundles' stream form.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/krvlib/BinOStream.h"
#include "platform/krvlib/KRVIStream.h"
#include "platform/krvlib/KRVScriptedUIServices.h"
#include "xsheet/model/FrameNumberSubColumn.h"
#include "xsheet/model/NotesSubColumn.h"
#include "xsheet/ui/AddColumnEvt.h"
#include "xsheet/ui/BaseDisplayCell.h"
#include "xsheet/ui/DisplaySubColumn.h"
#include "xsheet/ui/XSheetClipboard.h"
#include "xsheet/ui/XSheetKeyBundle.h"
#include "xsheet/ui/tests/XSheetUITestSupport.h"

namespace {

// Walks the track's key list from the first cell and returns null when no key has that frame
// number. Callers must check for null, as select_keys does.
KeyCell* key_at(SubColumn* sub, int frame) {
    for (BaseCell* k = sub->inq_key_cell_list()->inq_first_cell(); k; k = k->inq_next()) {
        if (k->inq_number() == frame) {
            return static_cast<KeyCell*>(k);
        }
    }
    return nullptr;
}

// Adds to the selection and never clears it, so calls for several tracks build up one selection.
// The keys need display cells, hence install_contents first. A failed ASSERT leaves only this
// helper: the remaining frames stay unselected and the calling test runs on.
void select_keys(ShownSheet& s, SubColumn* sub, std::initializer_list<int> frames) {
    for (int f : frames) {
        KeyCell* k = key_at(sub, f);
        ASSERT_NE(k, nullptr) << f;
        ASSERT_NE(k->inq_display_cell(), nullptr) << f;
        k->inq_display_cell()->set_selected(true);
        s.canvas->add_selection(k->inq_display_cell());
    }
}

void unselect_all(ShownSheet& s) {
    // The loop walks a copy, because remove_selection changes the canvas's own list while the loop
    // runs.
    const std::vector<DisplayGraphic*> chosen = s.canvas->inq_selection();
    for (DisplayGraphic* g : chosen) {
        g->set_selected(false);
        s.canvas->remove_selection(g);
    }
}

void make_keys_key_clipboard(ShownSheet& s, SubColumn* sub, std::initializer_list<int> frames) {
    for (int f : frames) {
        sub->make_key(f);
    }
    // One rebuild after the last key is enough to give the new keys the display cells that
    // select_keys asks for.
    s.display->install_contents();
}

// The clipboard outlives a single test, so it is emptied here to keep one test's keys out of the
// next. Call this before copying, not after.
XSheetClipboard* clipboard() {
    XSheetClipboard* c = XSheetClipboard::inq_clipboard();
    c->clear();
    return c;
}

}  // namespace

// The sheet has two columns of one track each, both counted from 0. The first copied key lands on
// the current row and the others keep their distance: from 5 to 20 is a shift of 15, so 7 goes to
// 22 and 9 to 24.
TEST(KeyClipboard, CopiedKeysPasteFromTheCurrentRowKeepingTheirSpacing) {
    ShownSheet s(60, 2, 1);
    make_keys_key_clipboard(s, s.track(0), {5, 7, 9});
    select_keys(s, s.track(0), {5, 7, 9});
    XSheetClipboard* c = clipboard();
    c->copy(s.display);
    ASSERT_EQ(c->inq_kind(), XSheetClipboard::kind_keys);
    EXPECT_EQ(c->inq_key_bundle()->inq_count(), 3);
    EXPECT_EQ(c->inq_key_bundle()->inq_first_frame(), 5);
    EXPECT_EQ(c->inq_key_bundle()->inq_last_frame(), 9);
    // Copy records nothing.
    EXPECT_FALSE(s.mngr.can_undo(nullptr));

    // Stands in for the user: it records the questions asked and returns queued answers, so it has
    // to exist before the paste starts.
    KRVScriptedUIServices ui;
    s.display->set_current(20, s.track_display(1), false);
    c->paste(s.display, false);
    EXPECT_TRUE(ui.inq_questions().empty());
    EXPECT_EQ(s.key_frames(s.track(1)), (std::vector<int>{20, 22, 24}));
    // The model's key list and the displayed cells are checked separately, since a paste has to
    // update both.
    EXPECT_NE(s.track_display(1)->inq_cell_at(22), nullptr);
    EXPECT_EQ(s.key_frames(s.track(0)), (std::vector<int>{5, 7, 9}));
    EXPECT_EQ(s.undo_label(), KRVString("paste"));

    // The clipboard keeps its own copies: a second paste gives fresh keys.
    s.display->set_current(40, s.track_display(1), false);
    // The shift is now 40 - 5 = 35, again counted from the frames that were copied and not from
    // the first paste.
    c->paste(s.display, false);
    EXPECT_EQ(s.key_frames(s.track(1)), (std::vector<int>{20, 22, 24, 40, 42, 44}));
    // Each paste is one undo step, so two undos empty the track and the single redo below brings
    // back only the keys at 20, 22 and 24.
    ASSERT_TRUE(s.mngr.undo());
    ASSERT_TRUE(s.mngr.undo());
    EXPECT_TRUE(s.key_frames(s.track(1)).empty());
    EXPECT_EQ(s.track_display(1)->inq_cell_at(22), nullptr);
    ASSERT_TRUE(s.mngr.redo());
    EXPECT_EQ(s.key_frames(s.track(1)), (std::vector<int>{20, 22, 24}));
    EXPECT_NE(s.track_display(1)->inq_cell_at(24), nullptr);
}

TEST(KeyClipboard, KeysOfTwoColumnsPasteBackIntoTheSameColumnsByLabel) {
    ShownSheet s(60, 2, 2);
    make_keys_key_clipboard(s, s.track(0, 0), {5});
    make_keys_key_clipboard(s, s.track(0, 1), {6});
    make_keys_key_clipboard(s, s.track(1, 1), {8});
    select_keys(s, s.track(0, 0), {5});
    select_keys(s, s.track(0, 1), {6});
    select_keys(s, s.track(1, 1), {8});
    XSheetClipboard* c = clipboard();
    c->copy(s.display);
    // The bundle has one child per column and not per track: three tracks in two columns give 2.
    ASSERT_EQ(c->inq_key_bundle()->inq_children().count(), 2);
    KRVScriptedUIServices ui;
    s.display->set_current(30, s.track_display(0, 0), false);
    c->paste(s.display, false);
    EXPECT_TRUE(ui.inq_questions().empty());
    // One shift holds for the whole bundle, taken from its earliest key: 30 - 5 = 25, so 6 becomes
    // 31 and 8 becomes 33. Shifting each track by its own first key would put all three on 30.
    EXPECT_EQ(s.key_frames(s.track(0, 0)), (std::vector<int>{5, 30}));
    EXPECT_EQ(s.key_frames(s.track(0, 1)), (std::vector<int>{6, 31}));
    // No key was copied from this track, so none may turn up in it even though its neighbour
    // receives one.
    EXPECT_EQ(s.key_frames(s.track(1, 0)), std::vector<int>{});
    EXPECT_EQ(s.key_frames(s.track(1, 1)), (std::vector<int>{8, 33}));
}

TEST(KeyClipboard, KeysOfSeveralTracksOfOneColumnPasteOntoAnotherColumnWithTheSameLabels) {
    ShownSheet s(60, 2, 2);
    make_keys_key_clipboard(s, s.track(0, 0), {5});
    make_keys_key_clipboard(s, s.track(0, 1), {7});
    select_keys(s, s.track(0, 0), {5});
    select_keys(s, s.track(0, 1), {7});
    XSheetClipboard* c = clipboard();
    c->copy(s.display);
    KRVScriptedUIServices ui;
    // The current track may be any track of the target column.
    s.display->set_current(10, s.track_display(1, 1), false);
    c->paste(s.display, false);
    EXPECT_TRUE(ui.inq_questions().empty());
    // The current track picks the column only. The key from the first track still goes to the
    // first track here, and the shift of 10 - 5 = 5 takes 7 to 12 on the second.
    EXPECT_EQ(s.key_frames(s.track(1, 0)), std::vector<int>{10});
    EXPECT_EQ(s.key_frames(s.track(1, 1)), std::vector<int>{12});
}

TEST(KeyClipboard, WithTooLittleRoomTheUserIsAskedToMoveKeysAlong) {
    struct Case {
        int blocking_key;
        // 1 stands for Yes and 0 for No. This is not an index into the choices, where Yes comes
        // first at 0.
        int answer;
        const char* question;
        std::vector<int> after;
    };
    const char* two =
        "There is not enough room to insert the keys.  Do you want to move the keys on the "
        "affected columns along by 2 frames to make room?";
    const char* one =
        "There is not enough room to insert the keys.  Do you want to move the keys on the "
        "affected columns along by 1 frame to make room?";
    // Keys 5 and 9 pasted at 20 take up frames 20 to 24, so the first free frame is 25. A key on
    // 23 has to move by 2 and one on 24 by 1, which also switches the wording to the singular
    // "frame". Answering No leaves the key on 23 and pastes nothing.
    for (const Case& c :
         {Case{23, 1, two, {20, 24, 25}}, Case{24, 1, one, {20, 24, 25}}, Case{23, 0, two, {23}}}) {
        SCOPED_TRACE(c.blocking_key);
        ShownSheet s(60, 2, 1);
        make_keys_key_clipboard(s, s.track(0), {5, 9});
        make_keys_key_clipboard(s, s.track(1), {c.blocking_key});
        select_keys(s, s.track(0), {5, 9});
        XSheetClipboard* clip = clipboard();
        clip->copy(s.display);
        KRVScriptedUIServices ui;
        // The answer is queued in advance, because the question comes up and is answered inside
        // the paste call.
        ui.queue_alert_answer(c.answer);
        s.display->set_current(20, s.track_display(1), false);
        clip->paste(s.display, false);
        ASSERT_EQ(ui.inq_questions().size(), 1U);
        const auto& q = ui.inq_questions()[0];
        EXPECT_EQ(q.message, KRVString(c.question));
        EXPECT_EQ(q.title, KRVString("Inserting Keys"));
        ASSERT_GE(q.choices.size(), 2U);
        EXPECT_EQ(q.choices[0], KRVString("Yes"));
        EXPECT_EQ(q.choices[1], KRVString("No"));
        EXPECT_EQ(s.key_frames(s.track(1)), c.after);
        if (c.answer != 1) {
            // Declining must leave no empty step behind for Undo.
            EXPECT_FALSE(s.mngr.can_undo(nullptr));
            continue;
        }
        // Moving and pasting are one step.
        EXPECT_EQ(s.undo_label(), KRVString("paste"));
        ASSERT_TRUE(s.mngr.undo());
        // One undo removes the pasted keys and also moves the blocking key back; nothing is left
        // to undo after it.
        EXPECT_EQ(s.key_frames(s.track(1)), std::vector<int>{c.blocking_key});
        EXPECT_FALSE(s.mngr.can_undo(nullptr));
    }
}

// Pasting onto keys asks to move them along only when they can move: keys
// that reach the scene's end cannot, and the paste is refused whether or
// not Insert Mode Editing is on (it governs dragged keys, not pasting).
TEST(KeyClipboard, KeysThatCannotMovePastTheSceneEndRefuseThePaste) {
    struct Case {
        int last_key;
        bool insert_mode;
        bool asked_to_move;
    };
    // The copied keys 5 and 6 need two frames, so the keys from 5 on would move by 2. From 59 that
    // leads to 61, past the end of the 60-frame scene, and the paste is refused. From 58 it leads
    // to 60, which still fits, and the user is asked.
    for (const Case& c : {Case{59, false, false}, Case{59, true, false}, Case{58, false, true},
                          Case{58, true, true}}) {
        SCOPED_TRACE(std::to_string(c.last_key) + (c.insert_mode ? " insert" : ""));
        // The keys lie in the second column: the first one holds no keys
        // that a paste may land on.
        ShownSheet s(60, 2, 1);
        s.sheet->change_insert_edit_mode(c.insert_mode);
        make_keys_key_clipboard(s, s.track(1), {5, 6, c.last_key});
        select_keys(s, s.track(1), {5, 6});
        XSheetClipboard* clip = clipboard();
        clip->copy(s.display);
        // The target row is where the copied keys themselves lie, so the originals are what stands
        // in the way.
        s.display->set_current(5, s.track_display(1), false);
        KRVScriptedUIServices ui;
        ui.queue_alert_answer(1);
        clip->paste(s.display, false);
        // A refusal is recorded in the same list as a question, so the count is 1 on both paths
        // and the text or title tells them apart.
        ASSERT_EQ(ui.inq_questions().size(), 1U);
        if (!c.asked_to_move) {
            EXPECT_EQ(ui.inq_questions()[0].message,
                      KRVString("There is not enough space to insert these keyframes."));
            EXPECT_EQ(s.key_frames(s.track(1)), (std::vector<int>{5, 6, c.last_key}));
            EXPECT_FALSE(s.mngr.can_undo(nullptr));
        } else {
            EXPECT_EQ(ui.inq_questions()[0].title, KRVString("Inserting Keys"));
            // 5 and 6 are the pasted keys; 7 and 8 are the originals moved along by 2, and the
            // last key has moved by the same amount.
            EXPECT_EQ(s.key_frames(s.track(1)), (std::vector<int>{5, 6, 7, 8, c.last_key + 2}));
            EXPECT_EQ(s.undo_label(), KRVString("paste"));
        }
    }
}

TEST(KeyClipboard, RefusedPastesSayWhyAndLeaveTheSheetAlone) {
    struct Case {
        const char* name;
        const char* message;
    };
    for (const Case& c :
         {Case{"wrong type", "Wrong type of key for this column."},
          Case{"missing column", "One or more columns are missing."},
          Case{"nothing", "No keys to insert."},
          Case{"no current", "No sub-column selected selected to paste copied keys into."}}) {
        SCOPED_TRACE(c.name);
        ShownSheet s(60, 2, 1);
        // A notes track in the second column gives the wrong type case a target that cannot take
        // the copied keys.
        auto* notes = new NotesSubColumn();
        notes->init_after_construction();
        s.column(1)->add_sub_column(notes, nullptr);
        make_keys_key_clipboard(s, s.track(0), {5, 6});
        make_keys_key_clipboard(s, s.track(1), {3});
        const std::string name = c.name;
        // This case needs keys from both columns in the bundle, so that one column can be gone
        // when the paste looks for it. The nothing case selects no key at all.
        if (name == "missing column") {
            select_keys(s, s.track(0), {5});
            select_keys(s, s.track(1), {3});
        } else if (name != "nothing") {
            select_keys(s, s.track(0), {5, 6});
        }
        XSheetClipboard* clip = clipboard();
        clip->copy(s.display);
        std::unique_ptr<XSheetKeyBundle> empty;
        // Copying without a selection leaves the clipboard empty, so there is no bundle to paste
        // through it. An empty one is built from the sheet directly to reach the message.
        if (name == "nothing") {
            ASSERT_EQ(clip->inq_kind(), XSheetClipboard::kind_empty);
            empty = std::make_unique<XSheetKeyBundle>(s.sheet.get());
        }
        // The column goes after the copy and before the paste. The selection is dropped first so
        // that it holds no cell of the removed column. The event is toggled and deleted here
        // without being given to the undo manager, so the final can_undo check speaks for the
        // paste alone.
        if (name == "missing column") {
            unselect_all(s);
            auto* removal = new AddColumnEvt(s.column(1), s.sheet.get(), false);
            removal->toggle();
            delete removal;
        }
        // Every case but two aims at the first track, which could take the keys; only the notes
        // track and the null target are themselves the reason for the refusal.
        s.display->set_current(20,
                               name == "wrong type"   ? notes->inq_display_graphic()
                               : name == "no current" ? nullptr
                                                      : s.track_display(0),
                               false);
        const std::vector<int> before = s.key_frames(s.track(0));
        KRVScriptedUIServices ui;
        if (empty) {
            // The bundle reports the refusal through its result as well as through the message.
            EXPECT_FALSE(empty->paste(s.display));
        } else {
            clip->paste(s.display, false);
        }
        ASSERT_EQ(ui.inq_questions().size(), 1U);
        EXPECT_EQ(ui.inq_questions()[0].message, KRVString(c.message));
        EXPECT_EQ(s.key_frames(s.track(0)), before);
        if (name == "wrong type") {
            EXPECT_TRUE(s.key_frames(notes).empty());
        }
        // A refused paste leaves no undo step.
        EXPECT_FALSE(s.mngr.can_undo(nullptr));
    }
}

TEST(KeyClipboard, CutRemovesTheKeysInOneStepThatUndoAndRedoFollow) {
    ShownSheet s(60, 2, 1);
    make_keys_key_clipboard(s, s.track(0), {5, 7, 9});
    // The key on 7 lies between the two that are cut and has to survive, so a cut may not clear
    // the whole range.
    select_keys(s, s.track(0), {5, 9});
    XSheetClipboard* c = clipboard();
    c->cut(s.display);
    EXPECT_EQ(s.key_frames(s.track(0)), std::vector<int>{7});
    EXPECT_EQ(s.track_display(0)->inq_cell_at(9), nullptr);
    EXPECT_EQ(s.undo_label(), KRVString("cut"));
    EXPECT_EQ(c->inq_key_bundle()->inq_count(), 2);
    ASSERT_TRUE(s.mngr.undo());
    EXPECT_EQ(s.key_frames(s.track(0)), (std::vector<int>{5, 7, 9}));
    EXPECT_NE(s.track_display(0)->inq_cell_at(9), nullptr);
    ASSERT_TRUE(s.mngr.redo());
    EXPECT_EQ(s.key_frames(s.track(0)), std::vector<int>{7});

    // What was cut pastes elsewhere.
    KRVScriptedUIServices ui;
    s.display->set_current(30, s.track_display(1), false);
    c->paste(s.display, false);
    // The gap left by the unselected key is kept: the shift is 30 - 5 = 25, so 9 lands on 34 and
    // not directly after 30.
    EXPECT_EQ(s.key_frames(s.track(1)), (std::vector<int>{30, 34}));
}

TEST(KeyClipboard, DeleteWithKeysSelectedIsOneDeleteStep) {
    ShownSheet s(60, 2, 1);
    make_keys_key_clipboard(s, s.track(0), {4, 8});
    make_keys_key_clipboard(s, s.track(1), {6});
    select_keys(s, s.track(0), {4, 8});
    select_keys(s, s.track(1), {6});
    // Only the clearing matters here; the returned pointer is not needed, because delete_selection
    // is static and finds the keys through the sheet it is given.
    clipboard();
    XSheetClipboard::delete_selection(s.display);
    EXPECT_TRUE(s.key_frames(s.track(0)).empty());
    EXPECT_TRUE(s.key_frames(s.track(1)).empty());
    EXPECT_EQ(s.undo_label(), KRVString("delete"));
    // The keys come from two tracks in two columns, yet one undo restores them all and leaves
    // nothing more to undo.
    ASSERT_TRUE(s.mngr.undo());
    EXPECT_EQ(s.key_frames(s.track(0)), (std::vector<int>{4, 8}));
    EXPECT_EQ(s.key_frames(s.track(1)), std::vector<int>{6});
    EXPECT_FALSE(s.mngr.can_undo(nullptr));
    // A null sheet is ignored.
    XSheetClipboard::delete_selection(nullptr);
}

TEST(KeyClipboard, CopyingNothingKeepsWhatTheClipboardHeld) {
    ShownSheet s(60, 2, 1);
    make_keys_key_clipboard(s, s.track(0), {5});
    select_keys(s, s.track(0), {5});
    XSheetClipboard* c = clipboard();
    c->copy(s.display);
    unselect_all(s);
    // The second copy finds no selection and must leave the clipboard as it was, not empty it.
    c->copy(s.display);
    ASSERT_EQ(c->inq_kind(), XSheetClipboard::kind_keys);
    EXPECT_EQ(c->inq_key_bundle()->inq_count(), 1);
}

TEST(KeyClipboard, FrameNumberKeysAreNeverCopied) {
    ShownSheet s(30, 1, 1);
    auto* column = s.add_model_column(0, "Frames");
    auto* frames = new FrameNumberSubColumn();
    frames->init_after_construction();
    column->add_sub_column(frames, nullptr);
    make_keys_key_clipboard(s, s.track(0), {3});
    s.display->recalc_column_positions_and_width();
    // The frame number track has a key cell of its own without any make_key call, and that cell
    // can be marked as selected like any other.
    BaseCell* first = frames->inq_key_cell_list()->inq_first_cell();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(first->inq_display_cell(), nullptr);
    first->inq_display_cell()->set_selected(true);
    select_keys(s, s.track(0), {3});
    XSheetKeyBundle bundle(s.sheet.get());
    // Two cells are marked, but only the key on frame 3 of the ordinary track is counted.
    EXPECT_EQ(bundle.inq_count(), 1);
    ASSERT_EQ(bundle.inq_children().count(), 1);
    // The one child carries the first column's label, so the frame number column has not left an
    // empty child behind either.
    EXPECT_EQ(static_cast<SubColKeyBundle*>(bundle.inq_children().inq_first())->inq_label(),
              s.column(0)->inq_label());
}

// The keys lie in different tracks of two columns, so both levels of the bundle, columns and their
// tracks, are put through the stream. The range spans the columns: first 5, last 12, three keys in
// all.
TEST(KeyClipboard, ABundleReadBackFromAStreamHasTheSameLabelsCountsRangeAndKeys) {
    ShownSheet s(60, 2, 2);
    make_keys_key_clipboard(s, s.track(0, 1), {5, 9});
    make_keys_key_clipboard(s, s.track(1, 0), {12});
    select_keys(s, s.track(0, 1), {5, 9});
    select_keys(s, s.track(1, 0), {12});
    XSheetKeyBundle bundle(s.sheet.get());
    BinOStream os;
    // The class header lets the reader create the right class by itself, as it is not told what to
    // expect.
    os.insert_with_class_hdr(&bundle);
    // The stream is closed before its bytes are taken for reading.
    ASSERT_TRUE(os.close_stream());
    KRVIStream is(os.inq_bytes());
    // The caller owns the object that was read; back below is only a typed view of it and must not
    // be deleted.
    std::unique_ptr<KRVObject> read(is.read_owned_object(nullptr));
    ASSERT_EQ(is.inq_error_state(), 0) << is.inq_error_message();
    auto* back = dynamic_cast<XSheetKeyBundle*>(read.get());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->inq_count(), 3);
    EXPECT_EQ(back->inq_first_frame(), 5);
    EXPECT_EQ(back->inq_last_frame(), 12);
    // An ASSERT, because the loop takes its bound from the original bundle and would otherwise
    // index past the end of a shorter copy. The same holds for the tracks and keys further in.
    ASSERT_EQ(back->inq_children().count(), bundle.inq_children().count());
    for (int c = 0; c < bundle.inq_children().count(); ++c) {
        auto* a = static_cast<ColumnKeyBundle*>(bundle.inq_children().inq_at(c));
        // The original's children are cast statically, but those read back are checked at run
        // time, since their class is part of what is tested.
        auto* b = dynamic_cast<ColumnKeyBundle*>(back->inq_children().inq_at(c));
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->inq_label(), a->inq_label());
        EXPECT_EQ(b->inq_count(), a->inq_count());
        ASSERT_EQ(b->inq_children().count(), a->inq_children().count());
        for (int t = 0; t < a->inq_children().count(); ++t) {
            auto* ta = static_cast<SubColKeyBundle*>(a->inq_children().inq_at(t));
            auto* tb = dynamic_cast<SubColKeyBundle*>(b->inq_children().inq_at(t));
            ASSERT_NE(tb, nullptr);
            EXPECT_EQ(tb->inq_label(), ta->inq_label());
            EXPECT_EQ(tb->inq_first_frame(), ta->inq_first_frame());
            EXPECT_EQ(tb->inq_last_frame(), ta->inq_last_frame());
            ASSERT_EQ(tb->inq_keys().count(), ta->inq_keys().count());
            // Keys are compared by position, so their order in the track has to survive as well as
            // their frame numbers and types.
            for (int k = 0; k < ta->inq_keys().count(); ++k) {
                auto* ka = static_cast<KeyCell*>(ta->inq_keys().inq_at(k));
                auto* kb = dynamic_cast<KeyCell*>(tb->inq_keys().inq_at(k));
                ASSERT_NE(kb, nullptr);
                EXPECT_EQ(kb->inq_number(), ka->inq_number());
                EXPECT_EQ(kb->inq_type(), ka->inq_type());
            }
        }
    }
}
