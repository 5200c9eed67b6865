/*
 * Ties a graph node to the sheet column that holds its parameters and keeps the two linked through
 * creation, copying, loading and moves in and out of a graph. Node and column point at each other:
 * set_column makes the link, and forget_column or the destructor cuts it. Who deletes the column
 * depends on whether a parent column lists it at that moment. After loading, the stored label is
 * the only link until load_finished_with_abort finds the column. A second part saves sub-column
 * settings per node type and applies them again, matched by sub-column label.
 */
#include "xsheet/model/XSNode.h"

#include <memory>
#include <set>
#include <string>

#include "compositor/core/CNodeCatagory.h"
#include "compositor/core/CNodeDescriptor.h"
#include "compositor/core/CNodeGraph.h"
#include "platform/krvlib/BinOStream.h"
#include "platform/krvlib/GeneralIStream.h"
#include "platform/krvlib/KRVFileSystem.h"
#include "platform/krvlib/KRVFolders.h"
#include "platform/krvlib/KRVOStream.h"
#include "platform/krvlib/KRVReporting.h"
#include "platform/krvlib/KRVUIServices.h"
#include "platform/krvlib/NumberedList.h"
#include "xsheet/model/Column.h"
#include "xsheet/model/SubColPrefs.h"
#include "xsheet/model/XSheet.h"

KRV_DEFINE_ABSTRACT_PERSISTENT(XSNode, "CNode", 145)

namespace {

// Stream versions that introduced fields.
constexpr int spare_int_after = 110;
// Both constants give the last version without the field, hence the tests with >: a stream of
// version 144 has no changed flag, one of 145 has.
constexpr int changed_after = 144;

// Whether column lies in (is listed by) the column that it names as its
// parent.
bool lies_in_a_column(const Column* column) {
    // A parent pointer alone does not prove membership, so the parent's own list is searched too.
    // The destructor decides by this answer whether to delete the column.
    const Column* parent = column->inq_column();
    return parent != nullptr && parent->inq_sub_column_list()->find(column) != nullptr;
}

}  // namespace

XSNode::XSNode() : XSNode(new Column()) {
    // By now the delegated constructor has linked column and node, so the header cells are made on
    // a column that already names its node.
    m_column->init_after_construction();
}

XSNode::XSNode(Column* column) {
    set_column(column);
}

XSNode::XSNode(const XSNode& other) : CNode(other) {
    if (other.m_column != nullptr) {
        // The copy needs a column of its own: a column names just one node, and two nodes sharing
        // one could both delete it.
        set_column(static_cast<Column*>(other.m_column->duplicate()));
    }
}

XSNode::XSNode(KRVIStream& is) : CNode(is) {
    long label = 0;
    is >> label;
    // Kept until load_finished_with_abort looks the column up by it.
    m_column_label = static_cast<unsigned long>(label);
    const int version = is.inq_version();
    if (version > spare_int_after) {
        // Read only to move past it; otherwise the changed flag would be taken from the wrong
        // place.
        int spare = 0;
        is >> spare;
    }
    if (version > changed_after) {
        int changed = 0;
        is >> changed;
        m_column_changed = changed != 0;
    }
}

XSNode::~XSNode() {
    if (m_column == nullptr) {
        return;
    }
    Column* column = m_column;
    // Both directions of the link are cut before the delete, so the column's destructor no longer
    // finds a node to call forget_column on while this one is being destroyed.
    m_column = nullptr;
    column->set_node(nullptr);
    // A column in a sheet belongs to the sheet; one in none has nobody else.
    if (!lies_in_a_column(column)) {
        delete column;
    }
}

void XSNode::storer(KRVOStream& os) {
    CNode::storer(os);
    os << static_cast<long>(m_column_label);
    // Fills the place of the spare int that the reader skips. The order label, spare, changed must
    // match the stream constructor.
    os << 0;
    os << (m_column_changed ? 1 : 0);
}

void XSNode::init() {
    CNode::init();
    if (m_column == nullptr) {
        return;
    }
    // Only a missing or empty header takes the type name, so a name already given survives another
    // init.
    const KRVString* header = m_column->inq_header_text();
    if (header == nullptr || header->is_null()) {
        m_column->set_header_text(inq_type_name());
    }
    if (const CNodeDescriptor* desc = inq_desc()) {
        m_column->set_colour_type(CNodeCatagory::find_colour_type(desc->inq_catagory_type()));
    }
}

bool XSNode::load_finished_with_abort() {
    XSheet* sheet = inq_graph() != nullptr ? inq_graph()->inq_xsheet() : nullptr;
    if (m_column != nullptr) {
        // Without a graph the sheet is null, and the column is then left with no parent.
        m_column->set_column(sheet);
    } else if (sheet != nullptr) {
        // The cast gives null when no track has the label or when the track found is not a Column;
        // set_column accepts null, and the node stays without a column.
        set_column(dynamic_cast<Column*>(sheet->find_sub_column(m_column_label)));
    }
    return false;
}

void XSNode::node_just_added_to_graph() {
    // storer writes this copy, not the column's label at the time of saving.
    m_column_label = m_column != nullptr ? m_column->inq_label() : 0;
}

void XSNode::node_just_removed_from_graph() {
    m_column_label = 0;
}

void XSNode::add_to_graph(CNodeGraph* graph) {
    if (graph != nullptr && graph->inq_xsheet() != nullptr && m_column != nullptr) {
        // The column goes into the sheet first, so it already lies there when CNode::add_to_graph
        // runs.
        graph->inq_xsheet()->add_column(m_column, nullptr);
    }
    CNode::add_to_graph(graph);
}

void XSNode::remove_from_graph() {
    if (m_column != nullptr && lies_in_a_column(m_column)) {
        if (XSheet* sheet = m_column->inq_xsheet()) {
            // The removed column is not deleted here: m_column still points at it, and from now on
            // the node's destructor finds it in no list and deletes it.
            sheet->remove_column(m_column);
        }
    }
    CNode::remove_from_graph();
}

KRVString XSNode::inq_name() const {
    const KRVString* header = m_column != nullptr ? m_column->inq_header_text() : nullptr;
    return header != nullptr ? *header : KRVString();
}

KRVString XSNode::inq_summary() const {
    if (m_column != nullptr && m_column->inq_sub_column_list()->count() == 1) {
        return static_cast<SubColumn*>(m_column->inq_sub_column_list()->inq_first())->inq_summary();
    }
    return CNode::inq_summary();
}

void XSNode::set_column(Column* column) {
    // The old column's back pointer is cleared only if it still names this node; one that another
    // node has taken over must keep its new link. The old column itself is not deleted.
    if (m_column != nullptr && m_column != column && m_column->inq_node() == this) {
        m_column->set_node(nullptr);
    }
    m_column = column;
    if (m_column != nullptr) {
        m_column->set_node(this);
    }
}

SubColumn* XSNode::inq_subcolumn(unsigned long label) const {
    return m_column != nullptr ? m_column->find_sub_column(label) : nullptr;
}

void XSNode::forget_column(Column* column) {
    // The comparison protects the present link when a column that was replaced earlier is
    // destroyed.
    if (m_column == column) {
        m_column = nullptr;
    }
}

void XSNode::add_subcolumn(unsigned long, SubColumn* sub, const KRVString& header) {
    if (sub == nullptr || m_column == nullptr) {
        return;
    }
    sub->init_after_construction();
    if (!m_column->add_sub_column(sub, nullptr)) {
        KRV_REPORT_ERROR() << "Program error.\n";
        return;
    }
    // The text is set last, once the header cells exist and the column has accepted the track.
    sub->set_header_text(header);
}

// --- Column preferences ---

KRVString XSNode::prefs_file_name_s(const KRVString& type_name) {
    std::string name = type_name.str();
    // Each listed character becomes one underscore, and runs are not merged: "Blur & Glow/2" gives
    // "Blur___Glow_2_col.prefs".
    for (char& c : name) {
        if (c == '/' || c == '\\' || c == '&' || c == ' ' || c == '\t' || c == '\n') {
            c = '_';
        }
    }
    return KRVString(name + "_col.prefs");
}

KRVString XSNode::inq_prefs_file_for_type(bool for_writing) const {
    if (for_writing) {
        create_user_krv_directory();
    }
    KRVString path = get_user_krv_directory();
    path.append_path("Orvane");
    // The folder is tried only for writing and only when missing. If that fails, the user is told
    // and the path is still returned.
    if (for_writing && !inq_file_exists(path) && makedir(path, 511, false) != 0) {
        const KRVString message =
            KRVString("Can't make directory ") + path + "\nPreferences not saved";
        run_alert_panel(message.c_str());
    }
    path.append_path(prefs_file_name_s(inq_type_name()));
    return path;
}

void XSNode::store_column_preferences() {
    if (m_column == nullptr) {
        return;
    }
    std::unique_ptr<NumberedList> list;
    for (KRVObject* obj : *m_column->inq_sub_column_list()) {
        auto* sub = static_cast<SubColumn*>(obj);
        SubColPrefs* prefs = sub->create_preferences_object();
        if (prefs == nullptr) {
            continue;
        }
        // The list is made at the first preferences object, so a null list after the loop means
        // there is nothing to write and the old file stays.
        if (!list) {
            list = std::make_unique<NumberedList>(true);
        }
        // Filed by label, not by position: label 1 goes to number 0. Loading subtracts 1 in the
        // same way, so a changed order of tracks does no harm.
        list->add(static_cast<int>(sub->inq_label()) - 1, prefs);
    }
    if (!list) {
        return;
    }
    const KRVString path = inq_prefs_file_for_type(true);
    // The stream is made in memory and then replaces the file in one step,
    // so a failed write never leaves the type's earlier preferences damaged.
    BinOStream os;
    os.insert_with_class_hdr(list.get());
    os.close_stream();
    if (os.inq_error_state() != 0) {
        return;
    }
    const std::vector<std::uint8_t> bytes = os.inq_bytes();
    krv_write_file_atomically(path, std::string(bytes.begin(), bytes.end()));
}

void XSNode::load_and_apply_column_preferences() {
    if (m_column == nullptr) {
        return;
    }
    const KRVString path = inq_prefs_file_for_type(false);
    if (!inq_file_exists(path)) {
        return;
    }
    GeneralIStream is(path.c_str());
    if (is.inq_error_state() != 0) {
        return;
    }
    std::unique_ptr<NumberedList> list(NumberedList::read_owned_from(is));
    if (!list || is.inq_error_state() != 0) {
        return;
    }
    for (KRVObject* obj : *m_column->inq_sub_column_list()) {
        auto* sub = static_cast<SubColumn*>(obj);
        KRVObject* prefs = list->find_object_at(static_cast<int>(sub->inq_label()) - 1);
        // The kind is checked before the cast, since the file may hold some other object under
        // this number.
        if (prefs != nullptr && prefs->is_kind_of("SubColPrefs")) {
            sub->apply_preferences_object(static_cast<SubColPrefs*>(prefs));
        }
    }
    if (!list->inq_owns_objects()) {
        // A list written as not owning its objects leaves them to nobody;
        // each is deleted once, however often it is filed.
        std::set<KRVObject*> objects;
        for (const auto& entry : *list) {
            objects.insert(entry.second);
        }
        // Emptied before the deletes, so the list never holds pointers to deleted objects.
        list->clear();
        for (KRVObject* obj : objects) {
            delete obj;
        }
    }
}

KRVLinkedList* make_column_ordered_list(CNodeGraph* graph) {
    auto* columns = new KRVLinkedList(false);
    if (graph == nullptr) {
        return columns;
    }
    // The node list is deleted on return; the columns collected from it live on with their owners.
    std::unique_ptr<KRVLinkedList> nodes(graph->make_ordered_nodes_list());
    for (KRVObject* obj : *nodes) {
        auto* node = dynamic_cast<XSNode*>(obj);
        if (node != nullptr && node->inq_column() != nullptr) {
            columns->add(node->inq_column());
        }
    }
    return columns;
}
