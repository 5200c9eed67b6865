/*
 * Holds detached copies of nodes and the wires between them, and puts fresh copies of those into a
 * graph as undoable events. copy and copy_graph gather source nodes and pass them to store, which
 * fills m_nodes and m_wires; insert_nodes copies m_nodes again for each paste, so one copy can be
 * pasted many times. Removal works on the live selection and needs nothing stored. insert_nodes
 * and remove_selected leave the change step open, and paste, delete_selection and cut close it
 * with a label.
 */
#include "compositor/ui/SceneGraphPasteboard.h"

#include <algorithm>
#include <unordered_map>

#include "compositor/core/CNode.h"
#include "compositor/core/CNodeChannel.h"
#include "compositor/core/CNodeChannelSet.h"
#include "compositor/core/CNodeConnection.h"
#include "compositor/core/CNodeDescriptor.h"
#include "compositor/core/CNodeGraph.h"
#include "compositor/ui/AddNodeEvt.h"
#include "compositor/ui/DisplayCNode.h"
#include "compositor/ui/GroupMemberEvt.h"
#include "compositor/ui/MacroLibrary.h"
#include "compositor/ui/MakeConnectionEvt.h"
#include "compositor/ui/SceneGraphContext.h"
#include "compositor/ui/SceneGraphWindow.h"
#include "platform/krvlib/KRVOStream.h"
#include "platform/krvlib/KRVReporting.h"
#include "platform/panelkit/GraphicCanvas_PBC.h"
#include "platform/panelkit/KRVAlertPanel.h"
#include "scene/KRVScene.h"
#include "xsheet/model/Column.h"
#include "xsheet/model/DWNode.h"
#include "xsheet/model/KeyCell.h"
#include "xsheet/model/NumericKeyCell.h"
#include "xsheet/model/NumericSubColumn.h"
#include "xsheet/model/XSheet.h"
#include "xsheet/ui/AddColumnEvt.h"
#include "xsheet/ui/BaseDisplayCell.h"
#include "xsheet/ui/CollapseColumnEvt.h"
#include "xsheet/ui/DisplayColumn.h"
#include "xsheet/ui/InsertKeyCellEvt.h"
#include "xsheet/ui/columns/AddRatioDataEvt.h"

namespace {

constexpr const char* source_path = "compositor\\ui\\src\\SceneGraphPasteboard";

bool is_output_node(const CNode* node) {
    return node != nullptr && node->is_kind_of("CNodeRostrum");
}

// Null for a null node, for a node that is no XSNode and for an XSNode without a column, so
// callers test just the result.
Column* column_of(CNode* node) {
    auto* xs = dynamic_cast<XSNode*>(node);
    return xs != nullptr ? xs->inq_column() : nullptr;
}

// Events go where the window records its own: the sheet's history when the
// graph has a sheet, else the graph's.
void add_event(CNodeGraph* graph, ChangeEvt* event) {
    if (XSheet* sheet = graph->inq_xsheet()) {
        sheet->add_change_event(event);
    } else {
        graph->add_change_event(event);
    }
}

// Has to choose the history the way add_event does; otherwise the label would close a step in one
// history while the events lie in the other.
void end_step(CNodeGraph* graph, const char* label) {
    if (XSheet* sheet = graph->inq_xsheet()) {
        sheet->end_change(label);
    } else {
        graph->end_change(label);
    }
}

// Null when there is no canvas or when its window is of another kind; callers then work on the
// graph without a window.
SceneGraphWindow* window_of(SceneGraphContext* context) {
    GraphicCanvas_PBC* canvas = context != nullptr ? context->inq_canvas() : nullptr;
    return canvas != nullptr ? dynamic_cast<SceneGraphWindow*>(canvas->inq_window()) : nullptr;
}

// The inputs are searched before the outputs, and the index counts within the set where the
// channel is found. The number alone does not tell the side, so a Wire keeps it in a field for
// outputs or one for inputs. The answer is -1 when neither set holds the channel.
int channel_index(const CNodeChannel* channel) {
    CNode* node = channel->inq_node();
    for (CNodeChannelSet* set : {node->inq_inputs(), node->inq_outputs()}) {
        if (set != nullptr) {
            const int i = set->find_channel_index(channel);
            if (i >= 0) {
                return i;
            }
        }
    }
    return -1;
}

void match_channel_count(CNodeChannelSet* to, const CNodeChannelSet* from) {
    if (to != nullptr && from != nullptr && to->inq_n_channels() != from->inq_n_channels()) {
        to->set_n_channels(from->inq_n_channels());
    }
}

// A new node of source's type with source's look, channel counts, macro
// and a deep copy of its column; detached from any graph and group.
CNode* copy_node(const CNode* source, CNodeGraph* graph) {
    // A node class that copies itself knows best what a copy holds.
    if (KRVObject* made = source->clone()) {
        if (auto* copy = dynamic_cast<CNode*>(made)) {
            copy->remove_from_group();
            return copy;
        }
        delete made;
    }
    // Without a usable clone the copy is built from the descriptor and the state is carried over
    // piece by piece. No descriptor or no new node gives null, which callers have to skip.
    const CNodeDescriptor* desc = source->inq_desc();
    if (desc == nullptr) {
        return nullptr;
    }
    bool more = false;
    CNode* node = desc->new_node(graph, &more);
    if (node == nullptr) {
        return nullptr;
    }
    // Channel counts are matched so that the channel indices kept in the wires also find their
    // channels on the copy.
    match_channel_count(node->inq_inputs(), source->inq_inputs());
    match_channel_count(node->inq_outputs(), source->inq_outputs());
    node->set_position(source->inq_position());
    // The collapse state can be toggled here but not assigned, so it is compared first; toggling
    // without the test would flip a copy that already agrees.
    if (node->inq_is_collapsed() != source->inq_is_collapsed()) {
        node->toggle_collapse_state();
    }
    node->set_is_hidden(source->inq_hidden());
    node->set_is_disabled(source->inq_is_disabled());
    node->set_dw_tag_pos(source->inq_dw_tag_pos());
    node->add_to_macro(source->inq_macro());
    node->set_paste_with_all_links_flag(source->inq_paste_with_all_links_flag());
    auto* from = dynamic_cast<const XSNode*>(source);
    auto* to = dynamic_cast<XSNode*>(node);
    // The new node may come with a column of its own. The duplicate is put in place before that
    // one is deleted, so the node does not point at a deleted column in between.
    if (from != nullptr && to != nullptr && from->inq_column() != nullptr) {
        auto* column = static_cast<Column*>(from->inq_column()->duplicate());
        Column* fresh = to->inq_column();
        to->set_column(column);
        delete fresh;
    }
    return node;
}

}  // namespace

// Created on first use and never deleted, so all scene-graph windows of the run copy to and paste
// from the same store.
SceneGraphPasteboard* SceneGraphPasteboard::inq_pasteboard() {
    static SceneGraphPasteboard* pasteboard = new SceneGraphPasteboard();
    return pasteboard;
}

SceneGraphPasteboard::~SceneGraphPasteboard() {
    clear();
}

// The stored nodes belong to the pasteboard and are deleted; the nodes in m_pasted belong to the
// graph or its events, so just the pointers are dropped. Resetting the count makes the next paste
// work out its offset afresh.
void SceneGraphPasteboard::clear() {
    m_pasted.clear();
    for (CNode* node : m_nodes) {
        delete node;
    }
    m_nodes.clear();
    m_wires.clear();
    m_paste_count = 0;
}

// The point serves a single paste: insert_nodes lowers the flag when it uses it.
void SceneGraphPasteboard::set_paste_point(const Vector2& point) {
    m_paste_point = point;
    m_paste_point_set = true;
}

// Starts from an empty list, so a missing context or canvas counts as nothing selected. Graphics
// other than node displays are passed over.
void SceneGraphPasteboard::take_selection(SceneGraphContext* context) {
    m_selection.clear();
    if (context == nullptr || context->inq_canvas() == nullptr) {
        return;
    }
    for (DisplayGraphic* g : context->inq_canvas()->inq_selection()) {
        if (auto* display = dynamic_cast<DisplayCNode*>(g)) {
            m_selection.push_back(display);
        }
    }
}

// Works in passes over sources: first the copies, then the groups, then the wires. Groups and
// wires both need place, the map from a source to its copy's index in m_nodes, to be complete, as
// a member may come before its group.
void SceneGraphPasteboard::store(const std::vector<CNode*>& sources, bool keep_macro) {
    std::unordered_map<const CNode*, int> place;
    for (CNode* source : sources) {
        CNode* copy = copy_node(source, source->inq_graph());
        if (copy == nullptr) {
            continue;
        }
        if (!keep_macro) {
            copy->remove_from_macro();
        }
        // True when every incoming wire starts at a node that is also being copied, which includes
        // a node without incoming wires. If A and B both feed C and just A and C are copied, C
        // gets false, and insert_nodes will tell it that its inputs changed.
        bool all_links = true;
        for (KRVObject* o : source->inq_in_connections_list()) {
            auto* c = static_cast<CNodeConnection*>(o);
            if (std::find(sources.begin(), sources.end(), c->inq_output_channel()->inq_node()) ==
                sources.end()) {
                all_links = false;
            }
        }
        copy->set_paste_with_all_links_flag(all_links);
        // The index is taken before the push, and a source that could not be copied gets none.
        // With A, B and C where B fails, A maps to 0 and C to 1.
        place[source] = static_cast<int>(m_nodes.size());
        m_nodes.push_back(copy);
    }
    for (CNode* source : sources) {
        auto it = place.find(source);
        if (it == place.end() || source->inq_group() == nullptr) {
            continue;
        }
        // The copy joins the copy of its group, not the original. A member copied without its
        // group becomes a free node.
        auto group = place.find(source->inq_group());
        if (group != place.end()) {
            m_nodes[it->second]->add_to_group(m_nodes[group->second]);
        } else {
            m_nodes[it->second]->remove_from_group();
        }
    }
    KRVLinkedList listed(false);
    for (CNode* source : sources) {
        listed.add(source);
    }
    std::unique_ptr<KRVLinkedList> connections(CNodeGraph::find_connections(listed));
    if (!connections) {
        return;
    }
    for (KRVObject* o : *connections) {
        auto* c = static_cast<CNodeConnection*>(o);
        CNodeChannel* out = c->inq_output_channel();
        CNodeChannel* in = c->inq_input_channel();
        auto from = place.find(out->inq_node());
        auto to = place.find(in->inq_node());
        // A wire with an end outside the copied nodes is left out, as there would be no copy to
        // attach that end to.
        if (from == place.end() || to == place.end()) {
            continue;
        }
        // Wires are kept as indices and not as pointers, so they stay usable for each new set of
        // pasted nodes and after the original nodes are gone.
        m_wires.push_back({from->second, channel_index(out), out->find_index_of_connection(c),
                           to->second, channel_index(in), in->find_index_of_connection(c)});
    }
    // Wires into one channel go back in their order.
    std::stable_sort(m_wires.begin(), m_wires.end(),
                     [](const Wire& a, const Wire& b) { return a.input_index < b.input_index; });
}

// The old content goes even when the selection turns out empty. Macro membership is not kept,
// since a selection may hold just part of a macro; copy_graph, which takes nearly the whole graph,
// keeps it.
void SceneGraphPasteboard::copy(SceneGraphContext* context) {
    take_selection(context);
    clear();
    m_bounds = BoundingBox();
    std::vector<CNode*> sources;
    auto listed = [&sources](CNode* n) {
        return std::find(sources.begin(), sources.end(), n) != sources.end();
    };
    for (DisplayCNode* display : m_selection) {
        CNode* node = display->inq_node();
        // Output nodes are not copied. The listed test matters when a node is selected and also
        // comes in as a member of a collapsed group: it would otherwise be stored twice.
        if (node == nullptr || is_output_node(node) || listed(node)) {
            continue;
        }
        sources.push_back(node);
        // Just the selected displays count for the bounds; members of a collapsed group, added
        // below, do not widen them.
        m_bounds.add(display->inq_bounds());
        // A collapsed group stands for its members, which cannot be picked one by one, so they are
        // copied with it.
        if (!node->inq_hidden() && node->inq_is_collapsed()) {
            std::unique_ptr<KRVLinkedList> members(node->inq_descendents(true, true));
            if (members) {
                for (KRVObject* o : *members) {
                    auto* member = static_cast<CNode*>(o);
                    if (!listed(member) && !is_output_node(member)) {
                        sources.push_back(member);
                    }
                }
            }
        }
    }
    store(sources, false);
    m_selection.clear();
}

// Takes the nodes of a whole scene rather than a selection. Without a scene or graph the
// pasteboard is left empty.
void SceneGraphPasteboard::copy_graph(KRVScene* scene) {
    clear();
    m_bounds = BoundingBox();
    CNodeGraph* graph = scene != nullptr ? scene->inq_graph() : nullptr;
    if (graph == nullptr) {
        return;
    }
    std::vector<CNode*> sources;
    for (KRVObject* o : *graph->inq_nodes_list()) {
        auto* node = static_cast<CNode*>(o);
        if (is_output_node(node)) {
            continue;
        }
        // A camera with no incoming wires whose single parent is the output node is left out along
        // with that node. A camera with further parents or with inputs is copied like other nodes.
        auto* dw = dynamic_cast<DWNode*>(node);
        if (dw != nullptr && dw->inq_is_camera() && node->inq_in_connections_list().is_empty()) {
            std::unique_ptr<KRVLinkedList> parents(node->inq_parent_nodes());
            if (parents && parents->count() == 1 &&
                is_output_node(static_cast<CNode*>(parents->inq_first()))) {
                continue;
            }
        }
        sources.push_back(node);
        m_bounds.add(node->inq_position());
    }
    // The nodes are moved so that their middle lies at the origin, and a paste point then acts
    // directly as the new middle. Nodes at x 100 and 300 have their centre at 200 and go to -100
    // and 100. This moves the nodes of the given scene itself, not copies. Hidden nodes keep their
    // positions.
    if (!m_bounds.is_empty()) {
        const Vector2 centre = m_bounds.inq_rectangle().inq_centre();
        for (CNode* node : sources) {
            if (!node->inq_hidden()) {
                node->set_position(node->inq_position() - centre);
            }
        }
        // The bounds are measured again, since the first ones describe the places before the move.
        m_bounds = BoundingBox();
        for (CNode* node : sources) {
            m_bounds.add(node->inq_position());
        }
    }
    store(sources, true);
}

void SceneGraphPasteboard::paste(SceneGraphContext* context, bool load) {
    if (context == nullptr || context->inq_graph() == nullptr) {
        return;
    }
    insert_nodes(context, load);
    end_step(context->inq_graph(), "Paste");
}

// Answers false only when the type checker refuses the result; nothing to paste counts as success.
// The order is: copy, group, add to graph and sheet, finish loading, wire, select, check. Each
// change made through perform can be undone if the check fails.
bool SceneGraphPasteboard::insert_nodes(SceneGraphContext* context, bool load) {
    CNodeGraph* graph = context != nullptr ? context->inq_graph() : nullptr;
    if (graph == nullptr || m_nodes.empty()) {
        return true;
    }
    GraphicCanvas_PBC* canvas = context->inq_canvas();
    SceneGraphWindow* window = window_of(context);
    XSheet* sheet = graph->inq_xsheet();
    // The checker stays off while nodes stand in the graph without their wires; it judges the
    // finished result further down.
    graph->set_type_checker_disabled();

    Vector2 offset;
    if (m_paste_point_set) {
        offset = m_paste_point;
        m_paste_point_set = false;
    } else {
        // The first paste after a copy brings the middle of the stored nodes to the middle of the
        // view. Later ones reuse that offset and step aside by 50 right and -50 in y each time, so
        // with a count of 2 the extra shift is (100, -100) and the copies do not cover each other.
        if (m_paste_count == 0) {
            const Vector2 view = canvas != nullptr ? canvas->inq_area().inq_centre() : Vector2();
            const Vector2 middle =
                m_bounds.is_empty() ? Vector2() : m_bounds.inq_rectangle().inq_centre();
            m_paste_offset = view - middle;
        }
        offset = m_paste_offset + Vector2(50.0 * m_paste_count, -50.0 * m_paste_count);
    }

    // A failed copy stays in the list as null, so m_pasted keeps the same indices as m_nodes; the
    // groups and wires below rely on that.
    m_pasted.clear();
    for (CNode* stored : m_nodes) {
        m_pasted.push_back(copy_node(stored, graph));
    }
    // Groups are set in a second pass because a group may be stored after its member. The index of
    // the stored group gives the pasted one.
    for (size_t i = 0; i < m_nodes.size(); ++i) {
        CNode* group = m_nodes[i]->inq_group();
        auto it = std::find(m_nodes.begin(), m_nodes.end(), group);
        if (m_pasted[i] != nullptr && it != m_nodes.end()) {
            m_pasted[i]->add_to_group(m_pasted[static_cast<size_t>(it - m_nodes.begin())]);
        }
    }

    // Performed here and recorded only when the type checker accepts the
    // result, so a refused paste can be taken back whole.
    std::vector<ChangeEvt*> events;
    // toggle carries the event out, and a second toggle takes it back. The list keeps the order of
    // the steps, which the undo below walks in reverse.
    auto perform = [&events](ChangeEvt* event) {
        event->toggle();
        events.push_back(event);
    };
    for (CNode* node : m_pasted) {
        if (node == nullptr) {
            continue;
        }
        const bool hidden = node->inq_hidden() && node->inq_group() != nullptr;
        if (!hidden) {
            // A hidden member keeps its place relative to its group, which
            // moves with the paste.
            node->set_position(node->inq_position() + offset);
        }
        Column* column = column_of(node);
        auto* add_node = new AddNodeEvt(context, node, true);
        // With a sheet, the column goes in through its own event before the node does. The node's
        // event is then told that the column is owned elsewhere, so that two events do not both
        // own it.
        if (sheet != nullptr && column != nullptr) {
            perform(new AddColumnEvt(column, sheet, true));
            add_node->set_column_owned_elsewhere();
            if (DisplaySubColumn* d = column->inq_display_graphic()) {
                d->set_selected(false);
            }
        }
        perform(add_node);
        // The membership is recorded as an event of its own once the node is in the graph, and the
        // column of a hidden node is collapsed with it.
        if (hidden) {
            perform(new GroupMemberEvt(context, node, node->inq_group(), true));
            if (column != nullptr && column->inq_display_graphic() != nullptr) {
                perform(new CollapseColumnEvt(column->inq_display_graphic(), 1, true));
            }
        }
        if (DisplayCNode* display = node->inq_display_node()) {
            display->set_selected(false);
        }
    }
    // Loading is finished in three full passes, columns before nodes and after_load_finished last,
    // so each stage can count on the one before being done for all the pasted nodes.
    if (load) {
        for (CNode* node : m_pasted) {
            if (Column* column = column_of(node)) {
                column->load_finished_with_abort();
            }
        }
        for (CNode* node : m_pasted) {
            if (node != nullptr) {
                node->load_finished_with_abort();
            }
        }
        for (CNode* node : m_pasted) {
            if (node != nullptr) {
                node->after_load_finished();
            }
        }
    }
    // Wiring waits until all the nodes are in the graph, since a wire may run to a node later in
    // the list. A wire is skipped when a copy failed or a channel is absent.
    for (const Wire& w : m_wires) {
        CNode* from = m_pasted[static_cast<size_t>(w.from_node)];
        CNode* to = m_pasted[static_cast<size_t>(w.to_node)];
        if (from == nullptr || to == nullptr || from->inq_outputs() == nullptr ||
            to->inq_inputs() == nullptr) {
            continue;
        }
        CNodeChannel* out = from->inq_outputs()->inq_channel(w.output_channel);
        CNodeChannel* in = to->inq_inputs()->inq_channel(w.input_channel);
        if (out == nullptr || in == nullptr) {
            continue;
        }
        // Both places are given as -1, so the order of wires into a channel comes from the order
        // of m_wires, which store sorted.
        perform(new MakeConnectionEvt(context, canvas, out, -1, in, -1, true, false));
    }
    if (window != nullptr) {
        window->unselect_all();
    }
    // The pasted columns come up selected in the sheet, so a following
    // edit there acts on them.
    for (CNode* node : m_pasted) {
        Column* column = column_of(node);
        // Collapsed columns are passed over, so the members of a collapsed group do not join the
        // sheet's selection.
        if (column == nullptr || column->compare_display_flags(SubColumn::DisplayCollapsed)) {
            continue;
        }
        BaseCell* header = column->inq_header_cell();
        BaseDisplayCell* cell = header != nullptr ? header->inq_display_cell() : nullptr;
        // The test keeps a cell that is already selected from being added to the canvas's
        // selection again.
        if (cell != nullptr && !cell->is_selected()) {
            cell->set_selected(true);
            if (GraphicCanvas_PBC* sheet_canvas = cell->inq_canvas()) {
                sheet_canvas->add_selection(cell);
            }
        }
    }
    for (CNode* node : m_pasted) {
        if (node == nullptr) {
            continue;
        }
        // A node that left some of its sources behind has fewer inputs than the node it was copied
        // from, so it is told of the change. One that ends up with no incoming wire also has its
        // inputs updated by the graph.
        if (!node->inq_paste_with_all_links_flag()) {
            node->input_connections_changed();
        }
        if (node->inq_in_connections_list().is_empty()) {
            graph->update_input_connections(node);
        }
    }
    if (canvas != nullptr) {
        canvas->need_redraw();
    }
    ++m_paste_count;
    if (!graph->set_type_checker_enabled()) {
        report_error(source_path, 347) << "Pasting nodes failed on type checker\n";
        // The paste is taken back: its events undone, newest first, and
        // dropped (each owns what it had added).
        graph->set_type_checker_disabled();
        // Newest first means that wires go before the nodes they join, and a node's event before
        // that of its column.
        for (auto it = events.rbegin(); it != events.rend(); ++it) {
            (*it)->toggle();
            delete *it;
        }
        // The deleted events owned the pasted nodes, so these pointers must not be kept.
        m_pasted.clear();
        graph->set_type_checker_enabled();
        if (canvas != nullptr) {
            canvas->need_redraw();
        }
        ui_run_alert_panel("Pasting nodes failed on type checker");
        return false;
    }
    // The events have already been carried out, so they are just handed to the history, in the
    // order they were performed.
    for (ChangeEvt* event : events) {
        add_event(graph, event);
    }
    return true;
}

// Answers false only when the user declines to break a macro, and by then nothing in the graph has
// changed. Otherwise the nodes are taken out one by one, each step recorded for undo, and the
// caller has to end the step.
bool SceneGraphPasteboard::remove_selected(SceneGraphContext* context) {
    take_selection(context);
    CNodeGraph* graph = context != nullptr ? context->inq_graph() : nullptr;
    if (graph == nullptr) {
        m_selection.clear();
        return true;
    }
    SceneGraphWindow* window = window_of(context);
    XSheet* sheet = graph->inq_xsheet();
    std::vector<CNode*> nodes;
    auto listed = [&nodes](CNode* n) {
        return std::find(nodes.begin(), nodes.end(), n) != nodes.end();
    };
    for (DisplayCNode* display : m_selection) {
        CNode* node = display->inq_node();
        if (node == nullptr || listed(node)) {
            continue;
        }
        nodes.push_back(node);
        // Members of a collapsed group go with it, as in copy; left behind, they would belong to a
        // group that is gone.
        if (!node->inq_hidden() && node->inq_is_collapsed()) {
            std::unique_ptr<KRVLinkedList> members(node->inq_descendents(true, true));
            if (members) {
                for (KRVObject* o : *members) {
                    if (!listed(static_cast<CNode*>(o))) {
                        nodes.push_back(static_cast<CNode*>(o));
                    }
                }
            }
        }
    }
    // The displays are let go before their nodes are removed; from here on the work uses the nodes
    // alone.
    m_selection.clear();
    KRVLinkedList list(false);
    for (CNode* node : nodes) {
        list.add(node);
    }
    bool in_macro = false;
    if (std::unique_ptr<KRVLinkedList> connections{CNodeGraph::find_connections(list)}) {
        for (KRVObject* o : *connections) {
            // The question is asked only for a wire that has both ends among the nodes to remove
            // and touches a macro at either end.
            auto* c = static_cast<CNodeConnection*>(o);
            if (listed(c->inq_output_channel()->inq_node()) &&
                listed(c->inq_input_channel()->inq_node()) &&
                (c->inq_output_channel()->inq_is_in_macro() ||
                 c->inq_input_channel()->inq_is_in_macro())) {
                in_macro = true;
            }
        }
    }
    // An answer of 1 goes ahead; other answers stop here.
    if (in_macro &&
        ui_run_alert_panel("Performing this action will break Macro into its constituent elements.",
                           "Warning", "OK", "Cancel") != 1) {
        return false;
    }
    for (CNode* node : nodes) {
        Column* column = column_of(node);
        // An output node is never removed. Deleting it clears the keys of its column that can be
        // removed, and the node and its column stay.
        if (is_output_node(node)) {
            if (column == nullptr) {
                continue;
            }
            std::unique_ptr<KRVLinkedList> subs(column->inq_deep_sub_column_list());
            for (KRVObject* s : *subs) {
                auto* sub = static_cast<SubColumn*>(s);
                DisplaySubColumn* display = sub->inq_display_graphic();
                // The keys are gathered first, so the walk along the chain is over before the
                // events start to change it.
                std::vector<KeyCell*> removable;
                for (BaseCell* k = sub->inq_key_cell_list()->inq_first_cell(); k;
                     k = k->inq_next()) {
                    auto* key = static_cast<KeyCell*>(k);
                    if (sub->can_remove_key(key)) {
                        removable.push_back(key);
                    }
                }
                if (display == nullptr) {
                    continue;
                }
                for (KeyCell* key : removable) {
                    auto* event = new InsertKeyCellEvt(display, key->inq_prev_key());
                    add_event(graph, event);
                    event->set_new_key(key);
                    event->toggle();
                }
            }
            continue;
        }
        // Keys ratioed to this node's tracks lose their ratio first, so
        // nothing points into a column that is gone.
        if (column != nullptr) {
            std::unique_ptr<KRVLinkedList> subs(column->inq_deep_sub_column_list());
            for (KRVObject* s : *subs) {
                auto* numeric = dynamic_cast<NumericSubColumn*>(s);
                if (numeric == nullptr ||
                    !NumericSubColumn::inq_valid_for_ratioing(numeric->inq_type())) {
                    continue;
                }
                // The list holds the keys that take their ratio from this track, and these may lie
                // in columns that stay.
                std::unique_ptr<KRVLinkedList> ratioed(numeric->inq_keys_ratioed_to_this());
                if (!ratioed) {
                    continue;
                }
                for (KRVObject* k : *ratioed) {
                    auto* event = new AddRatioDataEvt(static_cast<NumericKeyCell*>(k), false);
                    event->toggle();
                    add_event(graph, event);
                }
            }
        }
        // Asked before the node goes, because removing it may change what the column reports. A
        // column without a holder is not in the sheet and stays with the node's own event.
        const bool column_in_sheet =
            sheet != nullptr && column != nullptr && column->inq_column() != nullptr;
        // A window that shows this graph does the removal itself. Otherwise the branch below
        // breaks the macro, takes off the wires and then removes the node, so that undo, running
        // backwards, restores the node before its wires.
        if (window != nullptr && window->inq_graph() == graph) {
            window->remove_node_keeping_flow(node, column_in_sheet);
        } else {
            if (node->inq_macro() != nullptr) {
                MacroLibrary::break_macro(node);
            }
            // The wires are gathered before the first one is removed, as each removal changes the
            // lists being read.
            std::vector<CNodeConnection*> wires;
            for (const KRVLinkedList& l :
                 {node->inq_in_connections_list(), node->inq_out_connections_list()}) {
                for (KRVObject* o : l) {
                    wires.push_back(static_cast<CNodeConnection*>(o));
                }
            }
            for (CNodeConnection* c : wires) {
                CNodeChannel* o = c->inq_output_channel();
                CNodeChannel* i = c->inq_input_channel();
                // The places are looked up right before each removal, since taking out an earlier
                // wire can shift the others in the same channel.
                auto* event = new MakeConnectionEvt(context, context->inq_canvas(), o,
                                                    o->find_index_of_connection(c), i,
                                                    i->find_index_of_connection(c), false, true);
                event->toggle();
                add_event(graph, event);
            }
            auto* event = new AddNodeEvt(context, node, false);
            if (column_in_sheet) {
                event->set_column_owned_elsewhere();
            }
            event->toggle();
            add_event(graph, event);
        }
        if (column_in_sheet) {
            // The node left the sheet's model with the graph; its display
            // goes here, and undo brings both back.
            if (DisplaySubColumn* display = column->inq_display_graphic()) {
                // The display leaves the selection before it leaves its container, so the canvas
                // keeps no selected display that is no longer shown.
                if (display->is_selected()) {
                    if (GraphicCanvas_PBC* sheet_canvas = display->inq_canvas()) {
                        sheet_canvas->remove_selection(display);
                    }
                    display->set_selected(false);
                }
                display->unselect_contents();
                if (DisplayColumn* container = display->inq_container()) {
                    container->remove_sub_column(display);
                    container->set_needs_update();
                    container->set_needs_column_size_recalc();
                }
            }
            // The place is read before the column is taken out, as it cannot be found afterwards.
            // It stays -1 when the holder is not the sheet itself.
            int place = -1;
            if (Column* holder = column->inq_column()) {
                if (holder == sheet) {
                    place = holder->inq_sub_column_list()->find_index_of(column);
                }
                holder->remove_sub_column(column);
            }
            // The column has already been taken out by hand, so this event is recorded without a
            // toggle. Its first toggle, on undo, adds the column to the sheet at the place noted.
            auto* readd = new AddColumnEvt(column, sheet, true);
            readd->set_place(place);
            add_event(graph, readd);
        }
    }
    if (context->inq_canvas() != nullptr) {
        context->inq_canvas()->need_redraw();
    }
    return true;
}

// The step is ended even when nothing was removed.
void SceneGraphPasteboard::delete_selection(SceneGraphContext* context) {
    if (context == nullptr || context->inq_graph() == nullptr) {
        return;
    }
    remove_selected(context);
    end_step(context->inq_graph(), "Delete");
}

// The copy must come first, as it reads the selection and the wires that the removal takes apart.
// The checker is off in between so that it judges just the final graph.
void SceneGraphPasteboard::cut(SceneGraphContext* context) {
    if (context == nullptr || context->inq_graph() == nullptr) {
        return;
    }
    CNodeGraph* graph = context->inq_graph();
    graph->set_type_checker_disabled();
    copy(context);
    remove_selected(context);
    end_step(graph, "Cut");
    // A refusal is reported but not undone here, unlike in insert_nodes; the events are already in
    // the history.
    if (!graph->set_type_checker_enabled()) {
        report_error(source_path, 370) << "Cutting nodes failed on type checker\n";
    }
}
