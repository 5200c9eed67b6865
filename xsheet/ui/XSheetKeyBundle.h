#pragma once
// XSheetKeyBundle: the selected keys of a whole exposure sheet, as one
// ColumnKeyBundle per column with selected keys, each holding one
// SubColKeyBundle per track. Pasting puts the earliest copied key on the
// sheet display's current row; every track keeps its offset from it.
//
// Targets are found again by label (column label, then track label within
// it). Keys of one track may instead land on whatever track is current, and
// keys of several tracks of one column on the current column, when the key
// types fit.
//
// Every refusal is told in an alert panel and leaves the sheet as it was;
// the caller closes the undo step either way.
//
// Stream form (unversioned): the ColumnKeyBundle form.

#include "xsheet/ui/ColumnKeyBundle.h"

class Column;
class DisplayXSheet;
class XSheet;

class XSheetKeyBundle : public ColumnKeyBundle {
  public:
    // Copies the selected keys of every column of sheet (nested columns
    // included; frame-number tracks never).
    explicit XSheetKeyBundle(XSheet* sheet);
    explicit XSheetKeyBundle(KRVIStream& is);
    ~XSheetKeyBundle() override;

    KRV_DECLARE_PERSISTENT(XSheetKeyBundle)

    // Column bundles for the sheet's columns.
    SubColKeyBundle* make_child_bundle(SubColumn* column) override;

    // Pastes at sheet's current row: the target check, room made (asking
    // first), the keys inserted. False, with the user told why, when a step
    // refuses.
    bool paste(DisplayXSheet* sheet);
    // Finds the target of every bundle; false after an alert when one is
    // missing or refuses a key type. With allow_retarget a single column
    // bundle may land on the current column or track.
    bool check_targets(DisplayXSheet* sheet, bool allow_retarget);
    // Points bundle and its children at column and its tracks by label;
    // false when either is null, a label is missing or a track refuses a
    // key type.
    bool check_column(Column* column, ColumnKeyBundle* bundle);
    // Makes span free frames at row on every target track, moving keys
    // along after asking; false when the user says no or a track cannot.
    bool make_room(int span, int row);
    // Inserts fresh copies of the keys at the current row, one undoable
    // event per track. True.
    bool insert_keys(DisplayXSheet* sheet);

  private:
    template <typename Fn>
    void for_each_track_bundle(Fn fn) const;
};
