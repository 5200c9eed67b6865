/*
 * Connects the ratio panel's logic to its dialog and registers it as the runner of the numeric key
 * inspector. refresh_dialog carries the stored values through rebuild_texts into the controls;
 * apply_dialog_values carries the controls' texts back through apply_values and then refreshes.
 * m_selected holds the chosen source row between these calls. Row numbers index inq_candidates, so
 * the list widget must keep the candidates' order.
 */
#include "xsheet/ui/columns/RatioPanel_qt.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <cstdlib>
#include <vector>

#include "platform/krvlib/KRVLinkedList.h"
#include "platform/panelkit/KRVFormDialog_qt.h"
#include "platform/panelkit/KRVForm_qt.h"
#include "xsheet/model/NumericSubColumn.h"
#include "xsheet/model/RatioKeyCellData.h"
#include "xsheet/ui/columns/NumericKeyCellSubInspector_PBC.h"
#include "xsheet/ui/columns/RatioPanelDialog_qt.h"

namespace {

using D = RatioPanelDialog;
constexpr int ratio_ids[] = {D::id_ratio_x, D::id_ratio_y, D::id_ratio_z};
constexpr int lock_ids[] = {D::id_lock_x, D::id_lock_y, D::id_lock_z};

// The comma expression runs install() during static initialization; the bool gives that call a
// place to stand.
const bool installed = (RatioPanel::install(), true);

}  // namespace

RatioPanel::RatioPanel(RatioKeyCellData* data)
    : RatioPanel_PBC(data), m_dialog(std::make_unique<RatioPanelDialog>(this)) {
    KRVForm* form = m_dialog->inq_form();
    QObject::connect(form->control<QAbstractButton>(D::id_apply), &QAbstractButton::clicked, form,
                     [this] { apply_dialog_values(); });
    QObject::connect(form->control<QAbstractButton>(D::id_revert), &QAbstractButton::clicked, form,
                     [this] { revert(); });
    // refresh_dialog sets m_selected, which fill_source_list then needs to mark the row. The list
    // is connected after both, so filling it cannot raise the type warning.
    refresh_dialog();
    fill_source_list();
    QObject::connect(form->control<QListWidget>(D::id_source_list), &QListWidget::currentRowChanged,
                     form, [this](int row) { source_selected(row); });
    // activated, unlike currentIndexChanged, is not sent for changes made by code, so
    // refresh_dialog can set the index without re-entering units_changed.
    QObject::connect(form->control<QComboBox>(D::id_units), &QComboBox::activated, form,
                     [this](int index) { units_changed(index); });
}

RatioPanel::~RatioPanel() = default;

void RatioPanel::install() {
    NumericKeyCellSubInspector_PBC::set_ratio_panel_runner(&RatioPanel::run_on);
}

void RatioPanel::run_on(RatioKeyCellData* data) {
    if (data) {
        RatioPanel panel(data);
        panel.run();
    }
}

bool RatioPanel::run() {
    if (!KRVFormDialog::run(*m_dialog, *m_dialog->inq_form())) {
        return false;
    }
    // Reached on OK alone; Cancel has returned above, and values from earlier Apply clicks stay in
    // the data.
    apply_dialog_values();
    return true;
}

void RatioPanel::refresh_dialog() {
    rebuild_texts();
    KRVForm* form = m_dialog->inq_form();
    const int count = inq_element_count();
    for (int i = 0; i < 3; ++i) {
        // With two elements X and Y are filled while Z is blanked and disabled; a count outside 1
        // to 3 blanks and disables all three.
        const bool shown = count >= 1 && count <= 3 && i < count;
        form->set_text(ratio_ids[i], shown ? inq_ratio_texts()[i] : KRVString());
        form->set_text(lock_ids[i], shown ? inq_lock_texts()[i] : KRVString());
        form->set_enabled(ratio_ids[i], shown);
        form->set_enabled(lock_ids[i], shown);
    }
    form->set_text(D::id_lock_frame, inq_lock_frame_text());
    form->set_index(D::id_units, static_cast<int>(inq_ratio_data()->inq_unit_type()) - 1);
    m_selected = inq_candidates()->find_index_of(inq_current_source());
    if (auto* list = form->control<QListWidget>(D::id_source_list)) {
        // Without the blocker, setCurrentRow would call source_selected and could warn about a
        // source the user did not just pick.
        const QSignalBlocker quiet(list);
        list->setCurrentRow(m_selected);
    }
}

void RatioPanel::fill_source_list() {
    auto* list = m_dialog->inq_form()->control<QListWidget>(D::id_source_list);
    if (!list) {
        return;
    }
    const QSignalBlocker quiet(list);
    list->clear();
    KRVLinkedList* candidates = inq_candidates();
    for (int i = 0; i < candidates->count(); ++i) {
        auto* track = static_cast<NumericSubColumn*>(candidates->inq_at(i));
        list->addItem(QString::fromStdString(track->inq_header_path().str()));
    }
    if (m_selected >= 0) {
        list->setCurrentRow(m_selected);
    }
}

void RatioPanel::source_selected(int index) {
    m_selected = index;
    KRVLinkedList* candidates = inq_candidates();
    if (index >= 0 && index < candidates->count()) {
        check_source(static_cast<NumericSubColumn*>(candidates->inq_at(index)));
    }
}

// The controls are refilled from the stored data in the new unit, so typed text not yet applied is
// replaced.
void RatioPanel::units_changed(int index) {
    if (index >= 0) {
        set_unit_type(index + 1);
    }
    refresh_dialog();
}

void RatioPanel::apply_dialog_values() {
    KRVForm* form = m_dialog->inq_form();
    std::vector<KRVString> ratios;
    std::vector<KRVString> locks;
    for (int i = 0; i < 3; ++i) {
        ratios.push_back(form->inq_text(ratio_ids[i]));
        locks.push_back(form->inq_text(lock_ids[i]));
    }
    KRVLinkedList* candidates = inq_candidates();
    // Without a valid row the stored source is kept. All three texts are passed on even for
    // disabled fields, as apply_values reads no more than the element count.
    NumericSubColumn* source = m_selected >= 0 && m_selected < candidates->count()
                                   ? static_cast<NumericSubColumn*>(candidates->inq_at(m_selected))
                                   : inq_current_source();
    apply_values(ratios, locks, form->inq_text(D::id_lock_frame), source);
    // Shows what was stored, so an unreadable entry gives way to the value that was kept.
    refresh_dialog();
}

void RatioPanel::revert() {
    refresh_dialog();
}
