/*
 * Spreads a dirty mark from a part up to its parents along links stored at both ends. Each link is
 * one entry in the child's parent list and one in the parent's child list, and both must change
 * together. Marking clean stays local.
 */
#include "platform/krvlib/DirtyableOb.h"

#include <algorithm>

namespace {

void erase_one(std::vector<DirtyableOb*>& v, DirtyableOb* p) {
    // Removes one occurrence, because an object linked twice is listed twice.
    auto it = std::find(v.begin(), v.end(), p);
    if (it != v.end()) {
        v.erase(it);
    }
}

}  // namespace

DirtyableOb::DirtyableOb(const DirtyableOb& other) : KRVObject(other), m_dirty(other.m_dirty) {}

DirtyableOb::~DirtyableOb() {
    for (DirtyableOb* parent : m_parents) {
        erase_one(parent->m_children, this);
    }
    for (DirtyableOb* child : m_children) {
        // Drops all copies at once; a child listed twice finds nothing left on the second round.
        std::erase(child->m_parents, this);
    }
}

void DirtyableOb::set_dirty_no_inform(bool dirty) {
    m_dirty = dirty;
}

void DirtyableOb::set_dirty(bool dirty) {
    if (m_marking) {
        return;  // a parent cycle led back here
    }
    m_marking = true;
    const bool changed = inq_dirty() != dirty;
    set_dirty_no_inform(dirty);
    if (changed) {
        dirty_changed_to(dirty);
    }
    // Runs even when the flag was already dirty, so a parent cleaned in the meantime is marked
    // again.
    if (dirty) {
        // A copy: marking a parent may make it add or drop links.
        const std::vector<DirtyableOb*> parents = m_parents;
        for (DirtyableOb* parent : parents) {
            parent->set_dirty(true);
        }
    }
    m_marking = false;
}

void DirtyableOb::dirty_changed_to(bool) {}

void DirtyableOb::add_parent(DirtyableOb* parent) {
    if (!parent) {
        return;
    }
    m_parents.push_back(parent);
    parent->m_children.push_back(this);
}

void DirtyableOb::remove_parent(DirtyableOb* parent) {
    auto it = std::find(m_parents.begin(), m_parents.end(), parent);
    if (it == m_parents.end()) {
        return;
    }
    m_parents.erase(it);
    erase_one(parent->m_children, this);
}
