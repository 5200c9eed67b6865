/*
 * Walks a track's keys by wrapping a BaseCellIterator and turning each cell it yields into a key.
 * The constructors differ only in the range they give the inner iterator.
 */
#include "xsheet/model/KeyCellIterator.h"

#include "xsheet/model/BaseCellIterator.h"
#include "xsheet/model/BaseCellList.h"
#include "xsheet/model/KeyCell.h"
#include "xsheet/model/SubColumn.h"

namespace {

// Null, which the inner iterator may yield, passes through, and a cell that is not a key also
// becomes null.
KeyCell* as_key(BaseCell* cell) {
    return cell != nullptr && cell->is_a_key() ? static_cast<KeyCell*>(cell) : nullptr;
}

}  // namespace

// The track is dereferenced at once, so it must not be null.
KeyCellIterator::KeyCellIterator(const SubColumn* sub)
    : m_iterator(std::make_unique<BaseCellIterator>(*sub->inq_key_cell_list())) {}

// A null start or a key without a track gets an iterator over nothing, so m_iterator is never null
// and stepping needs no check.
KeyCellIterator::KeyCellIterator(KeyCell* start)
    : m_iterator(start != nullptr && start->inq_sub_column() != nullptr
                     ? std::make_unique<BaseCellIterator>(
                           start, *start->inq_sub_column()->inq_key_cell_list())
                     : std::make_unique<BaseCellIterator>(nullptr, nullptr)) {}

KeyCellIterator::KeyCellIterator(KeyCell* start, KeyCell* end)
    : m_iterator(std::make_unique<BaseCellIterator>(start, end)) {}

KeyCellIterator::~KeyCellIterator() = default;

KeyCell* KeyCellIterator::operator++() {
    return as_key(++*m_iterator);
}

KeyCell* KeyCellIterator::operator--() {
    return as_key(--*m_iterator);
}

KeyCell* KeyCellIterator::operator()() const {
    return as_key((*m_iterator)());
}

void KeyCellIterator::reset() {
    m_iterator->reset();
}
