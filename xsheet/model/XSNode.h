#pragma once
// XSNode: a node of the compositing graph that carries values over time in
// a column of the exposure sheet. The column's header text is the node's
// name; its sub-columns hold the node's parameters, which the node reads at
// each frame while it is evaluated.
//
// Ownership of the column: while the node is in a graph the column lies in
// the scene's sheet, which owns it; when the node leaves the graph the
// column leaves the sheet and stays with the node, ready to go back when
// the node rejoins. A node destroyed while its column lies in no sheet
// destroys the column with it.
//
// The node and its column are stored in different scene parts (the node in
// the graph, the column in the sheet) and joined again after loading by the
// column's label.
//
// Stream form (version 145): the CNode part; column label (long); an int
// written as 0 (read since 111, ignored); column changed (int, since 145).
// The column is not stored with the node: a node read from a stream has no
// column until load completion.
//
// Column preferences: the settings that a node type's sub-columns keep for
// new nodes live in "<type name>_col.prefs" in the folder "Orvane" of the
// user settings folder, where the type name is the node type's user name
// with '/', '\', '&', space, tab and newline each replaced by '_'. The file
// holds one NumberedList mapping (sub-column label - 1) to the sub-column's
// SubColPrefs object.

#include "compositor/core/CNode.h"

class Column;
class SubColumn;

class XSNode : public CNode {
  public:
    // Leaves the column to the sheet that holds it, or destroys it when it
    // lies in none.
    ~XSNode() override;

    KRV_DECLARE_ABSTRACT_PERSISTENT(XSNode)
    void storer(KRVOStream& os) override;
    const char* class_name() const override { return "XSNode"; }

    // --- Overrides of CNode ---

    // CNode::init, then names the column after the node type when it has no
    // header text and gives it the colour type of the type's category.
    void init() override;
    // Finds the column again: a node that has one re-parents it to the
    // graph's sheet; one without takes the sheet's column with the stored
    // label (none when no column has it). Never asks to abort.
    bool load_finished_with_abort() override;
    void node_just_added_to_graph() override;
    void node_just_removed_from_graph() override;
    // Puts the column into the graph's sheet, then joins the graph.
    void add_to_graph(CNodeGraph* graph) override;
    // Takes the column out of its sheet, then leaves the graph.
    void remove_from_graph() override;
    // The column's header text; empty without one.
    KRVString inq_name() const override;
    // The summary of the column's only sub-column when it has exactly one,
    // else the node's.
    KRVString inq_summary() const override;

    // --- The column ---

    Column* inq_column() const { return m_column; }
    // Points the column (which may be null) back at this node; a previous
    // column is no longer this node's.
    void set_column(Column* column);
    // The column's sub-column with that label (1 without a label); null when
    // there is none.
    SubColumn* inq_subcolumn(unsigned long label) const;
    SubColumn* inq_subcolumn() const { return inq_subcolumn(1); }
    // The label of the column in the sheet while the node is in a graph; 0
    // otherwise.
    unsigned long inq_column_label() const { return m_column_label; }
    bool inq_column_has_changed() const { return m_column_changed; }
    void set_column_has_changed(bool changed) { m_column_changed = changed; }
    // Called by a column being destroyed that still names this node.
    void forget_column(Column* column);

    // --- Column preferences ---

    // Writes the preferences of the sub-columns that have any; nothing is
    // written when none has. A folder that cannot be made is reported to the
    // user ("Can't make directory <folder>\nPreferences not saved") and the
    // write is still tried; a file that cannot be opened is skipped.
    void store_column_preferences();
    // Applies the stored preferences to the sub-columns with the same
    // labels. A missing or unreadable file, or one holding something else,
    // changes nothing.
    void load_and_apply_column_preferences();
    // The path of the node type's preferences file; when for_writing, the
    // folders are made first.
    KRVString inq_prefs_file_for_type(bool for_writing) const;
    // The file name part for a node type's user name: the name with '/',
    // '\', '&', space, tab and newline replaced by '_', then "_col.prefs".
    static KRVString prefs_file_name_s(const KRVString& type_name);

  protected:
    // A node with a new empty column (given its header cells).
    XSNode();
    // A node with the given column.
    explicit XSNode(Column* column);
    // A copy of the node with a deep copy of its column; label 0, unchanged.
    XSNode(const XSNode& other);
    explicit XSNode(KRVIStream& is);

    // Gives sub its header cells, appends it to the column and sets its
    // header text. The node class sets the label on sub beforehand when it
    // wants a fixed one; an unlabelled sub-column takes the column's next.
    void add_subcolumn(unsigned long label, SubColumn* sub, const KRVString& header);
    void init_subcolumn(SubColumn* sub, const KRVString& header) { add_subcolumn(1, sub, header); }
    void init_num_subcolumns(int) {}
    void update_subcol(int, SubColumn*) {}

  private:
    Column* m_column = nullptr;
    bool m_column_changed = false;
    unsigned long m_column_label = 0;
};

// The columns of the graph's nodes in the order of
// CNodeGraph::make_ordered_nodes_list (the root first, then depth first
// upstream); nodes without a column are skipped. A new list that the caller
// deletes; it does not own the columns.
KRVLinkedList* make_column_ordered_list(CNodeGraph* graph);
