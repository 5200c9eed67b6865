#pragma once
// KRVStringArray: an indexed sequence of texts, and the interface through
// which services hand over lists of names.
//
// The base class holds its own texts. Subclasses may instead answer texts
// from elsewhere (a view of another array, of a document's drawing names)
// by overriding count and inq_string; such views refuse add and set.
//
// Indexes run from 0. An out-of-range read answers the empty text and an
// out-of-range write does nothing and answers false.

#include <vector>

#include "platform/krvlib/KRVString.h"

class KRVStringArray {
  public:
    KRVStringArray() = default;
    explicit KRVStringArray(std::vector<KRVString> strings) : m_strings(std::move(strings)) {}
    KRVStringArray(const KRVStringArray&) = default;
    KRVStringArray& operator=(const KRVStringArray&) = default;
    virtual ~KRVStringArray();

    virtual int count() const;
    // The text at index; the empty text when index is out of range.
    virtual KRVString inq_string(int index) const;
    KRVString operator[](int index) const { return inq_string(index); }

    // Appends s; false for an array that does not hold its own texts.
    virtual bool add(const KRVString& s);
    // Replaces the text at index; false when out of range or for an array
    // that does not hold its own texts.
    virtual bool set(int index, const KRVString& s);

  private:
    std::vector<KRVString> m_strings;
};
