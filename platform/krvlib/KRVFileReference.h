#pragma once
// KRVFileReference: a link, stored in one document's key-values, from that
// document (from) to another file (to) under a key ("Drawings", "Images"),
// with an int value for the caller (an asset's tag).

#include "platform/krvlib/KRVFile.h"
#include "platform/krvlib/KRVString.h"

class KRVFileReference {
  public:
    // Only the paths of from and to are kept, not their key-values.
    KRVFileReference(const KRVFile& from, const KRVFile& to, const KRVString& key);

    const KRVString& inq_from_path() const { return m_from; }
    const KRVFile& inq_target() const { return m_to; }
    const KRVString& inq_key() const { return m_key; }
    int inq_int_value() const { return m_value; }
    void set_int_value(int value) { m_value = value; }

    // Two references are equal when their targets are the same file
    // (KRVFile::is_same_file), whatever their keys and values.
    bool refers_to_same_file(const KRVFileReference& other) const;
    bool operator==(const KRVFileReference& other) const { return refers_to_same_file(other); }

  private:
    KRVString m_from;
    KRVFile m_to;
    KRVString m_key;
    int m_value = 0;
};
