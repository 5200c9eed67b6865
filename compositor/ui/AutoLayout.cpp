/*
 * Arranges nodes as trees, with sources at smaller y than what they feed. layout_graph makes one
 * tree for each sink and each transmitter, and a shared node goes to the first tree that reaches
 * it; layout_subtree lays out one node with what lies upstream. LayoutTree computes all positions
 * before it moves anything, then records each move as a change event. Finally the wires are
 * brought to their new ends, and the area covering old and new places is returned.
 */
#include "compositor/ui/AutoLayout.h"
#include <algorithm>
#include <cmath>
#include <optional>
#include <unordered_map>
#include <vector>
#include "compositor/core/CNode.h"
#include "compositor/core/CNodeChannel.h"
#include "compositor/core/CNodeChannelSet.h"
#include "compositor/core/CNodeConnection.h"
#include "compositor/core/CNodeGraph.h"
#include "compositor/null/CNodeUniversalTransmitter.h"
#include "compositor/ui/DisplayCNode.h"
#include "compositor/ui/DisplayConnection.h"
#include "compositor/ui/MoveNodeEvt.h"
#include "platform/krvlib/KRVDefaults.h"
#include "platform/krvlib/KRVLinkedList.h"
#include "platform/panelkit/GraphicCanvas_PBC.h"

namespace {

// Added on both sides of a node, so one 100 wide takes a slot of 116.
constexpr double kMargin = 8;
constexpr double kRowGap = 16;
// Smaller differences count as rounding noise, so a second layout of a settled tree records no
// moves.
constexpr double kMovedEpsilon = 1e-6;
constexpr double kBorder = 2;

// An empty optional means the default has not been read yet, which is not the same as off.
// set_enabled fills it, after which the default is not consulted.
std::optional<bool>& cached_switch() {
    static std::optional<bool> value;
    return value;
}

// Counts the steps of the graph walks. Both public layout calls reset it first, so after a
// disabled layout_graph it reads 0.
long& visits() {
    static long n = 0;
    return n;
}

// Working data for one node. The pointers lead to elements of the same tree's m_nodes. A row of -1
// means not reached; width starts as the node's own slot and is later replaced by the share its
// parent grants, while natural keeps the least width its subtree needs.
struct LayoutNode {
    CNode* node = nullptr;
    DisplayCNode* display = nullptr;
    int row = -1;
    std::vector<LayoutNode*> children;
    double width = 0;
    double natural = 0;
    bool moved = false;
    Vector2 new_position;
    Vector2 old_position;
    std::vector<LayoutNode*> inputs;
    std::vector<LayoutNode*> outputs;
    LayoutNode* parent = nullptr;
};

// A wire without a display counts as unfolded, so the structure can be worked out before any
// displays exist.
bool unfolded(const CNodeConnection* c) {
    const DisplayConnection* d = c->inq_display_connection();
    return d == nullptr || !d->inq_is_folded();
}

double layout_height(const CNode* node) {
    return node->inq_height() + 2 * CNode::inq_channel_height();
}

// The node's bounds are relative to its position and have to be shifted, while wire bounds are
// added as they are. The wires belong in the area because they move along with the node.
BoundingBox node_area(CNode* node) {
    BoundingBox box(node->inq_bounds());
    BoundingBox area;
    if (!box.is_empty()) {
        area.add(box.inq_min() + node->inq_position());
        area.add(box.inq_max() + node->inq_position());
    }
    for (CNodeChannelSet* set : {node->inq_inputs(), node->inq_outputs()}) {
        if (set == nullptr) {
            continue;
        }
        for (int i = 0; i < set->inq_n_channels(); ++i) {
            CNodeChannel* ch = set->inq_channel(i);
            for (int j = 0; j < ch->inq_n_connections(); ++j) {
                if (DisplayConnection* d = ch->find_connection_at(j)->inq_display_connection()) {
                    area.add(d->inq_bounds());
                }
            }
        }
    }
    return area;
}

// One tree: built, laid out and dropped within one call.
class LayoutTree {
  public:
    explicit LayoutTree(const std::vector<CNode*>& members) {
        m_nodes.reserve(members.size());
        for (CNode* node : members) {
            // A repeated member is dropped, so every node has one entry and m_find one index for
            // it.
            if (node->inq_hidden() || m_find.count(node) != 0) {
                continue;
            }
            LayoutNode& ln = m_nodes.emplace_back();
            ln.node = node;
            ln.display = node->inq_display_node();
            ln.width = node->inq_width() + 2 * kMargin;
            ln.new_position = ln.old_position = node->inq_position();
            m_find[node] = m_nodes.size() - 1;
        }
        // Linking waits until m_nodes has stopped growing, since growth could leave the stored
        // pointers dangling, and a node's inputs may come later in the list than the node itself.
        for (LayoutNode& ln : m_nodes) {
            link(ln);
        }
    }

    BoundingBox layout(GraphicCanvas_PBC* canvas) {
        BoundingBox area;
        if (m_nodes.empty()) {
            return area;
        }
        LayoutNode* root = &m_nodes.front();
        // The order matters: heights and parents need the rows, widths need the children, sharing
        // needs the natural widths, and placing needs the shared ones.
        assign_rows(root);
        set_row_heights(root);
        choose_parents();
        natural_width(root);
        share_width(root, root->natural);
        place(root);
        for (LayoutNode& ln : m_nodes) {
            // The root anchors the tree and is never moved.
            ln.moved =
                &ln != root && (std::fabs(ln.new_position.x - ln.old_position.x) > kMovedEpsilon ||
                                std::fabs(ln.new_position.y - ln.old_position.y) > kMovedEpsilon);
        }
        // Without a canvas the computed positions are dropped and no node moves.
        if (canvas == nullptr) {
            return area;
        }
        const double zoom = canvas->inq_zoom();
        // Snapping at zoom 1 makes the result independent of the current view; the zoom is put
        // back afterwards.
        canvas->set_zoom_no_stack(1);
        for (LayoutNode& ln : m_nodes) {
            // Nodes already in place are not snapped, so a small offset from the grid alone causes
            // no move.
            if (ln.moved) {
                const Vector2 snapped = canvas->inq_grid().snap(ln.new_position);
                if (std::fabs(snapped.x - ln.new_position.x) > kMovedEpsilon ||
                    std::fabs(snapped.y - ln.new_position.y) > kMovedEpsilon) {
                    ln.new_position = snapped;
                }
            }
        }
        canvas->set_zoom_no_stack(zoom);
        for (LayoutNode& ln : m_nodes) {
            // A node without a display took its room in the layout but cannot be moved by an
            // event.
            if (!ln.moved || ln.display == nullptr) {
                continue;
            }
            // Taken before and after the move, so that the area covers both the place left and the
            // place reached.
            area.add(node_area(ln.node));
            auto* event = new MoveNodeEvt(ln.display, ln.new_position);
            // The move is carried out first and then handed to the graph as a change already made.
            event->toggle();
            ln.node->inq_graph()->add_change_event(event);
            area.add(node_area(ln.node));
        }
        return area;
    }

  private:
    // Null for a node outside this tree; wires to such nodes are left out of the links.
    LayoutNode* find(CNode* node) {
        auto it = m_find.find(node);
        return it == m_find.end() ? nullptr : &m_nodes[it->second];
    }

    void link(LayoutNode& ln) {
        CNode* node = ln.node;
        // A collapsed node is treated as having no inputs, which makes it a leaf whatever feeds
        // it. Inputs that are not visible are left out too.
        const int n_in = node->inq_is_collapsed() ? 0 : node->inq_n_vis_input_channels();
        for (int i = 0; i < n_in; ++i) {
            CNodeChannel* ch = node->inq_inputs()->inq_channel(i);
            for (int j = 0; j < ch->inq_n_connections(); ++j) {
                CNodeConnection* c = ch->find_connection_at(j);
                if (unfolded(c)) {
                    if (LayoutNode* other = find(c->inq_output_channel()->inq_node())) {
                        // Two wires from the same node give two entries here; choose_parents
                        // removes the repeat among the children.
                        ln.inputs.push_back(other);
                    }
                }
            }
        }
        const int n_out = node->inq_n_output_channels();
        for (int i = 0; i < n_out; ++i) {
            CNodeChannel* ch = node->inq_outputs()->inq_channel(i);
            for (int j = 0; j < ch->inq_n_connections(); ++j) {
                CNodeConnection* c = ch->find_connection_at(j);
                if (unfolded(c)) {
                    if (LayoutNode* other = find(c->inq_input_channel()->inq_node())) {
                        ln.outputs.push_back(other);
                    }
                }
            }
        }
    }

    // A node's row is the longest chain of unfolded wires from a leaf to
    // it, counted over the nodes reached upward from the leaves the root
    // walk finds. Each node is walked once: shared upstream nodes would
    // otherwise be walked once per path.
    void assign_rows(LayoutNode* root) {
        std::vector<char> seen(m_nodes.size(), 0);
        std::vector<LayoutNode*> stack{root};
        std::vector<LayoutNode*> leaves;
        while (!stack.empty()) {
            LayoutNode* ln = stack.back();
            stack.pop_back();
            const size_t k = index(ln);
            if (seen[k]) {
                continue;
            }
            seen[k] = 1;
            ++visits();
            if (ln->inputs.empty()) {
                leaves.push_back(ln);
            }
            for (LayoutNode* in : ln->inputs) {
                stack.push_back(in);
            }
        }
        std::vector<char> upward(m_nodes.size(), 0);
        stack = leaves;
        while (!stack.empty()) {
            LayoutNode* ln = stack.back();
            stack.pop_back();
            const size_t k = index(ln);
            if (upward[k]) {
                continue;
            }
            upward[k] = 1;
            ++visits();
            for (LayoutNode* out : ln->outputs) {
                stack.push_back(out);
            }
        }
        // For wires a to b, b to root and a to root, a gets row 0, b row 1 and root row 2: the
        // longer path decides.
        for (LayoutNode& ln : m_nodes) {
            if (upward[index(&ln)]) {
                row_of(&ln, upward);
            }
        }
        // Starting at 0 gives m_rows at least one row. Nodes still at -1 enter no row and keep
        // their y.
        int top = 0;
        for (LayoutNode& ln : m_nodes) {
            top = std::max(top, ln.row);
        }
        m_rows.assign(top + 1, {});
        for (LayoutNode& ln : m_nodes) {
            if (ln.row >= 0) {
                m_rows[ln.row].push_back(&ln);
            }
        }
    }

    // A row already set is returned at once, so a node shared by several paths is worked out a
    // single time. Inputs the upward walk did not reach are ignored.
    int row_of(LayoutNode* ln, const std::vector<char>& upward) {
        if (ln->row >= 0) {
            return ln->row;
        }
        ++visits();
        int row = 0;
        for (LayoutNode* in : ln->inputs) {
            if (upward[index(in)]) {
                row = std::max(row, row_of(in, upward) + 1);
            }
        }
        ln->row = row;
        return row;
    }

    // Stacks the rows away from the last one, treating positions as centres. With the root at y
    // 100 and 20 high, acc starts at 10; a next row 30 high makes it 40, and y becomes 100 - (16 +
    // 40 - 15) = 59. That row ends at 74, one gap of 16 from the root's edge at 90.
    void set_row_heights(LayoutNode* root) {
        const double y0 = root->new_position.y;
        double acc = layout_height(root->node) / 2;
        const int top = static_cast<int>(m_rows.size()) - 1;
        for (int k = 1; k <= top; ++k) {
            double h = 0;
            // The tallest node sets the height for the whole row, and all nodes in it share one y.
            for (LayoutNode* ln : m_rows[top - k]) {
                h = std::max(h, layout_height(ln->node));
            }
            acc += h;
            const double y = y0 - (kRowGap * k + acc - h / 2);
            for (LayoutNode* ln : m_rows[top - k]) {
                ln->new_position.y = y;
            }
        }
    }

    void choose_parents() {
        // Gives a node at most one parent, so that its width is counted once. Among the nodes it
        // feeds, those in the lowest row are candidates, and the nearest in x wins. The x values
        // are still the old ones here, which keeps the result close to the present arrangement.
        for (LayoutNode& ln : m_nodes) {
            int lowest = -1;
            for (LayoutNode* out : ln.outputs) {
                if (out->row >= 0 && (lowest < 0 || out->row < lowest)) {
                    lowest = out->row;
                }
            }
            LayoutNode* parent = nullptr;
            double best = 1e20;
            // Going backwards with a strict comparison makes the later wire win when distances are
            // equal.
            for (auto it = ln.outputs.rbegin(); it != ln.outputs.rend(); ++it) {
                LayoutNode* out = *it;
                if (out->row != lowest || lowest < 0) {
                    continue;
                }
                const double d = std::fabs(out->new_position.x - ln.new_position.x);
                if (d < best) {
                    best = d;
                    parent = out;
                }
            }
            // A node wired to itself must not become its own child, or the recursive width walk
            // would never end.
            if (parent != nullptr && parent != &ln) {
                ln.parent = parent;
                parent->children.push_back(&ln);
            }
        }
        // Children follow the order their wires come in.
        for (LayoutNode& ln : m_nodes) {
            if (ln.children.size() < 2) {
                continue;
            }
            std::vector<LayoutNode*> ordered;
            for (LayoutNode* in : ln.inputs) {
                // Inputs placed under another parent are passed over, and a child joined by two
                // wires is taken once, at its first wire.
                if (in->parent == &ln &&
                    std::find(ordered.begin(), ordered.end(), in) == ordered.end()) {
                    ordered.push_back(in);
                }
            }
            ln.children = std::move(ordered);
        }
    }

    // Works from the children up: a node 100 wide with children needing 116 and 60 has a natural
    // width of 176. The node's own width is still intact here, as share_width overwrites it later.
    double natural_width(LayoutNode* ln) {
        ++visits();
        double sum = 0;
        for (LayoutNode* child : ln->children) {
            sum += natural_width(child);
        }
        ln->natural = std::max(ln->width, sum);
        return ln->natural;
    }

    void share_width(LayoutNode* ln, double width) {
        ln->width = width;
        double sum = 0;
        for (LayoutNode* child : ln->children) {
            sum += child->natural;
        }
        // Spare width is split evenly: 200 over children needing 116 and 60 leaves 24, so they get
        // 128 and 72. The empty test also prevents a division by zero.
        const double extra =
            ln->children.empty() || sum >= width ? 0 : (width - sum) / ln->children.size();
        for (LayoutNode* child : ln->children) {
            share_width(child, child->natural + extra);
        }
    }

    // Fills the parent's width from the left. With the parent at x 0 and 200 wide, children of 128
    // and 72 are centred at -36 and 64. A child's x must be set before the recursion, which places
    // its own children around it.
    void place(LayoutNode* ln) {
        double left = ln->new_position.x - ln->width / 2;
        for (LayoutNode* child : ln->children) {
            child->new_position.x = left + child->width / 2;
            left += child->width;
            place(child);
        }
    }

    // Valid for pointers into m_nodes only, as it is plain pointer arithmetic.
    size_t index(const LayoutNode* ln) const { return static_cast<size_t>(ln - m_nodes.data()); }

    // Must not grow or be reordered once linked, since rows, parents and children point into it.
    std::vector<LayoutNode> m_nodes;
    std::unordered_map<CNode*, size_t> m_find;
    std::vector<std::vector<LayoutNode*>> m_rows;
};

// Every node upstream of node that is not hidden (nor reached only through
// a hidden node), collapsed groups walked through, each once, depth first
// with nearest children first. Each node's inputs are read once: a walk
// per path is exponential on graphs where wires share upstream nodes.
void walk_upstream(CNode* node, std::unordered_map<CNode*, bool>& seen, std::vector<CNode*>& out) {
    // The list is made for the caller and deleted below; the nodes in it are not. Null means there
    // is nothing to walk.
    KRVLinkedList* children = node->inq_child_nodes();
    if (children == nullptr) {
        return;
    }
    for (KRVObject* obj : *children) {
        auto* child = static_cast<CNode*>(obj);
        // emplace reports false for a node met before, which both prevents repeats and ends the
        // walk on a loop.
        if (child->inq_hidden() || !seen.emplace(child, true).second) {
            continue;
        }
        ++visits();
        out.push_back(child);
        walk_upstream(child, seen, out);
    }
    delete children;
}

std::vector<CNode*> upstream(CNode* node) {
    std::vector<CNode*> out;
    // The start counts as seen, so a loop leading back to it does not list it.
    std::unordered_map<CNode*, bool> seen{{node, true}};
    walk_upstream(node, seen, out);
    return out;
}

// Goes through output channels alone, which meets each connection at its one output end. The whole
// graph is covered because a moved node may have wires to nodes outside its tree.
void update_all_wires(CNodeGraph* graph) {
    for (KRVObject* obj : *graph->inq_nodes_list()) {
        auto* node = static_cast<CNode*>(obj);
        for (int i = 0; i < node->inq_n_output_channels(); ++i) {
            CNodeChannel* ch = node->inq_outputs()->inq_channel(i);
            for (int j = 0; j < ch->inq_n_connections(); ++j) {
                if (DisplayConnection* d = ch->find_connection_at(j)->inq_display_connection()) {
                    d->update_ends();
                }
            }
        }
    }
}

BoundingBox finish(CNodeGraph* graph, BoundingBox area) {
    update_all_wires(graph);
    // An empty area stays empty, so the caller can tell that nothing moved.
    if (!area.is_empty()) {
        area.add_border(kBorder);
    }
    return area;
}

}  // namespace

bool AutoLayout::is_enabled() {
    std::optional<bool>& value = cached_switch();
    if (!value) {
        value = KRVDefaults::inq_default("AutoLayout", 0) != 0;
    }
    return *value;
}

void AutoLayout::set_enabled(bool enabled) {
    cached_switch() = enabled;
}

long AutoLayout::inq_last_visits() {
    return visits();
}

BoundingBox AutoLayout::layout_graph(CNodeGraph* graph, GraphicCanvas_PBC* canvas) {
    visits() = 0;
    BoundingBox area;
    if (!is_enabled() || graph == nullptr) {
        return area;
    }
    // True while a node has not yet been given to a tree.
    std::unordered_map<CNode*, bool> remaining;
    for (KRVObject* obj : *graph->inq_nodes_list()) {
        remaining[static_cast<CNode*>(obj)] = true;
    }
    std::vector<CNode*> tops;
    if (KRVLinkedList* sinks = graph->inq_nodes_with_no_out_puts()) {
        for (KRVObject* obj : *sinks) {
            tops.push_back(static_cast<CNode*>(obj));
        }
        delete sinks;
    }
    CNode* first = graph->inq_root_node();
    // A hidden root cannot head a tree, so its first child stands in for it, or nothing when it
    // has none.
    if (first != nullptr && first->inq_hidden()) {
        KRVLinkedList* children = first->inq_child_nodes();
        first = children != nullptr && !children->is_empty()
                    ? static_cast<CNode*>(children->inq_first())
                    : nullptr;
        delete children;
    }
    // Moved to the front so that its tree has first pick of shared nodes. When it is not among the
    // sinks the order stays as it was.
    auto at = std::find(tops.begin(), tops.end(), first);
    if (first != nullptr && at != tops.end()) {
        tops.erase(at);
        tops.insert(tops.begin(), first);
    }
    // A transmitter wired to a receiver has an output and is no sink, so it is added to head its
    // own tree. If an earlier tree already took it, its upstream nodes are taken too, and it forms
    // a tree of one that moves nothing.
    for (KRVObject* obj : *graph->inq_nodes_list()) {
        if (dynamic_cast<CNodeUniversalTransmitter*>(obj) != nullptr) {
            tops.push_back(static_cast<CNode*>(obj));
        }
    }
    for (CNode* top : tops) {
        std::vector<CNode*> members{top};
        remaining[top] = false;
        for (CNode* node : upstream(top)) {
            // If two sinks share a source, it goes with the first; the second tree does not
            // contain it and leaves it where the first put it.
            if (node != top && remaining[node]) {
                remaining[node] = false;
                members.push_back(node);
            }
        }
        area.add(LayoutTree(members).layout(canvas));
    }
    return finish(graph, area);
}

// Runs whether or not the switch is on, and takes every node upstream, even those that also feed
// other parts of the graph. The node must be in a graph, as the wires of that whole graph are
// updated at the end.
BoundingBox AutoLayout::layout_subtree(CNode* node, GraphicCanvas_PBC* canvas) {
    visits() = 0;
    if (node == nullptr) {
        return BoundingBox();
    }
    std::vector<CNode*> members{node};
    for (CNode* up : upstream(node)) {
        if (up != node) {
            members.push_back(up);
        }
    }
    BoundingBox area = LayoutTree(members).layout(canvas);
    return finish(node->inq_graph(), area);
}
