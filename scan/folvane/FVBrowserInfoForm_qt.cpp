/*
 * Lays out the counts above the move field and passes a typed name to the callback given at
 * construction. The owner pushes counts and the current name in through the setters; the only way
 * out is that callback. The line edit's modified flag tells typed text from shown text, so the
 * code that sets or hands over the text also clears the flag.
 */
#include "scan/folvane/FVBrowserInfoForm_qt.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRect>
#include <QVBoxLayout>

FVBrowserInfoForm::FVBrowserInfoForm(std::function<void(const QString&)> move_to_name,
                                     QWidget* parent)
    : QWidget(parent), m_move_to_name(std::move(move_to_name)) {
    auto* layout = new QVBoxLayout(this);
    auto* group = new QGroupBox(QStringLiteral("Number of Drawings"), this);
    m_counts = group;
    auto* counts = new QFormLayout(group);
    // The order must match the values array in set_counts, since both are tied to m_fields by
    // index alone.
    const char* labels[] = {"Total", "Unscanned", "Processed", "Painted"};
    for (int i = 0; i < 4; ++i) {
        m_fields[i] = new QLineEdit(group);
        m_fields[i]->setObjectName(QString::number(2210 + i));
        m_fields[i]->setReadOnly(true);
        // Counts are only shown: the keyboard never stops in them.
        m_fields[i]->setFocusPolicy(Qt::NoFocus);
        m_fields[i]->setMaximumWidth(70);
        counts->addRow(QString::fromLatin1(labels[i]), m_fields[i]);
    }
    m_damaged = new QLineEdit(group);
    m_damaged->setObjectName(QStringLiteral("damaged"));
    m_damaged->setReadOnly(true);
    m_damaged->setFocusPolicy(Qt::NoFocus);
    m_damaged->setMaximumWidth(70);
    // The row's label is kept as a member because it has to be hidden and shown together with its
    // field.
    m_damaged_label = new QLabel(QStringLiteral("Damaged"), group);
    counts->addRow(m_damaged_label, m_damaged);
    m_damaged->setVisible(false);
    m_damaged_label->setVisible(false);
    layout->addWidget(group);
    m_move_label = new QLabel(QStringLiteral("Move Selection to:"), this);
    layout->addWidget(m_move_label);
    m_fields[4] = new QLineEdit(this);
    m_fields[4]->setObjectName(QStringLiteral("2214"));
    m_fields[4]->setEnabled(false);
    layout->addWidget(m_fields[4]);
    layout->addStretch(1);
    QObject::connect(m_fields[4], &QLineEdit::editingFinished, this, [this]() {
        // Only what the user typed moves drawings, not the name shown.
        if (m_fields[4]->isModified() && m_move_to_name) {
            // Cleared before the call because editingFinished can come twice for one entry, on
            // Return and again when the focus leaves; the second then finds nothing typed and
            // moves nothing.
            m_fields[4]->setModified(false);
            m_move_to_name(m_fields[4]->text());
        }
    });
}

FVBrowserInfoForm::~FVBrowserInfoForm() = default;

QRect FVBrowserInfoForm::inq_fields_area() const {
    // All three are direct children of the form, so their geometries share its coordinates and can
    // be united as they are.
    return m_counts->geometry() | m_move_label->geometry() | m_fields[4]->geometry();
}

void FVBrowserInfoForm::set_counts(int total, int unscanned, int processed, int painted,
                                   int damaged) {
    const int values[] = {total, unscanned, processed, painted};
    for (int i = 0; i < 4; ++i) {
        m_fields[i]->setText(QString::number(values[i]));
    }
    m_damaged->setText(QString::number(damaged));
    m_damaged->setVisible(damaged > 0);
    m_damaged_label->setVisible(damaged > 0);
}

void FVBrowserInfoForm::set_draw_desc(const QString& text) {
    m_fields[4]->setText(text);
    // A name put here by the program must not count as typed, or leaving the field would move the
    // selection to it.
    m_fields[4]->setModified(false);
}

void FVBrowserInfoForm::set_move_enabled(bool on) {
    m_fields[4]->setEnabled(on);
}

QLineEdit* FVBrowserInfoForm::inq_field(int id) const {
    // 2210 maps to index 0 and 2214 to the move field at index 4; the damaged field has no number
    // and is not reached here.
    return id >= 2210 && id <= 2214 ? m_fields[id - 2210] : nullptr;
}
