/*
 * Tallies objects by class name and saves or restores the tally. Recording and reading from a
 * stream both append to one vector; the storer, the index look-ups and the library list walk it in
 * that order, so a saved list comes back in the same sequence.
 */
#include "platform/krvlib/KRVDLLUsageList.h"

#include <algorithm>

#include "platform/krvlib/ClassDescriptor.h"
#include "platform/krvlib/KRVOStream.h"

KRV_DEFINE_PERSISTENT(KRVDLLUsageList, "KRVObject", -1)

KRVDLLUsageList::KRVDLLUsageList(KRVIStream& is) : KRVObject(is) {
    // Each entry holds two strings and an int: at least 15 bytes.
    int count = is.read_count(15);
    for (int i = 0; i < count && is.inq_error_state() == 0; ++i) {
        Entry e;
        is >> e.class_name >> e.library >> e.uses;
        // Tested again because the reads just above may have failed part way: the half-read entry
        // is dropped, the earlier ones stay.
        if (is.inq_error_state() == 0) {
            m_entries.push_back(std::move(e));
        }
    }
}

KRVDLLUsageList::~KRVDLLUsageList() = default;

void KRVDLLUsageList::storer(KRVOStream& os) {
    KRVObject::storer(os);
    os << static_cast<int>(m_entries.size());
    for (const Entry& e : m_entries) {
        os << e.class_name << e.library << e.uses;
    }
}

void KRVDLLUsageList::record_object_usage(KRVObject* obj) {
    const ClassDescriptor* cd = obj != nullptr ? obj->inq_class_descriptor() : nullptr;
    if (cd == nullptr) {
        return;
    }
    std::string name = cd->inq_class_name();
    // Matched by class name alone, so a second object of a class raises uses from 1 to 2 and keeps
    // the library noted first.
    auto found = std::find_if(m_entries.begin(), m_entries.end(),
                              [&](const Entry& e) { return e.class_name == name; });
    if (found == m_entries.end()) {
        m_entries.push_back(Entry{name, cd->inq_library(), 1});
    } else {
        ++found->uses;
    }
}

const KRVDLLUsageList::Entry* KRVDLLUsageList::entry_at(int index) const {
    // With 3 entries, -1 and 3 both give null, which the accessors turn into an empty text or 0.
    if (index < 0 || index >= inq_count()) {
        return nullptr;
    }
    return &m_entries[static_cast<std::size_t>(index)];
}

std::string KRVDLLUsageList::inq_class_name(int index) const {
    const Entry* e = entry_at(index);
    return e != nullptr ? e->class_name : std::string();
}

std::string KRVDLLUsageList::inq_library(int index) const {
    const Entry* e = entry_at(index);
    return e != nullptr ? e->library : std::string();
}

int KRVDLLUsageList::inq_uses(int index) const {
    const Entry* e = entry_at(index);
    return e != nullptr ? e->uses : 0;
}

std::vector<std::string> KRVDLLUsageList::inq_libraries() const {
    std::vector<std::string> libraries;
    for (const Entry& e : m_entries) {
        // Libraries "a", "", "b", "a" give "a", "b".
        if (!e.library.empty() &&
            std::find(libraries.begin(), libraries.end(), e.library) == libraries.end()) {
            libraries.push_back(e.library);
        }
    }
    return libraries;
}
