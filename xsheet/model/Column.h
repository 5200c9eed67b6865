#pragma once
// Column: a track that holds an ordered list of tracks (which may be
// columns themselves), hands out their labels, and belongs to at most one
// graph node. Every graph node that carries values owns one column; the
// sheet (XSheet) is the outermost column of a scene.
//
// A column owns its sub-columns: destroying it destroys them, and
// remove_sub_column hands one back to the caller.
//
// Stream form (version 81): the SubColumn part; the sub-column list (in the
// embedded form of a KRVLinkedList: owning flag, count, each sub-column as
// an object with class header); next sub-column label (long); background
// colour (object with class header, null when unset; from version 80);
// colour type (int; after version 80, else -1). The node is not stored.

#include <memory>

#include "platform/krvlib/KRVColour.h"
#include "platform/krvlib/KRVLinkedList.h"
#include "xsheet/model/SubColumn.h"

class XSNode;

class Column : public SubColumn {
  public:
    static constexpr int bg_colour_since_version = 80;
    static constexpr int colour_type_after_version = 80;

    // An empty column: next sub-column label 1, no node, no background
    // colour, colour type -1.
    Column();
    // A copy of source's own cells, labels, colours and flags, and when
    // copy_cells is true of every sub-column too. The copy has label 0, no
    // node and no watchers.
    Column(const Column* source, bool copy_cells);
    explicit Column(KRVIStream& is);
    // Destroys the sub-columns first.
    ~Column() override;

    KRV_DECLARE_PERSISTENT(Column)
    void storer(KRVOStream& os) override;

    SubColumn* duplicate() const override;
    // Sets the column, then passes the news to every sub-column.
    void added_to_column(Column* column) override;
    // The key cells of every sub-column, sub-column after sub-column.
    KRVLinkedList* key_cells() const override;
    // 1 - the header lines: the top header row.
    int inq_header_line() const override;
    // Always false: columns hold no keys of their own.
    bool can_make_key(int frame) override;
    void column_being_removed() override;
    void column_being_added() override;
    bool can_remove() const override;
    void set_just_saved() override;
    bool load_finished_with_abort() override;
    // True when every sub-column accepts the length.
    bool can_set_length(int length) override;
    void set_length(int length) override;
    bool is_column() const override;
    // True when every sub-column shows the same at a and b.
    bool is_frame_the_same(int a, int b) override;
    void inq_key_range(int* first, int* last) override;
    const KRVColour* inq_bg_colour() const override;
    int inq_colour_type() const override;
    // The header rows, then every sub-column; in frame mode the nearest
    // match over all sub-columns in the search direction.
    int find(const KRVString& text, int frame, int flags) override;
    void get_dependencies(KRVStringList& files, bool flag) override;
    void mark_used_assets() override;
    bool is_empty() override;
    void clear_all_inbetweens() override;

    // Inserts sub after after (at the end when after is null or not in the
    // column), labels it when it has no label, tells the watchers and trims
    // it to the scene length. False (nothing changed, the caller keeps sub)
    // when sub is null, already in a column, or this column or one that
    // holds it.
    virtual bool add_sub_column(SubColumn* sub, SubColumn* after);
    // Moves sub to just after after, or to the front when after is null.
    // False when sub (or a given after) is not in the column.
    virtual bool move_sub_column(SubColumn* sub, SubColumn* after);
    virtual bool can_remove_sub_column(SubColumn* sub);
    // Takes sub out (after telling it and the watchers) and hands it back to
    // the caller; null, with nothing told, when sub is not in the column.
    virtual SubColumn* remove_sub_column(SubColumn* sub);
    // New lists, which the caller deletes (not their elements).
    // Every sub-column at every depth, each column followed by its own list.
    virtual KRVLinkedList* inq_deep_sub_column_list() const;
    // The same, keeping only the tracks of one type code.
    virtual KRVLinkedList* inq_deep_sub_column_list(unsigned long type) const;
    // The direct sub-columns that are not columns.
    virtual KRVLinkedList* inq_shallow_sub_column_list() const;
    // Every direct sub-column that is a column, each followed by the columns
    // it holds.
    virtual KRVLinkedList* inq_columns() const;

    // inq_columns() when containers is true, else the direct sub-columns
    // that are not columns.
    KRVLinkedList* inq_containers_or_data(bool containers) const;
    // The first direct sub-column with label; null when none.
    SubColumn* find_sub_column(unsigned long label) const;
    // Looks for the sub-column whose header text is name (exactly), among
    // the direct sub-columns and, when deep is true, nested ones: 1 with
    // *result set when exactly one matches, 0 when none, -1 when several
    // (then *result is null).
    int search_for_sub_column_name(const KRVString& name, SubColumn** result, bool deep) const;

    // The sub-columns in display order (owned by the column).
    const KRVLinkedList* inq_sub_column_list() const { return &m_sub_columns; }
    XSNode* inq_node() const { return m_node; }
    void set_node(XSNode* node) { m_node = node; }
    unsigned long inq_next_sub_col_label() const { return m_next_sub_col_label; }
    void reset_next_sub_col_label(int label) {
        m_next_sub_col_label = static_cast<unsigned long>(label);
    }
    // Stores the colour and marks the column changed.
    void set_bg_colour(const KRVColour& colour);
    void set_colour_type(int type);

    // Each watcher (a ColumnWatcher) gets sub_column_added, then
    // frames_all_changed.
    void tell_watchers_sub_column_added(SubColumn* sub);
    // Each watcher gets frames_all_changed, then sub_column_removed.
    void tell_watchers_sub_column_removed(SubColumn* sub);

  private:
    friend class SubColumn;
    // A sub-column being destroyed leaves the list without being deleted.
    void forget_sub_column(SubColumn* sub);
    bool holds_sub_column(const SubColumn* sub) const;
    void collect_deep(KRVLinkedList* list, bool filter, unsigned long type) const;
    int count_name_matches(const KRVString& name, SubColumn** match, bool deep) const;

    unsigned long m_next_sub_col_label = 1;
    XSNode* m_node = nullptr;
    std::unique_ptr<KRVColour> m_bg_colour;
    int m_colour_type = -1;
    KRVLinkedList m_sub_columns{true};
};
