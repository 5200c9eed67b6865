#pragma once
// BaseNumericCellData: the value of a cell of a numeric track: a small
// fixed set of real numbers (its elements), one per component of the track.
//
// A key's data starts at the track's blank values, keeps its elements
// within the track's limits, and tells the key and the track when an element
// changes. An inbetween's data is computed once, when it is made, by the
// track's value policy from the neighbouring keys; it is never stored and
// never limited. Numeric data has no text.
//
// Abstract; the concrete classes hold 1, 2, 3, 4 or any number of elements.
// Stream form: the CellData part; the classes add their elements.

#include "platform/krvlib/Vector.h"
#include "xsheet/model/CellData.h"

class NumericInbetweenCell;
class NumericSubColumn;

class BaseNumericCellData : public CellData {
  public:
    explicit BaseNumericCellData(BaseCell* cell);
    explicit BaseNumericCellData(const BaseNumericCellData* source);
    explicit BaseNumericCellData(KRVIStream& is);
    ~BaseNumericCellData() override;

    KRV_DECLARE_ABSTRACT_PERSISTENT(BaseNumericCellData)
    void storer(KRVOStream& os) override;

    // No text: null, whatever set_string was given.
    const KRVString* inq_string() const override;
    void set_string(const KRVString& s) override;

    // A new vector of the elements in order.
    virtual Vector inq_value() const = 0;
    virtual double inq_element(int i) const = 0;
    // Stores v as element i, pulled within the track's limits for a key's
    // data, and reports the change (data_changed).
    virtual void set_element(int i, double v) = 0;
    // The number of elements.
    virtual int inq_order() const = 0;

    // Sets the first min(v's length, inq_order()) elements, then reports the
    // change once more. Elements beyond keep their values.
    void set_value(const Vector& v);
    // For a key's data with a track, and 0 <= i < inq_order(): pulls *v to
    // the track's minimum of element i when it is not at least that (NaN
    // included) or to its maximum when above it, answering false; true when
    // *v was within (and always for other data or indexes).
    bool check_number_in_limits(double* v, int i) const;
    // The numeric track of the owning key (or of an inbetween's parent key);
    // null when there is none.
    NumericSubColumn* inq_numeric_sub_column() const;

  protected:
    // The values of an inbetween: those of its parent key's ratio when the
    // key is ratioed, else its parent key's track's value policy applied to
    // it. The track's element count of them (none without a track).
    static Vector construct_elements(NumericInbetweenCell* cell);
    // The same, n of them (data that holds more elements than its track
    // counts, such as colours, keeps them all).
    static Vector construct_elements(NumericInbetweenCell* cell, int n);
};
