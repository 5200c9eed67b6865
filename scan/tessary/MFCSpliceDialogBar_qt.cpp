/*
 * Links the controls of the splice window's dialog bar to that window in both directions. User
 * changes go out through handlers to the window's bar_ methods, and show_values copies the
 * window's state back into the controls. The m_showing flag separates the two for the style list
 * and the size field.
 */
#include "scan/tessary/MFCSpliceDialogBar_qt.h"

#include <QLineEdit>

#include "scan/tessary/SpliceDialogBuilder_qt.h"
#include "scan/tessary/SpliceWindow_PBC.h"

MFCSpliceDialogBar::MFCSpliceDialogBar(SpliceWindow_PBC* window, QWidget* parent)
    : QPRFlexDialogBar(window, parent), m_splice(window) {
    SpliceDialogBuilder::build_bar(351, *this);
    set_change_handler(id_spliced, [this] {
        if (m_splice != nullptr) {
            m_splice->bar_spliced_clicked(inq_check(id_spliced));
        }
    });
    set_change_handler(id_see_thru, [this] {
        if (m_splice != nullptr) {
            m_splice->bar_see_thru_clicked(inq_check(id_see_thru));
        }
    });
    set_change_handler(id_borders, [this] {
        if (m_splice != nullptr) {
            m_splice->bar_borders_clicked(inq_check(id_borders));
        }
    });
    set_change_handler(id_chart_on, [this] {
        if (m_splice != nullptr) {
            m_splice->bar_chart_on_clicked(inq_check(id_chart_on));
        }
    });
    // The window receives the list position, not a chart style. Changes made while show_values
    // runs are ignored, so a refresh is not taken for a user's choice.
    set_change_handler(id_style, [this] {
        if (m_splice != nullptr && !m_showing) {
            m_splice->bar_style_chosen(inq_index(id_style));
        }
    });
    // Leaving the field or Return in it applies it.
    set_commit_handler(id_size, [this] { commit_size(); });
}

MFCSpliceDialogBar::~MFCSpliceDialogBar() = default;

// Passes on a size only when inq_int succeeds; otherwise the window keeps the one it has.
void MFCSpliceDialogBar::commit_size() {
    if (m_splice == nullptr || m_showing) {
        return;
    }
    int size = 0;
    if (inq_int(id_size, size)) {
        m_splice->bar_size_entered(size);
    }
}

void MFCSpliceDialogBar::show_values() {
    if (m_splice == nullptr) {
        return;
    }
    m_showing = true;
    set_check(id_spliced, m_splice->inq_spliced());
    set_check(id_see_thru, m_splice->inq_see_thru());
    set_check(id_borders, m_splice->inq_borders());
    set_check(id_chart_on, m_splice->inq_chart_visible());
    // The list position differs in kind from the chart style, so the window's own mapping converts
    // it.
    set_index(id_style, SpliceWindow_PBC::bar_index_for_style(m_splice->inq_chart_style()));
    set_int(id_size, m_splice->inq_bar_size());
    m_showing = false;
}
