#pragma once
// CellData: what one cell of the exposure sheet holds: an optional text and
// a ringed mark. Typed tracks derive their own data classes from it.
//
// The data belongs to one cell (BaseCell owns it); changes mark that cell as
// needing saving, and a change of a key's data tells the key's track which
// frame changed.
//
// Stream form (version 118): the text (object with class header, null when
// there is none); the owning cell (object with class header: a reference to
// the cell being written); ringed (int). Streams from before 118 carry no
// ringed value and read unringed.

#include <memory>

#include "platform/krvlib/KRVObject.h"
#include "platform/krvlib/KRVPersistence.h"
#include "platform/krvlib/KRVString.h"

class BaseCell;

class CellData : public KRVObject {
  public:
    static constexpr int ringed_since_version = 118;

    explicit CellData(BaseCell* cell);
    // A copy of source's text and ringed mark, belonging to no cell.
    explicit CellData(const CellData* source);
    explicit CellData(KRVIStream& is);
    CellData(const CellData&) = delete;
    CellData& operator=(const CellData&) = delete;
    ~CellData() override;

    KRV_DECLARE_PERSISTENT(CellData)
    void storer(KRVOStream& os) override;

    // A new copy (text and ringed mark) belonging to no cell; the new owner
    // attaches it with BaseCell::set_data.
    virtual CellData* duplicate() const;
    // Completes loading; true would abort the load. False here.
    virtual bool load_finished_with_abort();
    // The text; null when there is none.
    virtual const KRVString* inq_string() const;
    // Stores a copy of s and marks the owning cell changed.
    virtual void set_string(const KRVString& s);
    virtual bool inq_cell_ringed() const;
    // Nothing when the mark is already b; else stores it and marks the cell
    // changed.
    virtual void set_cell_ringed(bool ringed);

    BaseCell* inq_cell() const { return m_cell; }
    void set_cell(BaseCell* cell) { m_cell = cell; }

    // Called by typed data after a value change: a key's data marks the key
    // changed, drops the cached inbetweens on both sides of the key and
    // reports the key's frame changed to its track's watchers.
    void data_changed();

  protected:
    // Marks the owning cell changed (nothing without a cell).
    void mark_cell_changed();

  private:
    BaseCell* m_cell = nullptr;
    std::unique_ptr<KRVString> m_text;
    bool m_ringed = false;
};
