#pragma once
// SplitStringArray: another KRVStringArray without the texts from index
// start up to (not including) index end: the names of a sequence with a
// selection taken out.
//
// The view reads the other array at each call, so it follows its changes;
// start and end are clamped to that array's current count (end below start
// cuts nothing). The other array is not owned and must outlive the view.
// The view refuses add and set.

#include "platform/krvlib/KRVStringArray.h"

class SplitStringArray : public KRVStringArray {
  public:
    SplitStringArray(const KRVStringArray& inner, int start, int end)
        : m_inner(&inner), m_start(start), m_end(end) {}

    int count() const override;
    KRVString inq_string(int index) const override;
    bool add(const KRVString&) override { return false; }
    bool set(int, const KRVString&) override { return false; }

  private:
    // The cut [start, end) clamped to the inner array as it is now.
    void cut(int* start, int* end) const;

    const KRVStringArray* m_inner;
    int m_start;
    int m_end;
};
