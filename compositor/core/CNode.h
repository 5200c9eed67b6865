#pragma once
// CNode: a node of a scene's compositing graph; the abstract base of every
// node class.
//
// A node has an optional set of input channels and an optional set of
// output channels. Connections run from an output channel of one node to an
// input channel of another: the nodes feeding a node's inputs are its
// children (upstream, towards the sources), the nodes its outputs feed are
// its parents (downstream, towards the root). Concrete classes supply the
// type id, the name and the evaluation operation.
//
// Geometry: a node is a box of width x height centred on its position, in
// scene-graph units with y upwards; input strips lie below the box, output
// strips above it.
//
// Stream form (version 146): width (double, since 146); disabled (int,
// honoured since 136); the node's graph (object, before 92 only); the input
// and output channel sets (objects); position (embedded); hidden, collapsed
// (ints) and group (object, since 102); macro (object, since 144); the
// drawing-window tag position (double, since 139, or while
// read_tags_pos_info is set).

#include "platform/krvlib/KRVLinkedList.h"
#include "platform/krvlib/KRVObject.h"
#include "platform/krvlib/KRVPersistence.h"
#include "platform/krvlib/KRVRectangle.h"
#include "platform/krvlib/KRVString.h"
#include "platform/krvlib/Vector2.h"

class BoundingBox;
class CNodeChannel;
class CNodeChannelSet;
class CNodeDescriptor;
class CNodeGraph;
class CNodeOp;
class DAGOpBottomUp;
class DAGOpNode;
class DAGOpTopDown;
class DisplayCNode;
class cdata_tDArray;

class CNode : public KRVObject {
  public:
    // Whether the node stream constructor reads a tag position from streams
    // older than 139; the scene reader sets it while reading a scene's graph.
    static bool read_tags_pos_info;

    ~CNode() override;

    KRV_DECLARE_ABSTRACT_PERSISTENT(CNode)
    void storer(KRVOStream& os) override;
    const char* class_name() const override { return "CNode"; }

    // Fixed sizes of the layout.
    static double inq_channel_height() { return 8.0; }
    static double inq_min_channel_width() { return 50.0; }
    static double inq_border_thick() { return 1.0; }

    // --- Virtual operations, in slot order ---

    // Makes the channel sets from the node's descriptor and lays them out to
    // the node width. Called once, by CNodeDescriptor::new_node; overrides
    // call it first.
    virtual void init();
    virtual void load_finished() {}
    // load_finished(); true asks the scene to stop loading.
    virtual bool load_finished_with_abort();
    virtual void mark_used_assets() {}
    // Runs twice after a scene has been read, so overrides must be safe to
    // repeat.
    virtual void after_load_finished() {}
    virtual void node_just_added_to_graph() {}
    virtual void node_just_removed_from_graph() {}
    // The node class's type id (CNodeTypeRegistry).
    virtual int inq_type() const = 0;
    // 0 when collapsed or without inputs, else the input count.
    virtual int inq_n_vis_input_channels() const;
    // The output count, or 0 while outputs are not shown.
    virtual int inq_n_vis_output_channels() const;
    virtual bool inq_can_connect_to_input_chans() const { return true; }
    virtual KRVString inq_displayed_type_name() const { return inq_type_name(); }
    // Joins (leaves) a graph through the graph's add_node (remove_node).
    virtual void add_to_graph(CNodeGraph* graph);
    virtual void remove_from_graph();
    virtual void input_connections_changed() {}
    // input_connections_changed().
    virtual void input_connections_updated();
    virtual void output_connections_changed() {}
    // The operation that evaluates the node's output channel
    // output_channel in a GraphExec, owned by the caller; null when the node
    // cannot be evaluated.
    virtual CNodeOp* new_nodeop(int output_channel) = 0;
    // Every channel has at least one connection (true without channels).
    virtual bool inq_is_fully_connected() const;
    // Whether input channel index may take one more connection: false for
    // no such channel, true for a channel without connections, else whether
    // the channel's data type can be combined (false for a type without a
    // descriptor).
    virtual bool inq_can_connect_multiple_inputs(int index) const;
    virtual void add_to_group(CNode* group) { m_group = group; }
    virtual void remove_from_group() { m_group = nullptr; }
    virtual CNode* inq_group() const { return m_group; }
    // The group's effective node when hidden in a group, else this node.
    virtual CNode* inq_effective_node();
    virtual void add_to_macro(CNode* macro) { m_macro = macro; }
    virtual void remove_from_macro() { m_macro = nullptr; }
    virtual CNode* inq_macro() const { return m_macro; }
    // Some input channel, or else some output channel, is marked in a macro.
    virtual bool inq_is_in_macro() const;
    virtual KRVString inq_name() const = 0;
    virtual KRVString inq_summary() const { return KRVString(); }
    virtual KRVString inq_path() const { return KRVString(); }
    virtual bool inq_is_selected() const { return inq_flag(F_SELECTED); }
    virtual void set_is_selected(bool selected) { set_flag(F_SELECTED, selected); }
    // Tips for a channel; empty by default.
    virtual KRVString inq_output_chan_message(int) const { return KRVString(); }
    virtual KRVString inq_input_chan_message(int) const { return KRVString(); }
    // Every node upstream of this one, once each, depth first with nearest
    // children first. A hidden node (unless include_hidden) is left out
    // with everything reached only through it; a collapsed node (unless
    // include_collapsed) is listed but not walked through. A new
    // non-owning list, owned by the caller.
    virtual KRVLinkedList* inq_descendents(bool include_hidden, bool include_collapsed);
    virtual bool inq_is_universal() const { return false; }
    virtual bool inq_is_generic() const { return false; }
    virtual bool check_state() { return false; }

    // --- Plain accessors ---

    bool inq_is_disabled() const { return m_disabled; }
    void set_is_disabled(bool disabled) { m_disabled = disabled; }
    bool inq_is_temp_disabled() const { return m_temp_disabled; }
    void set_is_temp_disabled(bool disabled) { m_temp_disabled = disabled; }
    CNodeGraph* inq_graph() const { return m_graph; }
    // For the graph only.
    void set_graph(CNodeGraph* graph) { m_graph = graph; }
    CNodeChannelSet* inq_inputs() const { return m_inputs; }
    CNodeChannelSet* inq_outputs() const { return m_outputs; }
    int inq_n_input_channels() const;
    int inq_n_output_channels() const;
    bool inq_is_collapsed() const { return m_collapsed; }
    void toggle_collapse_state() { m_collapsed = !m_collapsed; }
    void show_output_channel(bool show) { m_show_output = show; }
    bool inq_hidden() const { return m_hidden; }
    // In a group, the position becomes an offset from the group node while
    // hidden and absolute again when shown.
    void set_is_hidden(bool hidden);
    DisplayCNode* inq_display_node() const { return m_display_node; }
    void set_display_node(DisplayCNode* display) { m_display_node = display; }
    // The node's name or summary may have changed away from the graph's
    // editor: the display, when there is one, is told through the hook the
    // editor installs (nothing happens without one).
    void tell_display_changed();
    static void set_display_change_hook(void (*hook)(DisplayCNode* display));
    // A number unique within the process; never stored.
    unsigned inq_label() const { return m_label; }
    // The data types the last type check found for this node; null until one
    // stored a set. set_types takes ownership and deletes the set it replaces.
    const cdata_tDArray* inq_types() const { return m_types; }
    void set_types(cdata_tDArray* types);
    double inq_dw_tag_pos() const { return m_dw_tag_pos; }
    void set_dw_tag_pos(double pos) { m_dw_tag_pos = pos; }
    // The node's class record as a node descriptor; null when the class has
    // none.
    const CNodeDescriptor* inq_desc() const;
    // The descriptor's user type name ("Transform"); empty without one.
    KRVString inq_type_name() const;

    bool inq_acyclic_check_flag() const { return inq_flag(F_ACYCLIC); }
    void set_acyclic_check_flag(bool on) { set_flag(F_ACYCLIC, on); }
    bool inq_inchoate_flag() const { return inq_flag(F_INCHOATE); }
    void set_inchoate_flag(bool on) { set_flag(F_INCHOATE, on); }
    bool inq_in_list_flag() const { return inq_flag(F_IN_LIST); }
    void set_in_list_flag(bool on) { set_flag(F_IN_LIST, on); }
    bool inq_paste_with_all_links_flag() const { return inq_flag(F_PASTE_WITH_ALL_LINKS); }
    void set_paste_with_all_links_flag(bool on) { set_flag(F_PASTE_WITH_ALL_LINKS, on); }

    // --- Connection walks ---

    // Every connection of every input (output) channel, channel by channel.
    KRVLinkedList inq_in_connections_list() const;
    KRVLinkedList inq_out_connections_list() const;
    // The node at the far end of every input (output) connection, one entry
    // per connection. New lists owned by the caller.
    KRVLinkedList* inq_child_nodes() const;
    KRVLinkedList* inq_parent_nodes() const;
    // Every distinct connection leaving any upstream node. New list.
    KRVLinkedList* inq_descendent_conns();
    // The ordered-list walk of CNodeGraph::make_ordered_nodes_list: clears
    // the in-list mark upstream, then appends nodes depth first from here.
    void clear_in_list_flags();
    void add_to_ordered_list(KRVLinkedList* list);
    // The acyclicity walk; false when it reaches a marked node again.
    bool do_acyclic_check();
    // Marks this node and everything upstream as inchoate.
    void set_and_propogate_inchoate_flag();
    // Recomputes the inchoate mark here and upstream as far as it changes,
    // adding the area of every changed node to box.
    void update_and_propogate_inchoate_flag(BoundingBox* box);
    // Some visible input channel, or else some visible output channel, is
    // selected.
    bool inq_any_channel_selected() const;
    // The names of the source nodes (without inputs) feeding this node,
    // joined with ", ", last connections first.
    KRVString inq_source_node_names();
    static CNode* inq_source_node_names(CNode* node, KRVString* names);
    static CNode* inq_source_node_channel_names(CNodeChannel* channel, KRVString* names);
    // The node's own operation for a graph walk, owned by the walk: for
    // "type_checker" bottom-up, the universal, generic or default type
    // checker; null otherwise.
    DAGOpBottomUp* inq_bu_dag_op(const KRVString& op_name, DAGOpNode* mirror);
    DAGOpTopDown* inq_td_dag_op(const KRVString& op_name, DAGOpNode* mirror);

    // --- Layout ---

    const Vector2& inq_position() const { return m_position; }
    void set_position(const Vector2& position) { m_position = position; }
    double inq_width() const { return m_width; }
    double inq_height() const { return m_height; }
    // The box in node coordinates.
    KRVRectangle inq_border_rect() const;
    // The box with the strips of visible channels.
    KRVRectangle inq_bounds() const;
    // Height h plus the border, and the strips moved to the new box edges.
    void reset_height(double h);
    // The width of the visible input strips (or else output strips) plus the
    // border, at least w plus the border. The strips are not moved.
    void reset_width(double w);
    // The index of the input channel nearest to scene_point across the
    // node: always a channel of the node (0 … count-1), -1 only for a node
    // without inputs.
    int inq_nearest_input_channel(const Vector2& scene_point) const;

  protected:
    CNode();
    // Copies the state and makes empty channel sets of the same sizes; no
    // graph, group, display node or type set, and a new label.
    CNode(const CNode& other);
    explicit CNode(KRVIStream& is);

  private:
    static constexpr int F_SELECTED = 1;
    static constexpr int F_ACYCLIC = 2;
    static constexpr int F_INCHOATE = 4;
    static constexpr int F_IN_LIST = 8;
    static constexpr int F_PASTE_WITH_ALL_LINKS = 16;

    bool inq_flag(int mask) const { return (m_flags & mask) != 0; }
    void set_flag(int mask, bool on) { m_flags = on ? (m_flags | mask) : (m_flags & ~mask); }
    static unsigned next_label();
    void collect_upstream(KRVLinkedList& seen);

    bool m_disabled = false;
    bool m_temp_disabled = false;
    CNodeGraph* m_graph = nullptr;
    CNodeChannelSet* m_inputs = nullptr;
    CNodeChannelSet* m_outputs = nullptr;
    bool m_collapsed = false;
    cdata_tDArray* m_types = nullptr;
    Vector2 m_position;
    double m_width = 50.0;
    double m_height = 24.0;
    bool m_hidden = false;
    CNode* m_group = nullptr;
    CNode* m_macro = nullptr;
    int m_flags = 0;
    bool m_show_output = true;
    DisplayCNode* m_display_node = nullptr;
    double m_dw_tag_pos = 0.0;
    unsigned m_label;
    // Set while a recursive walk is inside this node, so a graph that has
    // been given a loop cannot send the walk round for ever.
    bool m_walking = false;

  public:
    struct DescendentWalk;

  private:
    void collect_descendents(DescendentWalk& walk);
};
