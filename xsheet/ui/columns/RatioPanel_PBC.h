#pragma once
// RatioPanel_PBC: the portable half of the ratio panel, the modal dialog in
// which the user edits one ratioed key's ratio data: per element (up to X, Y
// and Z) the ratio and the lock value, the lock frame and the source track.
//
// It keeps the values as texts the dialog shows: ratios as plain numbers,
// lock values in the key's track units (element 1 as a vertical value), and
// the lock frame as a real frame number (the dialog shows and takes it as a
// frame counted after the scene's start trim). apply_values writes texts back
// and records one undo step "Apply Ratio Values" in the key's sheet.
//
// The panel lives for one run; it does not own the ratio data (the key does)
// nor the source tracks.

#include <memory>
#include <vector>

#include "platform/krvlib/KRVString.h"
#include "platform/panelkit/KRVWindow_PBC.h"

class KRVDefaultUnitHandler;
class KRVLinkedList;
class NumericSubColumn;
class RatioKeyCellData;

class RatioPanel_PBC : public KRVWindow_PBC {
  public:
    // data must outlive the panel. The window is titled "Ratio Panel".
    explicit RatioPanel_PBC(RatioKeyCellData* data);
    ~RatioPanel_PBC() override;
    RatioPanel_PBC(const RatioPanel_PBC&) = delete;
    RatioPanel_PBC& operator=(const RatioPanel_PBC&) = delete;

    // Texts, lock-frame text and current source from the ratio data as it
    // now stands.
    void rebuild_texts();
    // The lock frame as the user sees it: counted after the scene's start
    // trim, as decimal text.
    KRVString inq_lock_frame_text() const;
    // The unit of the lock-value texts and of the ratio data (not undoable).
    void set_unit_type(int unit);
    // Writes the texts into the ratio data, recomputes the key and records
    // "Apply Ratio Values" in the key's sheet. Only the first element-count
    // texts are read; a missing or unreadable text (ratio, lock value or
    // lock frame) keeps the stored value. lock_frame_text is a trimmed frame
    // number. Without a sheet the values are applied and nothing recorded.
    void apply_values(const std::vector<KRVString>& ratio_texts,
                      const std::vector<KRVString>& lock_texts, const KRVString& lock_frame_text,
                      NumericSubColumn* source);
    // Warns ("WARNING Selected source column is of a different type to the
    // ratioed keyCell") when candidate's unit dimension differs from the
    // key's track's; true when it warned. The choice stands either way.
    bool check_source(NumericSubColumn* candidate);

    RatioKeyCellData* inq_ratio_data() const { return m_data; }
    int inq_element_count() const { return m_count; }
    const std::vector<KRVString>& inq_ratio_texts() const { return m_ratio_texts; }
    const std::vector<KRVString>& inq_lock_texts() const { return m_lock_texts; }
    // The real lock frame as decimal text.
    const KRVString& inq_real_lock_frame_text() const { return m_lock_frame_text; }
    NumericSubColumn* inq_current_source() const { return m_source; }
    // The tracks that may serve as source, in the order the list shows them.
    KRVLinkedList* inq_candidates() const { return m_candidates.get(); }
    KRVDefaultUnitHandler* inq_unit_handler() const { return m_units.get(); }

    // Trimmed and real frame numbers of the key's scene (the same outside a
    // scene).
    int trimmed_frame(int real) const;
    int real_frame(int trimmed) const;

  private:
    NumericSubColumn* key_track() const;

    RatioKeyCellData* m_data;
    int m_count = 1;
    std::vector<KRVString> m_ratio_texts;
    std::vector<KRVString> m_lock_texts;
    KRVString m_lock_frame_text;
    NumericSubColumn* m_source = nullptr;
    std::unique_ptr<KRVLinkedList> m_candidates;
    std::unique_ptr<KRVDefaultUnitHandler> m_units;
    // The values before the next Apply: refreshed after each Apply so that
    // every step undoes to the values just before it.
    std::unique_ptr<RatioKeyCellData> m_before;
};
