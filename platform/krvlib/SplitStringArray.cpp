/*
 * Shows another string array with one run of texts left out, working out the clamped run afresh at
 * each call.
 */
#include "platform/krvlib/SplitStringArray.h"

#include <algorithm>

void SplitStringArray::cut(int* start, int* end) const {
    int n = m_inner->count();
    *start = std::clamp(m_start, 0, n);
    *end = std::clamp(m_end, *start, n);
}

int SplitStringArray::count() const {
    int s, e;
    cut(&s, &e);
    return m_inner->count() - (e - s);
}

KRVString SplitStringArray::inq_string(int index) const {
    if (index < 0 || index >= count()) {
        return KRVString();
    }
    int s, e;
    cut(&s, &e);
    // With [2, 4) cut, index 2 reads inner text 4.
    return m_inner->inq_string(index < s ? index : index + (e - s));
}
