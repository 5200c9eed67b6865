/*
 * Gathers the selected keys of a column's tracks into child bundles and keeps a frame range and
 * key count covering them all. The base class handles the column's own keys; collect adds the
 * children on top, and the stream form writes the base part before the child list, the order in
 * which it is read.
 */
#include "xsheet/ui/ColumnKeyBundle.h"

#include <memory>

#include "platform/krvlib/KRVOStream.h"
#include "xsheet/model/Column.h"
#include "xsheet/model/SubColumn.h"

namespace {
// The type code of frame-number tracks, whose keys are never copied.
constexpr unsigned long frame_number_type = 7;
}  // namespace

KRV_DEFINE_PERSISTENT(ColumnKeyBundle, "SubColKeyBundle", -1)

ColumnKeyBundle::ColumnKeyBundle(SubColumn* column, bool collect_now) : SubColKeyBundle(column) {
    // During construction the virtual make_child_bundle resolves to this class's version, so a
    // derived class with its own kind of child has to pass false and call collect from its own
    // constructor.
    if (collect_now) {
        collect(false);
    }
}

ColumnKeyBundle::ColumnKeyBundle(KRVIStream& is) : SubColKeyBundle(is), m_children(is) {
    m_children.set_owns_elements(true);
    // Only bundles may be children: anything else a damaged stream put here
    // is dropped.
    for (int i = m_children.count() - 1; i >= 0; --i) {
        // Walking from the end keeps a removal from shifting entries still to be checked.
        if (dynamic_cast<SubColKeyBundle*>(m_children.inq_at(i)) == nullptr) {
            m_children.remove_at(i);
        }
    }
}

ColumnKeyBundle::~ColumnKeyBundle() = default;

void ColumnKeyBundle::storer(KRVOStream& os) {
    SubColKeyBundle::storer(os);
    os.insert_without_class_hdr(&m_children);
}

SubColKeyBundle* ColumnKeyBundle::make_child_bundle(SubColumn* sub_column) {
    return new SubColKeyBundle(sub_column);
}

void ColumnKeyBundle::collect(bool containers) {
    auto* column = dynamic_cast<Column*>(m_sub_column);
    if (column == nullptr) {
        return;
    }
    // The returned list is freed here.
    std::unique_ptr<KRVLinkedList> subs(column->inq_containers_or_data(containers));
    if (!subs) {
        return;
    }
    for (KRVObject* o : *subs) {
        auto* sub = static_cast<SubColumn*>(o);
        if (sub->inq_type() == frame_number_type) {
            continue;
        }
        SubColKeyBundle* child = make_child_bundle(sub);
        if (child->inq_count() <= 0) {
            delete child;
            continue;
        }
        // The first child sets the range only if the column has no keys of its own. Otherwise the
        // range widens: 5 to 10 with a child at 3 to 8 becomes 3 to 10.
        if (m_children.is_empty() && m_count == 0) {
            m_first_frame = child->inq_first_frame();
            m_last_frame = child->inq_last_frame();
        } else {
            if (child->inq_first_frame() < m_first_frame) {
                m_first_frame = child->inq_first_frame();
            }
            if (child->inq_last_frame() > m_last_frame) {
                m_last_frame = child->inq_last_frame();
            }
        }
        m_count += child->inq_count();
        m_children.add(child);
    }
}
