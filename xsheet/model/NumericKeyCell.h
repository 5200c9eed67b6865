#pragma once
// NumericKeyCell: a key of a numeric track. A new numeric key interpolates
// towards the next key (inbetween mode); its data holds the track's element
// count of values.
//
// Stream form (version 125): the KeyCell part, then the key's ratio data
// (object with class header, null when the key is not ratioed; from
// version 125).

#include "xsheet/model/KeyCell.h"

class KRVDefaultUnitHandler;
class NumericSubColumn;

class NumericKeyCell : public KeyCell {
  public:
    static constexpr int ratio_data_since_version = 125;

    NumericKeyCell(NumericSubColumn* sub, int frame, unsigned long label);
    explicit NumericKeyCell(const NumericKeyCell* source);
    explicit NumericKeyCell(KRVIStream& is);
    ~NumericKeyCell() override;

    KRV_DECLARE_PERSISTENT(NumericKeyCell)
    void storer(KRVOStream& os) override;

    BaseCell* duplicate() const override;
    // Numeric data of the track's element count (1 to 4 elements in fixed
    // classes, any other count in NumericNCellData).
    CellData* create_data() override;
    // 3, the numeric kind.
    unsigned long inq_type() const override;
    InbetweenCell* create_inbetween(int offset) override;

    // The track's element count; 1 without a numeric track.
    int inq_order() const;
    // The track's unit handler; null without a numeric track.
    KRVDefaultUnitHandler* inq_unit_handler() const;
    NumericSubColumn* inq_numeric_sub_column() const;
};
