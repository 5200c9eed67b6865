#pragma once
// cdata_tDArrayROIt: a read-only position in a cdata_tDArray, from 0.
//
// The iterator does not own the array, which must outlive it.

class cdata_tDArray;

class cdata_tDArrayROIt {
  public:
    explicit cdata_tDArrayROIt(const cdata_tDArray& array) : m_array(&array) {}

    // True when the position is on an entry (0 <= position < size).
    bool ok() const;
    cdata_tDArrayROIt& advance();
    cdata_tDArrayROIt& retreat();
    int inq_position() const { return m_position; }
    // Moves to p; answers ok() there.
    bool set_position(int p);
    void reset_to_start() { m_position = 0; }
    // Moves forward from the current position (included) to the first entry
    // equal to v. False, with the position at the end, when there is none.
    bool forward_to_equal(const int& v);
    // Moves forward from the current position (included) to the first entry
    // greater than v. False, with the position at the end, when there is none.
    bool forward_to_successor(const int& v);
    // The entry at the position; call only when ok().
    const int& cval() const;

  protected:
    const cdata_tDArray* m_array;
    int m_position = 0;
};
