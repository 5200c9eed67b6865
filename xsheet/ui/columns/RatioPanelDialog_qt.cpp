/*
 * Builds the controls of a modal window for ratio, lock and source values and registers the ones
 * used later in a KRVForm under fixed ids. The window keeps no values beyond what its controls
 * show. RatioPanel looks the controls up by id, fills them and connects Apply and Revert, while OK
 * and Cancel are wired here to end the dialog.
 */
#include "xsheet/ui/columns/RatioPanelDialog_qt.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <vector>

#include "platform/krvlib/KRVUnitType.h"
#include "platform/panelkit/KRVForm_qt.h"

namespace {

// The units the choice lists; entry i stands for unit i + 1.
constexpr int unit_count = 11;

}  // namespace

RatioPanelDialog::RatioPanelDialog(RatioPanel* panel) : m_panel(panel) {
    setWindowTitle("Ratio Panel");
    m_form = new KRVForm(this);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_form);
    auto* layout = new QVBoxLayout(m_form);

    auto* grid = new QGridLayout();
    const char* headings[] = {"X", "Y", "Z"};
    for (int c = 0; c < 3; ++c) {
        grid->addWidget(new QLabel(headings[c]), 0, c + 1, Qt::AlignHCenter);
    }
    // Grid column c uses entry c of both arrays, so their order must match the headings X, Y, Z;
    // the id numbers themselves do not run in that order.
    const int ratio_ids[] = {id_ratio_x, id_ratio_y, id_ratio_z};
    const int lock_ids[] = {id_lock_x, id_lock_y, id_lock_z};
    grid->addWidget(new QLabel("Ratio"), 1, 0);
    grid->addWidget(new QLabel("Lock Value"), 2, 0);
    for (int c = 0; c < 3; ++c) {
        auto* ratio = new QLineEdit();
        m_form->add_control(ratio_ids[c], ratio);
        grid->addWidget(ratio, 1, c + 1);
        auto* lock = new QLineEdit();
        m_form->add_control(lock_ids[c], lock);
        grid->addWidget(lock, 2, c + 1);
    }
    grid->addWidget(new QLabel("Lock Frame"), 3, 0);
    auto* frame = new QLineEdit("0");
    m_form->add_control(id_lock_frame, frame);
    grid->addWidget(frame, 3, 1);
    grid->addWidget(new QLabel("Source Column"), 4, 0, Qt::AlignTop);
    auto* sources = new QListWidget();
    m_form->add_control(id_source_list, sources);
    grid->addWidget(sources, 4, 1, 1, 3);
    layout->addLayout(grid);

    auto* units_row = new QHBoxLayout();
    units_row->addWidget(new QLabel("Units"));
    auto* units = new QComboBox();
    m_form->add_control(id_units, units);
    std::vector<KRVString> names;
    for (int i = 0; i < unit_count; ++i) {
        // Units count from 1 and combo entries from 0, so entry 0 names unit 1 and entry 10 names
        // unit 11; RatioPanel converts with the same offset.
        names.push_back(inq_name_for_unit(static_cast<KRVUnitType>(i + 1)));
    }
    m_form->set_items(id_units, names);
    units_row->addWidget(units, 1);
    layout->addLayout(units_row);

    auto* buttons = new QHBoxLayout();
    buttons->addStretch(1);
    const std::pair<int, const char*> button_list[] = {
        {id_apply, "Apply"}, {id_revert, "Revert"}, {id_cancel, "Cancel"}, {id_ok, "OK"}};
    for (const auto& [id, text] : button_list) {
        auto* button = new QPushButton(text);
        // Push buttons in a QDialog are auto-default unless told otherwise, and Enter in a text
        // field would then click one of them.
        button->setAutoDefault(false);
        m_form->add_control(id, button);
        buttons->addWidget(button);
    }
    layout->addLayout(buttons);
    connect(m_form->control<QPushButton>(id_ok), &QPushButton::clicked, this, &QDialog::accept);
    connect(m_form->control<QPushButton>(id_cancel), &QPushButton::clicked, this, &QDialog::reject);
}

// The outer layout made the form a child of the dialog, so Qt deletes it and m_form needs no
// delete.
RatioPanelDialog::~RatioPanelDialog() = default;
