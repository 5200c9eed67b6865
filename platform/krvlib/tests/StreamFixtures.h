#pragma once
// Small persistent classes that exercise what the stream must carry:
// embedded members, owned children, back-references, subclasses read through
// their base, and a field added in a later version.

#include <memory>
#include <string>
#include <vector>

#include "platform/krvlib/KRVObject.h"
#include "platform/krvlib/KRVPersistence.h"
#include "platform/krvlib/KRVString.h"

// Embedded twice over: a point with a label, inside a node.
class TPoint : public KRVObject {
  public:
    TPoint() = default;
    TPoint(double x, double y, const char* label) : x(x), y(y), label(label) {}
    explicit TPoint(KRVIStream& is);
    KRV_DECLARE_PERSISTENT(TPoint)
    void storer(KRVOStream& os) override;

    double x = 0, y = 0;
    KRVString label;
};

class TNode : public KRVObject {
  public:
    TNode() = default;
    explicit TNode(const char* name) : name(name) {}
    explicit TNode(KRVIStream& is);
    ~TNode() override;
    KRV_DECLARE_PERSISTENT(TNode)
    void storer(KRVOStream& os) override;

    TNode* add_child(TNode* child) {
        child->parent = this;
        children.push_back(child);
        return child;
    }

    KRVString name;
    int count = 0;
    long big = 0;
    float ratio = 0;
    double value = 0;
    TPoint where;
    std::vector<TNode*> children;  // owned
    TNode* parent = nullptr;       // not owned
    TNode* partner = nullptr;      // not owned: any node of the same tree
};

// A subclass with a field that versions after 120 carry.
class TSpecialNode : public TNode {
  public:
    static constexpr int extra_since = 120;
    TSpecialNode() = default;
    explicit TSpecialNode(const char* name) : TNode(name) {}
    explicit TSpecialNode(KRVIStream& is);
    KRV_DECLARE_PERSISTENT(TSpecialNode)
    void storer(KRVOStream& os) override;

    int extra = -1;
};

// Writes a TSpecialNode in the layout of versions up to 120 (no extra
// field), under TSpecialNode's class header. Tests only.
class TOldSpecialWriter : public KRVObject {
  public:
    explicit TOldSpecialWriter(TSpecialNode* node) : node(node) {}
    const ClassDescriptor* inq_class_descriptor() const override {
        return TSpecialNode::inq_class_descriptor_s();
    }
    void storer(KRVOStream& os) override { node->TNode::storer(os); }
    TSpecialNode* node;
};

// A class whose descriptor is never registered, to write unknown names.
class TUnregistered : public KRVObject {
  public:
    const ClassDescriptor* inq_class_descriptor() const override;
};

// A small tree with a subclass, a shared node and a back-reference:
// root -> a -> (partner s), root -> s -> (partner root).
std::unique_ptr<TNode> make_sample_tree();

// Compares two trees field by field, and their links by position.
bool same_tree(const TNode* a, const TNode* b, std::string* why);
