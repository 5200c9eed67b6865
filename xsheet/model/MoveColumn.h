#pragma once
// MoveColumn: the position column of a moving node (transform, move, camera
// and camera-move nodes). It keeps the position over time in one of three
// modes, each with its own tracks, found by their labels:
//
//   mode 0 (path):     a PathSubColumn, label 4, headed "PATH";
//   mode 1 (combined): a two-element NumericTSubColumn, label 3, headed
//                      "E/W - N/S" (east-west in element 0, north-south in 1);
//   mode 2 (separate): a NumericXSubColumn, label 1, "E/W", then a
//                      NumericYSubColumn, label 2, "N/S".
//
// A new move column is in mode 2. Changing the mode (prime_column) deletes
// the tracks of the old mode and their keys and makes fresh ones. The user
// cannot remove the column, and it has no header line of its own.
//
// Stream form (version 81): the Column part, then the mode (int).

#include "platform/krvlib/Vector2.h"
#include "xsheet/model/Column.h"

class NumericSubColumn;
class PathSubColumn;

class MoveColumn : public Column {
  public:
    static constexpr int PATH_MODE = 0;
    static constexpr int COMBINED_MODE = 1;
    static constexpr int SEPARATE_MODE = 2;

    // An empty column in mode 2; init_after_construction makes its tracks.
    MoveColumn();
    // The Column copy (with tracks when copy_cells is true), with source's
    // label and mode.
    MoveColumn(const MoveColumn* source, bool copy_cells);
    explicit MoveColumn(KRVIStream& is);
    ~MoveColumn() override;

    KRV_DECLARE_PERSISTENT(MoveColumn)
    void storer(KRVOStream& os) override;

    SubColumn* duplicate() const override;
    // The header cells, then the E/W and N/S tracks of mode 2.
    void init_after_construction() override;
    // 20, the move-column kind.
    unsigned long inq_type() const override;
    // -1: no header line of its own.
    int inq_header_line() const override;
    // False: the user cannot remove it.
    bool can_remove() const override;
    // A new MoveSubColPrefs of this column.
    SubColPrefs* create_preferences_object() override;
    // For a MoveSubColPrefs: prime_column with its mode, then each track, in
    // order, applies the stored preferences object of its position (null
    // where none is stored). Other preferences change nothing.
    void apply_preferences_object(SubColPrefs* prefs) override;

    // ---- New virtual operations, in slot order.
    // Stores the mode without touching the tracks; a new mode marks the
    // column changed.
    virtual void really_set_mode(int mode);
    virtual int inq_mode() const;
    // The track labelled 4 (the path), or null.
    virtual PathSubColumn* inq_path_column() const;
    // The position at frame: (element 0, element 1) of the path or T track in
    // modes 0 and 1; (element 0 of the E/W track, element 0 of the N/S track)
    // in mode 2, a missing track giving 0. (0, 0) in any other mode or when
    // the track of mode 0 or 1 is missing.
    virtual Vector2 inq_translation(int frame);

    // Nothing for the current mode. Otherwise deletes every track, stores
    // mode and makes the tracks of that mode (none for a mode other than 0, 1
    // or 2).
    void prime_column(int mode);
    // Rebuilds the column from the position tracks an old scene kept in the
    // node, which the column takes over (first is always given): with both,
    // mode 2 with first as E/W (label 1) and second as N/S (label 2); with
    // only first: mode 0 with a path track made from first (which is then
    // deleted) when first's value policy is a path policy, else mode 1 with
    // first as the pair (label 3). The tracks the column had are deleted.
    void convert_old_file(NumericSubColumn* first, NumericSubColumn* second);

  private:
    void delete_sub_columns();
    void add_labelled(SubColumn* sub, const char* header, unsigned long label, SubColumn* after);

    int m_mode = SEPARATE_MODE;
};
