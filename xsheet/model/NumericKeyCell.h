#pragma once
// NumericKeyCell: a key of a numeric track. A new numeric key interpolates
// towards the next key (inbetween mode); its data holds the track's element
// count of values.
//
// A key may be ratioed to a source track (RatioKeyCellData, owned): then
// every frame of its span, also a held one, shows an inbetween that follows
// the source.
//
// Stream form (version 125): the KeyCell part, then the key's ratio data
// (object with class header, null when the key is not ratioed; from
// version 125).

#include <memory>

#include "platform/krvlib/KRVString.h"
#include "xsheet/model/KeyCell.h"

class KRVDefaultUnitHandler;
class NumericSubColumn;
class RatioKeyCellData;

class NumericKeyCell : public KeyCell {
  public:
    static constexpr int ratio_data_since_version = 125;

    NumericKeyCell(NumericSubColumn* sub, int frame, unsigned long label);
    // The KeyCell copy and a copy of the ratio data bound to the new key,
    // following the same source with a watcher of its own.
    explicit NumericKeyCell(const NumericKeyCell* source);
    explicit NumericKeyCell(KRVIStream& is);
    // Deletes the ratio data.
    ~NumericKeyCell() override;

    KRV_DECLARE_PERSISTENT(NumericKeyCell)
    void storer(KRVOStream& os) override;

    BaseCell* duplicate() const override;
    // Numeric data of the track's element count (1 to 4 elements in fixed
    // classes, any other count in NumericNCellData).
    CellData* create_data() override;
    // 3, the numeric kind.
    unsigned long inq_type() const override;
    // The key's completion, then the ratio data's (which registers its
    // watcher with the source).
    bool load_finished_with_abort() override;
    // The frame at or after which the key's span reaches the value typed in
    // text (parsed by the track's unit handler); 0 when it does not, or the
    // text is no number. Only XSheetFinderFlags::FlagForwards and
    // FlagExactMatch count. A held, single-frame or last key, and any key
    // under FlagExactMatch, answers its own frame when its element 0 equals
    // the value exactly. An interpolating key answers the frame f whose value
    // is at or before the value, with f + 1 beyond it, searching forwards from
    // the start frame or backwards from it; the next key's value itself
    // belongs to the next key.
    int find(const KRVString& text, int frame, int flags) override;
    // As KeyCell::inq_cell, except that a ratioed key in inbetween or hold
    // mode shows an inbetween on every frame of its span after its own.
    BaseCell* inq_cell(int frame) override;
    InbetweenCell* create_inbetween(int offset) override;
    // True, except on a one-element track with a next key: whether the next
    // key's element 0 is not below this key's. Inverted on an angle track.
    bool is_increasing() const override;

    // The track's element count; 1 without a numeric track.
    int inq_order() const;
    // The track's unit handler; null without a numeric track.
    KRVDefaultUnitHandler* inq_unit_handler() const;
    NumericSubColumn* inq_numeric_sub_column() const;

    // ---- Ratio.
    RatioKeyCellData* inq_ratio_data() const { return m_ratio_data.get(); }
    bool inq_is_ratioed() const { return m_ratio_data != nullptr; }
    // false deletes the ratio data; true makes new ratio data (no source yet)
    // when there is none. A change is reported as a change of the key.
    void set_is_ratioed(bool ratioed);
    // Takes data (owned from then on) as the key's ratio data, replacing any,
    // and reports the key changed.
    void add_ratio_data(RatioKeyCellData* data);
    // Hands the ratio data to the caller, detached from the key (it no longer
    // changes the key when its source changes), after reporting the key
    // changed; null when the key is not ratioed.
    RatioKeyCellData* remove_ratio_data();

    // ---- Differences of element values (0.0 where the neighbour is
    // missing).
    // This key's value minus the previous key's.
    double inq_difference_from_previous_key(int element);
    // This key's value minus the value of the previous key's last frame.
    double inq_difference_from_previous_frame(int element);
    // The value at frame (as this key shows it) minus this key's value.
    double inq_difference_from_this_key(int element, int frame);
    // The value at frame minus the value at frame - 1, both as this key shows
    // them; 0.0 for a frame below 1.
    double inq_difference_from_previous_frame(int element, int frame);

  private:
    // Element of the data of the cell this key shows at frame; the track's
    // blank value where it shows nothing.
    double inq_shown_element(int element, int frame);
    double inq_blank(int element) const;

    std::unique_ptr<RatioKeyCellData> m_ratio_data;
};
