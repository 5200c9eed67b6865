/*
 * Runs the outermost column of a scene, adding row counts, a scene length and an undo outlet to
 * what Column does. Most calls pass to the Column or SubColumn operations with the sheet's own
 * limits put around them. Performed edits go through add_change_event and are grouped by
 * end_change; both work without a recorder.
 */
#include "xsheet/model/XSheet.h"

#include <algorithm>

#include "platform/krvlib/ChangeEvt.h"
#include "platform/krvlib/ChangeRecorder.h"
#include "platform/krvlib/KRVOStream.h"
#include "xsheet/model/ChangeMarkCount.h"

KRV_DEFINE_PERSISTENT(XSheet, "Column", -1)

XSheet::XSheet(KRVScene* scene) : m_scene(scene) {}

XSheet::XSheet(KRVIStream& is) : Column(is) {
    is >> m_footer_lines >> m_header_lines >> m_length;
    // Row counts below these bounds come only from damaged files.
    m_footer_lines = std::max(m_footer_lines, 0);
    // With a negative count, inq_header_line could land on or below the first header row.
    m_header_lines = std::max(m_header_lines, 0);
    m_length = std::max(m_length, 1);
}

XSheet::~XSheet() {
    ChangeMarkCount::forget(this);
}

void XSheet::storer(KRVOStream& os) {
    Column::storer(os);
    os << m_footer_lines << m_header_lines << m_length;
}

KRVString XSheet::inq_header_path() const {
    return KRVString();
}

int XSheet::inq_scene_length() const {
    return m_length;
}

int XSheet::inq_header_lines() const {
    return m_header_lines;
}

int XSheet::inq_footer_lines() const {
    return m_footer_lines;
}

bool XSheet::can_set_length(int length) {
    return length > 0 && Column::can_set_length(length);
}

void XSheet::set_length(int length) {
    if (length < 1) {
        return;
    }
    // Compared before m_length is overwritten, since afterwards the old length is gone.
    bool changed = length != m_length;
    m_length = length;
    Column::set_length(length);
    // The length is stored with the sheet; when no track changes with it
    // (no keys past the end, no frame-number track) only this mark makes
    // the next save write it.
    if (changed) {
        set_needs_saving();
    }
}

XSheet* XSheet::inq_xsheet() const {
    return const_cast<XSheet*>(this);
}

void XSheet::inq_key_range(int* first, int* last) {
    // Starts as an empty range, last below first, even for a length of 1: (1, 0). If no key
    // changes it, the test below turns it into (1, 1).
    int f = m_length;
    int l = 0;
    Column::inq_key_range(&f, &l);
    if (l < f) {
        f = 1;
        l = 1;
    }
    if (first != nullptr) {
        *first = f;
    }
    if (last != nullptr) {
        *last = l;
    }
}

KRVLinkedList* XSheet::inq_shallow_sub_column_list() const {
    return inq_columns();
}

bool XSheet::add_column(Column* column, Column* after) {
    return add_sub_column(column, after);
}

Column* XSheet::remove_column(Column* column) {
    return static_cast<Column*>(remove_sub_column(column));
}

bool XSheet::move_column(Column* column, Column* after) {
    return move_sub_column(column, after);
}

int XSheet::inq_header_line() const {
    // With 7 header lines this is -8.
    return -m_header_lines - 1;
}

bool XSheet::load_finished_with_abort(KRVScene* scene) {
    // Set before the base call, so the scene is known while the tracks complete their loading.
    m_scene = scene;
    return Column::load_finished_with_abort();
}

void XSheet::convert_ratioed_columns() {
    KRVLinkedList* subs = inq_deep_sub_column_list();
    for (KRVObject* obj : *subs) {
        static_cast<SubColumn*>(obj)->convert_ratio_column_to_key_based();
    }
    // Only the list made for this call is deleted; its tracks stay in the sheet.
    delete subs;
}

void XSheet::add_change_event(ChangeEvt* evt) {
    if (m_change_recorder != nullptr) {
        m_change_recorder->add(evt);
    } else {
        // The caller has given the event away in both branches and must not use it afterwards.
        delete evt;
    }
}

void XSheet::end_change(const char* label) {
    if (m_change_recorder != nullptr) {
        m_change_recorder->end(label);
    }
}
