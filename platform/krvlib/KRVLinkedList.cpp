/*
 * Keeps pointers in a vector, with one flag that decides whether removal also deletes. Single
 * removals all end in take_at, and remove_at adds the deletion; clearing and destruction empty the
 * vector first and pass its contents to delete_all. The adding methods and the stream constructor
 * refuse null, so loops here use elements without testing them.
 */
#include "platform/krvlib/KRVLinkedList.h"

#include <algorithm>
#include <string>
#include <unordered_set>

#include "platform/krvlib/KRVOStream.h"

KRV_DEFINE_PERSISTENT(KRVLinkedList, "KRVObject", -1)

KRVLinkedList::KRVLinkedList(bool owns_elements) : m_owns(owns_elements) {}

KRVLinkedList::KRVLinkedList(const KRVLinkedList& other)
    : KRVObject(other), m_items(other.m_items), m_owns(false) {}

KRVLinkedList& KRVLinkedList::operator=(const KRVLinkedList& other) {
    if (this != &other) {
        // Copy first: other may be a list that one of our elements owns.
        std::vector<KRVObject*> items = other.m_items;
        // Runs under the old flag, so m_owns may change only afterwards: a list that owned its
        // elements deletes them here and then becomes a view of other's.
        clear();
        m_items = std::move(items);
        m_owns = false;
    }
    return *this;
}

KRVLinkedList::KRVLinkedList(KRVLinkedList&& other) noexcept
    : KRVObject(other), m_items(std::move(other.m_items)), m_owns(other.m_owns) {
    // other keeps its flag, but with no elements left its destructor deletes nothing.
    other.m_items.clear();
}

KRVLinkedList& KRVLinkedList::operator=(KRVLinkedList&& other) noexcept {
    if (this != &other) {
        // Must come before the two members are replaced, since the old flag decides the fate of
        // the old elements.
        clear();
        m_items = std::move(other.m_items);
        other.m_items.clear();
        m_owns = other.m_owns;
    }
    return *this;
}

KRVLinkedList::KRVLinkedList(KRVIStream& is) : KRVObject(is) {
    int owns = 0;
    is >> owns;
    m_owns = owns != 0;
    // Each element takes at least one byte, so a count of 5 with 3 bytes left is refused and reads
    // as 0, giving an empty list.
    int n = is.read_count(1);
    for (int i = 0; i < n && is.inq_error_state() == 0; ++i) {
        // A second claim on an owned object gives null and sets the error state, which also ends
        // the loop.
        KRVObject* obj = m_owns ? is.read_owned_object(nullptr) : is.read_object(nullptr);
        // A damaged stream may name the list inside itself; an owning list
        // holding itself would delete itself.
        if (obj != nullptr && obj != this) {
            m_items.push_back(obj);
        }
    }
}

KRVLinkedList::~KRVLinkedList() {
    if (m_owns) {
        delete_all(std::move(m_items));
    }
}

// The order here is the order the stream constructor reads: base part, flag, count, elements.
// Changing one side means changing the other.
void KRVLinkedList::storer(KRVOStream& os) {
    KRVObject::storer(os);
    os << (m_owns ? 1 : 0);
    os << count();
    for (KRVObject* obj : m_items) {
        os.insert_with_class_hdr(obj);
    }
}

KRVObject* KRVLinkedList::clone() const {
    return new KRVLinkedList(*this);
}

void KRVLinkedList::dump_on(KRVOStream& os) const {
    os << (std::string(class_name()) + " of " + std::to_string(count()));
}

void KRVLinkedList::delete_all(std::vector<KRVObject*> items) {
    // The items are already out of the list, so an element that removes
    // itself from it while being deleted finds nothing to remove. Each
    // distinct object is deleted once even if it was added twice.
    std::vector<KRVObject*> sorted = items;
    std::sort(sorted.begin(), sorted.end());
    // Sorting puts equal pointers side by side: A, B, A becomes A, A, B and is caught here.
    // Without duplicates the elements are deleted in list order and no set is built.
    if (std::adjacent_find(sorted.begin(), sorted.end()) == sorted.end()) {
        for (KRVObject* obj : items) {
            delete obj;
        }
        return;
    }
    std::unordered_set<KRVObject*> done;
    for (KRVObject* obj : items) {
        // insert compares only the pointer value, so meeting an already deleted object again does
        // not touch it.
        if (done.insert(obj).second) {
            delete obj;
        }
    }
}

void KRVLinkedList::add(KRVObject* obj) {
    if (obj != nullptr) {
        m_items.push_back(obj);
    }
}

void KRVLinkedList::add_to_front(KRVObject* obj) {
    if (obj != nullptr) {
        m_items.insert(m_items.begin(), obj);
    }
}

bool KRVLinkedList::insert_at(int index, KRVObject* obj) {
    if (obj == nullptr || index < 0 || index > count()) {
        return false;
    }
    // With index equal to count() this is end(), so obj is appended.
    m_items.insert(m_items.begin() + index, obj);
    return true;
}

KRVObject* KRVLinkedList::inq_at(int index) const {
    // The range test also serves inq_first and inq_last: on an empty list they ask for 0 and -1
    // and get null.
    return index >= 0 && index < count() ? m_items[static_cast<std::size_t>(index)] : nullptr;
}

KRVObject* KRVLinkedList::find(const KRVObject* obj) const {
    int i = find_index_of(obj);
    return i < 0 ? nullptr : m_items[static_cast<std::size_t>(i)];
}

int KRVLinkedList::find_index_of(const KRVObject* obj) const {
    if (obj == nullptr) {
        return -1;
    }
    auto it = std::find(m_items.begin(), m_items.end(), obj);
    return it == m_items.end() ? -1 : static_cast<int>(it - m_items.begin());
}

int KRVLinkedList::find_index_of_same_as(const KRVObject* obj) const {
    if (obj == nullptr) {
        return -1;
    }
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        // The element is asked, not obj, so the element's class decides what counts as equal.
        if (m_items[i]->is_same_as(obj)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

bool KRVLinkedList::remove(KRVObject* obj) {
    // An absent or null obj gives -1, which take_at refuses, so the answer is false.
    return remove_at(find_index_of(obj));
}

// In an owning list A, B, A, removing index 0 leaves B, A and keeps the object; removing index 1
// next finds no other A and deletes it.
bool KRVLinkedList::remove_at(int index) {
    KRVObject* obj = take_at(index);
    if (obj == nullptr) {
        return false;
    }
    // An object added twice stays owned through its other occurrence.
    if (m_owns && find_index_of(obj) < 0) {
        delete obj;
    }
    return true;
}

KRVObject* KRVLinkedList::take(KRVObject* obj) {
    return take_at(find_index_of(obj));
}

KRVObject* KRVLinkedList::take_at(int index) {
    if (index < 0 || index >= count()) {
        return nullptr;
    }
    KRVObject* obj = m_items[static_cast<std::size_t>(index)];
    m_items.erase(m_items.begin() + index);
    return obj;
}

void KRVLinkedList::clear() {
    std::vector<KRVObject*> items;
    items.swap(m_items);
    if (m_owns) {
        delete_all(std::move(items));
    }
}
