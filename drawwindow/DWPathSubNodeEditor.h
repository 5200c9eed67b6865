#pragma once
// DWPathSubNodeEditor: the motion-path part of a moving node's on-screen
// editor (transform, camera and translate nodes). It watches the node's move
// column (through the watcher column_watcher_new makes) and, while the
// column holds a path track, keeps an edit copy of the path's curves that
// the curve toolkit edits.
//
// Two directions, both through cargos on the curve sets:
// - Changes reaching the real path from elsewhere (undo, the exposure sheet,
//   imported motion) are mirrored into the copy, segment by segment.
// - Edits made to the copy are written back into the path track as undoable
//   events; the step stays open until the toolkit reports the end of its
//   edit, which closes it with the edit's label ("Vector Edit" without one).
//   An edit that writes nothing (a selection) closes no step.
// The editor's own writes echo back through the cargos while it is active
// and are ignored.
//
// A segment of the real path that its table does not know (a damaged scene)
// gets no copy: it is neither shown nor written back.
//
// Wiring: a node editor makes one with its frame editor and itself, and its
// column watcher hands the move column over by returning
// column_watcher_new(...) from create_new_watcher for that column.

#include <vector>

#include "drawwindow/DWSubNodeEditor.h"
#include "platform/krvlib/Vector2.h"

class Bead;
class ColumnWatcher;
class DWEditSetCargo;
class DWPathSegmentCargo;
class DWPathSetCargo;
class KeyCell;
class MoveColumn;
class PathSubColumn;
class SetSquidge;
class SquidgeSet;
class SquidgeTable;
class SubColumn;
class SubColumnWatcher;

class DWPathSubNodeEditor : public DWSubNodeEditor {
  public:
    // Neither pointer is owned; owner may be null (updates then reach no
    // glyph).
    DWPathSubNodeEditor(DWFrameEditor* frame_editor, DWNodeEditor* owner);
    // Detaches from a path still attached.
    ~DWPathSubNodeEditor() override;

    const char* class_name() const override { return "DWPathSubNodeEditor"; }

    // The move column's position at the editor's frame; (0, 0) without one.
    virtual Vector2 inq_position();
    // Writes the position from old_pos to new_pos in the two position modes
    // (recorded: one step "Move"); changes nothing in path mode. Dropped
    // while the editor is active.
    virtual void set_position(const Vector2& old_pos, const Vector2& new_pos, bool record);

    MoveColumn* inq_move_column() const { return m_move_column; }
    PathSubColumn* inq_path_subcolumn() const;
    bool inq_is_path_mode() const;
    // The edit copy; null while the column has no path track.
    SquidgeSet* inq_edit_set() const { return m_edit_set; }
    SquidgeTable* inq_table() const { return m_table; }
    // The marker of the copy that key is tied to, or null; its position,
    // (0, 0) when there is none.
    Bead* inq_marker(const KeyCell* key) const;
    Vector2 inq_marker_position(const KeyCell* key) const;
    // True from the first write back until the toolkit's edit ends.
    bool inq_edit_open() const { return m_edit_open; }

    // A watcher of the move column (sub) for the node editor's column
    // watcher (parent), under label; it attaches this editor to the path
    // track whenever the column has one. The parent owns it.
    SubColumnWatcher* column_watcher_new(SubColumn* sub, unsigned long label,
                                         ColumnWatcher* parent);

    // --- Called by the move-column watcher ---
    void set_move_column(MoveColumn* column) { m_move_column = column; }
    void attach(PathSubColumn* path);
    void detach();
    // The path went without a notice (its column was destroyed): lets go of
    // the copy and the cargos without touching the path or its table.
    void forget_path();

    // --- Called by the cargos of the real path ---
    void real_segment_added(SetSquidge* segment);
    void real_segment_removed(SetSquidge* segment);
    void real_segment_changed(SetSquidge* segment);

    // --- Called by the cargos of the edit copy ---
    void copy_segment_added(SetSquidge* segment);
    void copy_segment_changed(SetSquidge* segment);
    void copy_segment_removed(SetSquidge* segment);
    void copy_segment_selected();
    void copy_marker_added(Bead* marker);
    void copy_marker_being_removed(Bead* marker);
    void copy_edit_finished(const char* label);

  private:
    static SetSquidge* with_label(const SquidgeSet* set, unsigned long label);
    // The copy's segment twin of a real segment, or null.
    SetSquidge* copy_of(const SetSquidge* real) const;
    void add_copy_of(const SetSquidge* real);
    void drop_copy(SetSquidge* copy);
    void set_copy_cargos(SetSquidge* copy);
    static void delete_copy_cargos(SetSquidge* copy);
    void watch_real_segment(SetSquidge* segment);
    void unwatch_real_segment(SetSquidge* segment);
    // Whether the real set's table knows the segment (a damaged scene may
    // hold one it does not).
    bool in_table(const SetSquidge* real) const;
    void update_owner(int code);
    // Records a copy segment's change on the path's track (the step stays
    // open until the edit ends); nothing without the track.
    void record_path_change(SetSquidge* segment, bool removed);

    MoveColumn* m_move_column = nullptr;
    PathSubColumn* m_path = nullptr;
    DWEditSetCargo* m_edit_cargo = nullptr;
    DWPathSetCargo* m_path_cargo = nullptr;
    std::vector<DWPathSegmentCargo*> m_segment_cargos;
    SquidgeSet* m_edit_set = nullptr;
    SquidgeTable* m_table = nullptr;
    bool m_edit_open = false;
};
