/*
 * Builds the controls for one attribute and keeps them in step with the base class. A user's
 * change arrives as a Qt signal and goes to set_kind or set_colour; a successful edit calls
 * refresh, which writes the stored values back into the controls. m_refreshing keeps that write
 * from being taken for another edit.
 */
#include "platform/swatchui/AttributeEditor_qt.h"

#include <QComboBox>
#include <QLabel>
#include <QLayout>
#include <QPointer>
#include <QVBoxLayout>

#include "platform/panelkit/KRVColourWell_qt.h"
#include "platform/panelkit/KRVForm_qt.h"

AttributeEditor::AttributeEditor() = default;

AttributeEditor::~AttributeEditor() = default;

void AttributeEditor::create_ui(QWidget* form, int control_id, KRVWindow* window) {
    m_window = window;
    // One control under the other: the box beside a palette is narrow, and
    // the palette's columns need the width.
    auto* box = new QWidget(form);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    m_name = new QLabel(box);
    m_kind = new QComboBox(box);
    // The order matters: the item's index is used directly as the kind, so choosing "Clear" calls
    // set_kind(1).
    m_kind->addItems({"Colour", "Clear", "Reg Over", "Reg Under", "Reg Off"});
    m_well = new KRVColourWell(box);
    column->addWidget(m_name);
    column->addWidget(m_kind, 0, Qt::AlignLeft);
    column->addWidget(m_well, 0, Qt::AlignLeft);
    if (auto* krv_form = qobject_cast<KRVForm*>(form)) {
        krv_form->add_control(control_id, m_kind);
        krv_form->add_control(control_id + 1, m_well);
        krv_form->add_control(control_id + 2, m_name);
    }
    if (form && form->layout()) {
        form->layout()->addWidget(box);
    }
    // With box as the context object, the connection ends when the box is deleted.
    QObject::connect(m_kind, qOverload<int>(&QComboBox::currentIndexChanged), box, [this](int k) {
        if (!m_refreshing) {
            set_kind(k);
        }
    });
    QObject::connect(m_well, &KRVColourWell::colour_changed, box, [this](const KRVColour& c) {
        if (!m_refreshing) {
            set_colour(c);
        }
    });
    refresh();
}

void AttributeEditor::refresh() {
    // set_target may call this before create_ui has made the controls.
    if (!m_kind) {
        return;
    }
    // setCurrentIndex emits currentIndexChanged when the index changes, so the flag must be up
    // first.
    m_refreshing = true;
    const std::optional<VisualAttribute> att = inq_attribute();
    m_name->setText(QString::fromStdString(inq_name().str()));
    m_kind->setCurrentIndex(att ? att->inq_kind() : 0);
    m_well->set_colour(att ? att->getOldColour() : KRVColour(1.0));
    const bool editable = inq_is_editable();
    m_kind->setEnabled(editable);
    m_well->setEnabled(editable);
    m_refreshing = false;
}
