#pragma once
// Numeric2CellData: numeric cell data of 2 elements, held as a Vector2 (x, y).
//
// Stream form: the CellData part, then the Vector2 embedded.

#include "platform/krvlib/Vector2.h"
#include "xsheet/model/BaseNumericCellData.h"

class NumericInbetweenCell;
class NumericKeyCell;

class Numeric2CellData : public BaseNumericCellData {
  public:
    // A key's data at the blank values of the key's track (zeros without a
    // track).
    explicit Numeric2CellData(NumericKeyCell* key);
    // An inbetween's data, computed from the neighbouring keys.
    explicit Numeric2CellData(NumericInbetweenCell* cell);
    explicit Numeric2CellData(const Numeric2CellData* source);
    explicit Numeric2CellData(KRVIStream& is);
    ~Numeric2CellData() override;

    KRV_DECLARE_PERSISTENT(Numeric2CellData)
    void storer(KRVOStream& os) override;

    CellData* duplicate() const override;
    Vector inq_value() const override;
    double inq_element(int i) const override;
    void set_element(int i, double v) override;
    int inq_order() const override;

    // The elements as a fixed vector.
    Vector2 inq_vector() const { return m_value; }

  private:
    Vector2 m_value;
};
