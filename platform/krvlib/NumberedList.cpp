/*
 * Keeps objects in a map ordered by number, with one flag, m_owns, deciding whether entries that
 * leave are deleted or just forgotten. Replacement, removal and destruction all consult that flag,
 * while take_object_at ignores it. Null is never stored: add turns it into a removal and the
 * stream constructor drops it, so a null from find_object_at means no entry.
 */
#include "platform/krvlib/NumberedList.h"

#include "platform/krvlib/KRVOStream.h"

KRV_DEFINE_PERSISTENT(NumberedList, "KRVObject", -1)

NumberedList::NumberedList(bool owns_objects) : m_owns(owns_objects) {}

NumberedList::NumberedList(const NumberedList& other)
    : KRVObject(other), m_entries(other.m_entries), m_owns(false) {}

NumberedList& NumberedList::operator=(const NumberedList& other) {
    if (this != &other) {
        // The copy comes first because clear may delete objects, and other could be among them.
        std::map<int, KRVObject*> entries = other.m_entries;
        clear();
        m_entries = std::move(entries);
        m_owns = false;
    }
    return *this;
}

NumberedList::NumberedList(KRVIStream& is) : KRVObject(is) {
    int owns = 0;
    is >> owns;
    m_owns = owns != 0;
    // Each entry is at least a tagged int and a null-object tag.
    int n = is.read_count(6);
    for (int i = 0; i < n && is.inq_error_state() == 0; ++i) {
        int number = 0;
        is >> number;
        KRVObject* obj = m_owns ? is.read_owned_object(nullptr) : is.read_object(nullptr);
        // Skipped entries make the finished list shorter than the count read; a list holding
        // itself would delete itself if it owned its objects.
        if (obj == nullptr || obj == this) {
            continue;
        }
        // Deleting a displaced object now could leave the stream's reference
        // table pointing at freed memory, so it waits for the list's end.
        if (!m_entries.emplace(number, obj).second) {
            m_extra.push_back(obj);
        }
    }
}

NumberedList::~NumberedList() {
    clear();
}

void NumberedList::storer(KRVOStream& os) {
    KRVObject::storer(os);
    os << (m_owns ? 1 : 0);
    os << count();
    for (auto& [number, obj] : m_entries) {
        os << number;
        os.insert_with_class_hdr(obj);
    }
}

KRVObject* NumberedList::clone() const {
    return new NumberedList(*this);
}

void NumberedList::add(int number, KRVObject* obj) {
    if (obj == nullptr) {
        remove_object_at(number);
        return;
    }
    auto [it, added] = m_entries.emplace(number, obj);
    // emplace leaves an occupied number alone, so the replacement is done by hand; filing the same
    // object again must not delete it.
    if (!added && it->second != obj) {
        KRVObject* old = it->second;
        it->second = obj;
        if (m_owns) {
            delete old;
        }
    }
}

KRVObject* NumberedList::find_object_at(int number) const {
    auto it = m_entries.find(number);
    return it == m_entries.end() ? nullptr : it->second;
}

bool NumberedList::remove_object_at(int number) {
    auto it = m_entries.find(number);
    if (it == m_entries.end()) {
        return false;
    }
    KRVObject* obj = it->second;
    m_entries.erase(it);
    if (m_owns) {
        delete obj;
    }
    return true;
}

KRVObject* NumberedList::take_object_at(int number) {
    auto it = m_entries.find(number);
    if (it == m_entries.end()) {
        return nullptr;
    }
    KRVObject* obj = it->second;
    m_entries.erase(it);
    return obj;
}

// Both containers are emptied into locals before anything is deleted, so an object whose
// destructor calls back into the list finds it empty.
void NumberedList::clear() {
    std::map<int, KRVObject*> entries;
    entries.swap(m_entries);
    std::vector<KRVObject*> extra;
    extra.swap(m_extra);
    if (m_owns) {
        for (auto& [number, obj] : entries) {
            delete obj;
        }
        for (KRVObject* obj : extra) {
            delete obj;
        }
    }
}
