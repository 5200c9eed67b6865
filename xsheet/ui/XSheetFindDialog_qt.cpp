/*
 * Lays out the search text, direction and options in a form and turns them into a search when
 * "Find next" is pressed. The controls are the dialog's only record of the settings: find_next
 * reads them afresh, stores text and flags in the finder, then starts the search there. Direction
 * travels separately, as the sign passed to find.
 */
#include "xsheet/ui/XSheetFindDialog_qt.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "platform/panelkit/KRVForm_qt.h"
#include "xsheet/model/XSheetFinderFlags.h"
#include "xsheet/ui/XSheetFinder.h"

XSheetFindDialog::XSheetFindDialog(XSheetFinder* finder, QWidget* parent)
    : QDialog(parent), m_finder(finder), m_form(new KRVForm(this)) {
    setWindowTitle("Find");
    setObjectName("318");
    setModal(false);

    auto* outer = new QHBoxLayout(this);
    outer->addWidget(m_form);
    auto* left = new QVBoxLayout(m_form);
    auto* text_row = new QHBoxLayout();
    text_row->addWidget(new QLabel("Find what:", m_form));
    text_row->addWidget(m_form->add_control(id_text, new QLineEdit(m_form)), 1);
    left->addLayout(text_row);

    auto* options = new QHBoxLayout();
    auto* direction = new QGroupBox("Direction", m_form);
    auto* direction_box = new QVBoxLayout(direction);
    direction_box->addWidget(
        m_form->add_control(id_forwards, new QRadioButton("Forwards", direction)));
    direction_box->addWidget(
        m_form->add_control(id_backwards, new QRadioButton("Backwards", direction)));
    // The order in the group sets the index, Forwards 0 and Backwards 1, and the group is
    // addressed by its first id.
    m_form->add_radio_group({id_forwards, id_backwards});
    m_form->set_radio(id_forwards, 0);
    options->addWidget(direction);
    auto* checks = new QVBoxLayout();
    checks->addWidget(m_form->add_control(id_search_collapsed,
                                          new QCheckBox("Search collapsed columns", m_form)));
    checks->addWidget(
        m_form->add_control(id_exact_match, new QCheckBox("Exact match only", m_form)));
    checks->addWidget(
        m_form->add_control(id_headers_only, new QCheckBox("Search headers only", m_form)));
    options->addLayout(checks);
    left->addLayout(options);

    auto* buttons = new QVBoxLayout();
    auto* find = new QPushButton("Find next", this);
    find->setObjectName(KRVForm::id_name(id_find_next));
    // Enter in the text field presses this button, as QDialog sends the key to its default button.
    find->setDefault(true);
    auto* cancel = new QPushButton("Cancel", this);
    cancel->setObjectName(KRVForm::id_name(id_cancel));
    buttons->addWidget(find);
    buttons->addWidget(cancel);
    buttons->addStretch(1);
    outer->addLayout(buttons);

    connect(find, &QPushButton::clicked, this, [this] { find_next(); });
    // Hiding keeps the widgets alive, and with them the settings for the next showing.
    connect(cancel, &QPushButton::clicked, this, &QDialog::hide);
}

XSheetFindDialog::~XSheetFindDialog() = default;

int XSheetFindDialog::find_next() {
    // Starting from 0 lets an unchecked option clear its bit from the previous search. Exact match
    // plus headers only gives 4 | 8 = 12; the direction bit is left for find to set.
    int flags = 0;
    if (m_form->inq_check(id_search_collapsed)) {
        flags |= XSheetFinderFlags::FlagSearchColapsed;
    }
    if (m_form->inq_check(id_exact_match)) {
        flags |= XSheetFinderFlags::FlagExactMatch;
    }
    if (m_form->inq_check(id_headers_only)) {
        flags |= XSheetFinderFlags::FlagHeaderMode;
    }
    // Text and flags must be stored before find runs, since it searches with the stored values.
    m_finder->set_search_text(m_form->inq_text(id_text));
    m_finder->set_flags(flags);
    return m_finder->find(m_form->inq_radio(id_forwards) == 1 ? -1 : 1);
}
