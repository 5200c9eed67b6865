#pragma once
// Numeric4CellData: numeric cell data of 4 elements, held as a Vector4 (x, y, z, w).
//
// Stream form: the CellData part, then the Vector4 embedded.

#include "platform/krvlib/Vector4.h"
#include "xsheet/model/BaseNumericCellData.h"

class NumericInbetweenCell;
class NumericKeyCell;

class Numeric4CellData : public BaseNumericCellData {
  public:
    // A key's data at the blank values of the key's track (zeros without a
    // track).
    explicit Numeric4CellData(NumericKeyCell* key);
    // An inbetween's data, computed from the neighbouring keys.
    explicit Numeric4CellData(NumericInbetweenCell* cell);
    explicit Numeric4CellData(const Numeric4CellData* source);
    explicit Numeric4CellData(KRVIStream& is);
    ~Numeric4CellData() override;

    KRV_DECLARE_PERSISTENT(Numeric4CellData)
    void storer(KRVOStream& os) override;

    CellData* duplicate() const override;
    Vector inq_value() const override;
    double inq_element(int i) const override;
    void set_element(int i, double v) override;
    int inq_order() const override;

    // The elements as a fixed vector.
    Vector4 inq_vector() const { return m_value; }

  private:
    Vector4 m_value;
};
