/*
 * Supplies the stream tests with persistent nodes, a sample tree and a way to compare two trees. A
 * node writes its own fields, then its children, then its parent and partner links, and the stream
 * constructors read in that same order. Comparing works on positions rather than addresses, since
 * a tree read back consists of new objects.
 */
#include "platform/krvlib/tests/StreamFixtures.h"

#include <functional>
#include <map>

#include "platform/krvlib/KRVOStream.h"

KRV_DEFINE_PERSISTENT(TPoint, "KRVObject", -1)
KRV_DEFINE_PERSISTENT(TNode, "KRVObject", 3)
KRV_DEFINE_PERSISTENT(TSpecialNode, "TNode", 5)

namespace {
// Static initialisation calls the three descriptor accessors, so the tests need not do so
// themselves.
[[maybe_unused]] const bool registered = [] {
    TPoint::inq_class_descriptor_s();
    TNode::inq_class_descriptor_s();
    TSpecialNode::inq_class_descriptor_s();
    return true;
}();
}  // namespace

TPoint::TPoint(KRVIStream& is) : KRVObject(is), label(is) {
    is >> x >> y;
}

void TPoint::storer(KRVOStream& os) {
    KRVObject::storer(os);
    os.insert_without_class_hdr(&label);
    os << x << y;
}

TNode::TNode(KRVIStream& is) : KRVObject(is), name(is) {
    is >> count >> big >> ratio >> value;
    where = TPoint(is);
    int n = is.read_count(5);
    for (int i = 0; i < n && is.inq_error_state() == 0; ++i) {
        // A null result is skipped, so children holds no null from the stream and may end up
        // shorter than n.
        if (TNode* child = TNode::read_owned_from(is)) {
            children.push_back(child);
        }
    }
    parent = TNode::read_from(is);
    partner = TNode::read_from(is);
}

// Deletes the children, each of which deletes its own in turn. Parent and partner are left alone,
// as they point to nodes owned elsewhere.
TNode::~TNode() {
    for (TNode* child : children) {
        delete child;
    }
}

void TNode::storer(KRVOStream& os) {
    KRVObject::storer(os);
    os.insert_without_class_hdr(&name);
    os << count << big << ratio << value;
    os.insert_without_class_hdr(&where);
    os << static_cast<int>(children.size());
    for (TNode* child : children) {
        os.insert_with_class_hdr(child);
    }
    os.insert_with_class_hdr(parent);
    os.insert_with_class_hdr(partner);
}

TSpecialNode::TSpecialNode(KRVIStream& is) : TNode(is) {
    // Streams up to version 120 lack the field, so extra keeps its default of -1; from 121 on it
    // is read.
    if (is.inq_version() > extra_since) {
        is >> extra;
    }
}

void TSpecialNode::storer(KRVOStream& os) {
    TNode::storer(os);
    os << extra;
}

const ClassDescriptor* TUnregistered::inq_class_descriptor() const {
    static ClassDescriptor cd("TNeverRegistered", "KRVObject", nullptr, -1, nullptr);
    return &cd;
}

// Both roots must be non-null. On a mismatch, why receives the name of the differing node and what
// differed; on success it is left untouched.
bool same_tree(const TNode* a, const TNode* b, std::string* why) {
    // Number both trees depth-first so links can be compared by position.
    std::map<const TNode*, int> ia, ib;
    std::function<void(const TNode*, std::map<const TNode*, int>&)> number =
        [&](const TNode* n, std::map<const TNode*, int>& m) {
            // The size before insertion is the node's number, so the root gets 0. In the sample
            // tree, a gets 1 and s gets 2. Only children are followed, so partner links that form
            // a cycle cause no endless recursion.
            m.emplace(n, static_cast<int>(m.size()));
            for (const TNode* c : n->children) {
                number(c, m);
            }
        };
    number(a, ia);
    number(b, ib);
    auto pos = [](const std::map<const TNode*, int>& m, const TNode* n) {
        auto it = m.find(n);
        // Null gives -1 and a node outside the tree gives -2, so a missing link differs from a
        // stray one, while two stray links count as equal.
        return n == nullptr ? -1 : it == m.end() ? -2 : it->second;
    };
    std::function<bool(const TNode*, const TNode*)> same = [&](const TNode* x, const TNode* y) {
        auto fail = [&](const std::string& what) {
            *why = "node \"" + x->name.str() + "\": " + what;
            return false;
        };
        if (!(x->name == y->name))
            return fail("name");
        if (x->count != y->count || x->big != y->big || x->ratio != y->ratio ||
            x->value != y->value)
            return fail("numbers");
        if (x->where.x != y->where.x || x->where.y != y->where.y ||
            !(x->where.label == y->where.label))
            return fail("embedded point");
        if (std::string(x->class_name()) != y->class_name())
            return fail("class");
        auto* sx = dynamic_cast<const TSpecialNode*>(x);
        auto* sy = dynamic_cast<const TSpecialNode*>(y);
        // Reading sy relies on the class names having matched just above.
        if (sx && sx->extra != sy->extra)
            return fail("extra");
        // Links are compared by number: in two equal sample trees, the partner of a is 2 on both
        // sides and the root's parent is -1.
        if (pos(ia, x->parent) != pos(ib, y->parent))
            return fail("parent link");
        if (pos(ia, x->partner) != pos(ib, y->partner))
            return fail("partner link");
        if (x->children.size() != y->children.size())
            return fail("child count");
        for (std::size_t i = 0; i < x->children.size(); ++i) {
            if (!same(x->children[i], y->children[i]))
                return false;
        }
        return true;
    };
    return same(a, b);
}

// The returned pointer owns the root, which owns a and s through its children. The partner of a is
// written before s itself is reached as a child, and the partner of s points back to the root, so
// the tree has links in both directions.
std::unique_ptr<TNode> make_sample_tree() {
    auto root = std::make_unique<TNode>("root");
    root->where = TPoint(1, 2, "p");
    TNode* a = root->add_child(new TNode("a"));
    auto* s = new TSpecialNode("s");
    root->add_child(s);
    a->partner = s;
    s->partner = root.get();
    return root;
}
