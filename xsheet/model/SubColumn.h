#pragma once
// SubColumn: one track of the exposure sheet.
//
// A track holds its keys in frame order (each key governs the frames up to
// the next one, KeyCell), the cells of its header rows (the first is the
// header cell with the track's name), a label that names it within its
// column, display flags and the watchers that observe it. Every typed track
// derives from it; Column is the track that holds tracks and XSheet the
// outermost column of a scene.
//
// Frames run from 1 to the scene length, which a track asks its column for
// (up to the sheet); a track outside any column has 1000000 frames, 7 header
// lines and 5 footer lines.
//
// Editing keeps the key list ordered by frame, every key's interpolation
// length in step with its neighbours and the scene length, drops the cached
// inbetweens of every key whose neighbourhood changed and reports the
// changed frames to the watchers. An edit that a rule refuses (a can_...
// query answers false) changes nothing.
//
// Stream form: the key cell list and the header cell list (each embedded, a
// BaseCellList); the column (object with class header: a reference to the
// column being written, or null); label (long); next key label (long);
// display flags (int). A track read from a stream is unchanged, has no
// watchers, and is detached until the column that reads it takes it in.

#include <memory>
#include <vector>

#include "platform/krvlib/KRVObject.h"
#include "platform/krvlib/KRVPersistence.h"
#include "platform/krvlib/KRVString.h"
#include "xsheet/model/BaseCellList.h"
#include "xsheet/model/CellType.h"

class BaseCell;
class Column;
class DisplaySubColumn;
class IntArray;
class KRVColour;
class KRVLinkedList;
class KRVStringList;
class KeyCell;
class SlotList;
class SubColPrefs;
class SubColumnWatcher;
class XSheet;

class SubColumn : public KRVObject {
  public:
    static constexpr int DisplayHidden = 1;
    static constexpr int DisplayCollapsed = 2;

    // Set by the preferences together with their insert-mode setting; key
    // moves consult the sheet's insert edit mode instead.
    static bool shuffle_to_make_space_for_keys;

    // An empty track: label 0, next key label 1, changed. The creator gives
    // it its header cells with init_after_construction.
    SubColumn();
    // A copy of source's label, next key label and display flags, and when
    // copy_cells is true a copy of every key and header cell (keys belong to
    // the copy). The copy is changed, detached and has no watchers.
    SubColumn(const SubColumn* source, bool copy_cells);
    explicit SubColumn(KRVIStream& is);
    SubColumn(const SubColumn&) = delete;
    SubColumn& operator=(const SubColumn&) = delete;
    // Leaves its column, calls scene_closing on each watcher (which must not
    // use the track afterwards) and frees its cells.
    ~SubColumn() override;

    KRV_DECLARE_PERSISTENT(SubColumn)
    void storer(KRVOStream& os) override;

    // ---- Virtual operations, in slot order.
    // A deep copy (see the copy constructor, with cells).
    virtual SubColumn* duplicate() const;
    // Makes the header cells: the header cell (holding the default header
    // text) at inq_header_line(), then filler rows down to row -1. Called
    // once by the creator of a track.
    virtual void init_after_construction();
    // Sets the column, then cuts the track to the column's scene length.
    virtual void added_to_column(Column* column);
    // The kind of track (1 plain; typed tracks answer their own code).
    virtual unsigned long inq_type() const;
    virtual KRVString inq_default_header_string() const;
    // "..." unless the track has no key or one key at frame 1.
    virtual KRVString inq_summary();
    // The column's header path, " - " and this track's header text; empty
    // without a column.
    virtual KRVString inq_header_path() const;
    // A new list of the keys in frame order (the caller deletes the list,
    // not the keys).
    virtual KRVLinkedList* key_cells() const;
    virtual int inq_scene_length() const;
    virtual int inq_header_lines() const;
    virtual int inq_footer_lines() const;
    // The row of the track's header cell (0 for a plain track).
    virtual int inq_header_line() const;
    // Whether a key can be made at frame: within 1 to the scene length and
    // no key there.
    virtual bool can_make_key(int frame);
    // Makes a key at frame from the cell shown there (its data copied, an
    // inbetween's ease curve split off the key before) and inserts it. Null
    // (nothing changed) when can_make_key refuses.
    virtual KeyCell* make_key(int frame);
    // A new key of this track's kind, not yet placed (frame -1).
    virtual KeyCell* create_new_key_with_label(unsigned long label);
    // Places key at frame. False, and the caller keeps the key, when the
    // frame holds a key, the key is of another kind (type code) or already in
    // a list. Callers that paste ask can_insert_key_type first.
    virtual bool insert_key(KeyCell* key, int frame);
    virtual bool can_remove_key(KeyCell* key);
    // Unlinks key and hands it back (commands ask can_remove_key first);
    // null (nothing changed) when it is not a key of this track.
    virtual KeyCell* remove_key(KeyCell* key);
    virtual void column_being_removed();
    virtual void column_being_added();
    virtual bool can_remove() const;
    // Gives the consecutive keys starting at from[0] the frames of to, in
    // order, and sets each one's interpolation length directly (the last
    // one's up to the scene end). Nothing changes when the lists differ in
    // length, the run is shorter than the lists, or the new frames would
    // break the frame order of the track.
    virtual void move_key_cells(IntArray* from, IntArray* to);
    // Moves the keys at frames by delta (in insert mode when the sheet's
    // insert edit mode is on). Nothing changes when can_move_key_cells_by
    // refuses.
    virtual void move_key_cells_by(SlotList& frames, int delta);
    virtual bool can_move_key_cells_by(SlotList& frames, int delta);
    // Marks the track changed when the scene store records changes, and its
    // column with it.
    virtual void set_needs_saving();
    // Marks the track and its cells saved.
    virtual void set_just_saved();
    // Completes loading; true aborts the load.
    virtual bool load_finished_with_abort();
    // Whether the scene may be length frames long: no key lies beyond it.
    virtual bool can_set_length(int length);
    // Destroys the keys beyond length and resets the new last key; marks
    // the track changed when a key went.
    virtual void set_length(int length);
    virtual bool is_column() const;
    virtual bool can_insert_key_type(KeyCell* key) const;
    virtual XSheet* inq_xsheet() const;
    // Whether frames a and b show the same thing: both nothing, or cells
    // with the same data (so a held frame equals its key frame).
    virtual bool is_frame_the_same(int a, int b);
    // Widens *first and *last to the track's first and last key.
    virtual void inq_key_range(int* first, int* last);
    virtual const KRVColour* inq_bg_colour() const;
    virtual int inq_colour_type() const;
    // A new preferences object of the track (null for plain tracks).
    virtual SubColPrefs* create_preferences_object();
    virtual void apply_preferences_object(SubColPrefs* prefs);
    // Searches for text from frame under the XSheetFinderFlags in flags: a
    // frame number, -1 for a match in the header rows, 0 when not found.
    virtual int find(const KRVString& text, int frame, int flags);
    virtual void get_dependencies(KRVStringList& files, bool flag);
    virtual void mark_used_assets();
    virtual bool is_empty();
    virtual void convert_ratio_column_to_key_based();
    // Drops the inbetween cells of every key.
    virtual void clear_all_inbetweens();

    // ---- Keys.
    // A new key with the next key label (the label counter steps on).
    KeyCell* create_new_key();
    // Whether key may be placed at frame: no key there.
    bool can_insert_key(KeyCell* key, int frame);
    // Places a run of pasted keys, shifted so the first lands at frame; keys
    // whose frames are taken are skipped and stay the caller's. True.
    bool insert_keys(int frame, KeyCell** keys, int count);
    // Moves key to frame, pushing a run of keys at frame aside.
    void move_key_to(KeyCell* key, int frame);
    // Pushes the key at frame (and the run of keys on consecutive frames
    // beyond it) step frames further.
    void make_gap_at(int frame, int step);
    // Whether the keys at frames are consecutive keys of the track; the
    // walked keys are appended to out when it is given.
    bool inq_if_keys_are_contiguous(SlotList& frames, KRVLinkedList* out);
    // Moves the key at each frame of from to the frame at the same place in
    // to, all at once. Frames without a key are skipped; nothing moves when
    // the new frames would collide.
    void move_keys_to_slots(IntArray* from, IntArray* to);
    // Drops the inbetweens of key and of its previous key.
    void fully_dirty_inbetweens_around(KeyCell* key);
    // Free frames from frame to the next key, else to the scene end.
    int inq_space_at(int frame);
    bool can_make_space_at(int frame, int needed, int shift);

    // ---- Cells and frames.
    // The cell shown at frame, or null.
    BaseCell* inq_cell(int frame);
    CellType inq_celltype(int frame);

    // ---- Structure and accessors.
    Column* inq_column() const { return m_column; }
    void set_column(Column* column) { m_column = column; }
    unsigned long inq_label() const { return m_label; }
    void set_label(unsigned long label) { m_label = label; }
    unsigned long inq_next_key_label() const { return m_next_key_label; }
    DisplaySubColumn* inq_display_graphic() const { return m_display_graphic; }
    // Called when a track that still has a display is destroyed, so the
    // display stops pointing at it (set by the exposure-sheet displays).
    static void (*display_orphaned)(DisplaySubColumn* display);
    void set_display_graphic(DisplaySubColumn* display) { m_display_graphic = display; }
    BaseCellList* inq_key_cell_list() { return &m_key_cells; }
    const BaseCellList* inq_key_cell_list() const { return &m_key_cells; }
    BaseCellList* inq_misc_cell_list() { return &m_misc_cells; }
    // Adds a header-row cell in order of row; the track owns it. Both calls
    // mark the track changed.
    void add_misc_cell(BaseCell* cell);
    // Unlinks a header-row cell and hands it back; null when absent.
    BaseCell* remove_misc_cell(BaseCell* cell);
    // The first header-row cell; null when there is none.
    BaseCell* inq_header_cell() const { return m_misc_cells.inq_first_cell(); }
    KeyCell* inq_first_key() const;
    KeyCell* inq_last_key() const;
    // The frame of the last key; 0 without keys.
    int inq_last_key_position() const;
    // A new set of every key frame (the caller deletes it).
    SlotList* inq_keys_slot_postions() const;
    // 1-based position of the key at or before row; -1 when none.
    int inq_key_pos_at_row(int row);
    // Header lines + scene length + footer lines.
    int inq_total_lines() const;
    // Whether key moves in this track work in insert mode (the sheet's
    // setting; false without a sheet).
    bool inq_insert_edit_mode() const;

    // Sets the text of the header cell (nothing without one) and marks the
    // track changed when the text differs.
    void set_header_text(const KRVString& text);
    // The header cell's text; null without a header cell or text.
    const KRVString* inq_header_text() const;

    // ---- Display flags (each change marks the track changed).
    int inq_display_flags() const { return m_display_flags; }
    void set_display_flags(int mask);
    void clear_display_flags(int mask);
    // True when any bit of mask is set.
    bool compare_display_flags(int mask) const;
    void set_collapsed();
    void set_hidden();
    void set_fully_shown();

    // ---- Saving marks.
    bool inq_needs_saving() const;
    int inq_needs_saving_flags() const { return m_needs_saving; }

    // ---- Watchers (not owned).
    // Registers w; a watcher made for another track is moved to this one.
    void add_watcher(SubColumnWatcher* w);
    // Unregisters w and returns it; null when it was not registered.
    SubColumnWatcher* remove_watcher(SubColumnWatcher* w);
    // The first registered watcher with label; null when none.
    SubColumnWatcher* inq_watcher(unsigned long label) const;
    // The registered watchers; null before the first add_watcher.
    KRVLinkedList* inq_watcher_list() const { return m_watchers.get(); }
    void tell_watchers_frame_changed(int frame);
    void tell_watchers_frame_range_changed(int first, int last);
    void tell_watchers_all_frames_changed();
    void inform_watchers_column_being_removed();

  protected:
    // Recomputes a key's interpolation length and marks it changed.
    static void settle(KeyCell* key);
    // The key exactly at frame; null when none.
    KeyCell* key_at(int frame);

  private:
    friend class Column;
    friend class SubColumnWatcher;

    void move_keys_in_insert_mode(SlotList& frames, int delta);
    void link_watcher(SubColumnWatcher* w);
    void unlink_watcher(SubColumnWatcher* w);

    BaseCellList m_key_cells;
    BaseCellList m_misc_cells;
    Column* m_column = nullptr;
    DisplaySubColumn* m_display_graphic = nullptr;
    unsigned long m_label = 0;
    unsigned long m_next_key_label = 1;
    int m_needs_saving = 1;
    int m_display_flags = 0;
    std::unique_ptr<KRVLinkedList> m_watchers;
    // Every watcher whose track is this one, registered or not, so none is
    // left pointing at a destroyed track.
    std::vector<SubColumnWatcher*> m_watcher_links;
    // Cells a damaged stream put where they do not belong: kept, unused,
    // until the track goes, since later parts of the stream may refer to
    // them.
    std::vector<std::unique_ptr<BaseCell>> m_unused_from_stream;
};
