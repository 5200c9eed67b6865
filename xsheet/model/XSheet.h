#pragma once
// XSheet: the exposure sheet of a scene, the outermost column. Its columns
// are the node columns; it also holds the scene length, the number of
// header and footer rows, the scene that owns it, the undo recorder that
// the user interface installs and the insert-edit mode of key moves.
//
// Rows: frame n is row n, 1 to the scene length; header rows are 0 and
// below; the footer rows follow the last frame.
//
// Stream form: the Column part; footer lines (int); header lines (int);
// length (int). The scene and the recorder are not stored.

#include "xsheet/model/Column.h"

class ChangeEvt;
class ChangeRecorder;
class KRVScene;

class XSheet : public Column {
  public:
    // An empty sheet of 100 frames with 7 header and 5 footer lines.
    explicit XSheet(KRVScene* scene);
    explicit XSheet(KRVIStream& is);
    ~XSheet() override;

    KRV_DECLARE_PERSISTENT(XSheet)
    void storer(KRVOStream& os) override;

    // Always empty: the sheet names nothing in a header path.
    KRVString inq_header_path() const override;
    int inq_scene_length() const override;
    int inq_header_lines() const override;
    int inq_footer_lines() const override;
    // Also requires a length of at least 1.
    bool can_set_length(int length) override;
    // Stores the length, then cuts every track to it; a new length marks the
    // sheet changed. A length below 1 is refused (nothing changes). Keys cut
    // off here are deleted without telling a sheet display: a displayed sheet
    // changes length through ChangeLengthEvt, which drops their displays first.
    void set_length(int length) override;
    XSheet* inq_xsheet() const override;
    // The first and last key frame of the whole sheet; (1, 1) without keys.
    void inq_key_range(int* first, int* last) override;
    // Every column at every depth (as inq_columns).
    KRVLinkedList* inq_shallow_sub_column_list() const override;

    // The column operations of Column, for node columns.
    virtual bool add_column(Column* column, Column* after);
    virtual Column* remove_column(Column* column);
    virtual bool move_column(Column* column, Column* after);
    // -header lines - 1: above every header row, so the sheet has no header
    // cell.
    int inq_header_line() const override;

    KRVScene* inq_scene() const { return m_scene; }
    ChangeRecorder* inq_change_recorder() const { return m_change_recorder; }
    // The undo recorder of the scene's user interface (not owned); null
    // removes it.
    void set_change_recorder(ChangeRecorder* recorder) { m_change_recorder = recorder; }
    bool inq_insert_edit_mode() const { return m_insert_edit_mode; }
    void change_insert_edit_mode(bool on) { m_insert_edit_mode = on; }

    using Column::load_finished_with_abort;
    // Sets the scene, then completes loading as a column; true aborts.
    bool load_finished_with_abort(KRVScene* scene);
    // Turns the column ratios of older scenes into key ratios.
    void convert_ratioed_columns();

    // Hands an edit that has been performed to the undo recorder, which owns
    // it from then on. Without a recorder the event is deleted (the edit
    // stands, with no undo).
    void add_change_event(ChangeEvt* evt);
    // Closes the current undo step under label; nothing without a recorder.
    void end_change(const char* label);

  private:
    int m_footer_lines = 5;
    int m_header_lines = 7;
    int m_length = 100;
    KRVScene* m_scene = nullptr;
    ChangeRecorder* m_change_recorder = nullptr;
    bool m_insert_edit_mode = false;
};
