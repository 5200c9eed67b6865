/*
 * Builds references from the paths of two files and compares them through is_same_file on their
 * targets.
 */
#include "platform/krvlib/KRVFileReference.h"

KRVFileReference::KRVFileReference(const KRVFile& from, const KRVFile& to, const KRVString& key)
    : m_from(from.inq_local_path()), m_to(to.inq_local_path(), false, false), m_key(key) {}

bool KRVFileReference::refers_to_same_file(const KRVFileReference& other) const {
    return m_to.is_same_file(other.m_to);
}
