#pragma once
// ColumnKeyBundle: the copied keys of one column, as one child bundle per
// track that had selected keys. The column's own first and last frame and
// count cover its children's.
//
// Stream form (unversioned): the SubColKeyBundle form, then the children
// as an embedded KRVLinkedList.

#include "platform/krvlib/KRVLinkedList.h"
#include "xsheet/ui/SubColKeyBundle.h"

class ColumnKeyBundle : public SubColKeyBundle {
  public:
    // Copies column's own selected keys and, with collect_now, those of its
    // tracks that are not columns (frame-number tracks never).
    ColumnKeyBundle(SubColumn* column, bool collect_now);
    explicit ColumnKeyBundle(KRVIStream& is);
    ~ColumnKeyBundle() override;

    KRV_DECLARE_PERSISTENT(ColumnKeyBundle)
    void storer(KRVOStream& os) override;

    // A new child bundle for sub_column.
    virtual SubColKeyBundle* make_child_bundle(SubColumn* sub_column);
    // Makes a child for each nested column (containers true) or each data
    // track (false) of the bundle's column; keeps those with keys, widening
    // the frame range and adding their counts.
    void collect(bool containers);

    // The child bundles that hold keys (owned).
    const KRVLinkedList& inq_children() const { return m_children; }

  protected:
    KRVLinkedList m_children{true};
};
