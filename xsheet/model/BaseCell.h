#pragma once
// BaseCell: one cell of the exposure sheet: a key, an inbetween, a header
// cell or a filler row of the header.
//
// A cell holds its data (CellData, owned), a number (the frame of a key,
// the row of a header cell, the offset of an inbetween from its key), a
// label (the number of a key within its track; 0 for other cells) and the
// links of the frame-ordered list that holds it (BaseCellList).
//
// Stream form: label (long); number (int); separate-data flag (int, always 0
// from this program); when the flag is 0, the data (object with class
// header, null allowed). Writing a cell marks it saved.

#include "platform/krvlib/KRVObject.h"
#include "platform/krvlib/KRVPersistence.h"
#include "platform/krvlib/KRVString.h"

class BaseCellList;
class BaseDisplayCell;
class CellData;
class KeyCell;

class BaseCell : public KRVObject {
  public:
    // A cell at number with label: no data, no links, changed.
    BaseCell(int number, unsigned long label);
    // A copy of source's data (duplicated), number and label; no links,
    // changed.
    explicit BaseCell(const BaseCell* source);
    explicit BaseCell(KRVIStream& is);
    BaseCell(const BaseCell&) = delete;
    BaseCell& operator=(const BaseCell&) = delete;
    ~BaseCell() override;

    KRV_DECLARE_PERSISTENT(BaseCell)
    void storer(KRVOStream& os) override;

  protected:
    // The folder of separately saved cell data (an empty process-wide text).
    virtual const KRVString& inq_save_directory() const;

  public:
    // A copy with duplicated data, the same number and label, no links.
    virtual BaseCell* duplicate() const;
    // The cell's data; null when none was made. Inbetweens make theirs on
    // first use.
    virtual CellData* inq_data();
    // Hook called after the cell has been given new data.
    virtual void data_created();
    // New data for this cell, not yet attached (set_data attaches it).
    virtual CellData* create_data();
    virtual void set_number(int number);
    // The kind of track the cell belongs to (1 plain).
    virtual unsigned long inq_type() const;
    virtual KeyCell* inq_next_key() const;
    virtual KeyCell* inq_prev_key() const;
    virtual bool is_a_key() const;
    virtual bool is_an_inbetween() const;
    // Marks the cell changed when the scene store records changes, and the
    // track of the neighbouring key with it.
    virtual void set_needs_saving();
    virtual void set_just_saved();
    virtual bool inq_should_save_data() const;
    virtual bool inq_save_separate_data() const;
    // Completes loading; true aborts the load.
    virtual bool load_finished_with_abort();
    virtual bool inq_can_compress_keys() const;
    // Whether the cell's text matches text under the XSheetFinderFlags in
    // flags: the cell's number (-1 for number 0) on a match, else 0.
    virtual int find(const KRVString& text, int frame, int flags);
    // Toggles the data's ringed mark (nothing without data).
    virtual void ring_unring();

    int inq_number() const { return m_number; }
    unsigned long inq_label() const { return m_label; }
    void set_label(unsigned long label) { m_label = label; }
    BaseCell* inq_next() const { return m_next; }
    BaseCell* inq_prev() const { return m_prev; }
    bool inq_data_exists() const { return m_data != nullptr; }
    // Destroys the old data and takes data (null allowed), linking it back to
    // this cell.
    void set_data(CellData* data);
    BaseDisplayCell* inq_display_cell() const { return m_display_cell; }
    void set_display_cell(BaseDisplayCell* display) { m_display_cell = display; }
    bool inq_needs_saving() const;
    int inq_needs_saving_flags() const { return m_needs_saving; }

    // Name of a file holding the cell's data on its own: "Key_<label>.celldata".
    KRVString inq_data_file() const;
    // The save folder, "/" and inq_data_file().
    KRVString inq_full_path_data_file() const;
    // Drops the data held in memory when the cell saves it separately and is
    // unchanged (true); else false.
    bool compress_cell();

  protected:
    friend class BaseCellList;
    void set_next(BaseCell* next) { m_next = next; }
    void set_prev(BaseCell* prev) { m_prev = prev; }
    void set_list(const BaseCellList* list) { m_list = list; }
    const BaseCellList* inq_list() const { return m_list; }
    // The data without making any (inq_data may make it).
    CellData* inq_data_if_any() const { return m_data; }

  private:
    CellData* m_data = nullptr;
    BaseCell* m_next = nullptr;
    BaseCell* m_prev = nullptr;
    // The list the cell is linked into, so that a list knows its own cells
    // without walking them.
    const BaseCellList* m_list = nullptr;
    int m_number = 0;
    unsigned long m_label = 0;
    int m_needs_saving = 1;
    BaseDisplayCell* m_display_cell = nullptr;
};
