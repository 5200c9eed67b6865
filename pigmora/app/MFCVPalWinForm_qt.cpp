/*
 * Lays out a palette form as a grid, with the system strip, the palette canvas and the check box
 * stacked on the left and the attribute box beside all three. The two canvas places start as
 * framed placeholders, which set_view swaps for real views. add_attribute_editor fills the box
 * through the layout the constructor gave it.
 */
#include "pigmora/app/MFCVPalWinForm_qt.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QVBoxLayout>

#include "platform/swatchui/AttributeEditor_qt.h"

namespace {

QWidget* placeholder(QWidget* parent) {
    auto* frame = new QFrame(parent);
    frame->setFrameShape(QFrame::Box);
    return frame;
}

}  // namespace

MFCVPalWinForm::MFCVPalWinForm(QWidget* parent)
    : QWidget(parent),
      m_grid(new QGridLayout(this)),
      m_system(placeholder(this)),
      m_palette(placeholder(this)),
      m_box(new QGroupBox("Selected Attribute", this)),
      m_as_document(new QCheckBox("As Document", this)) {
    m_grid->setContentsMargins(4, 4, 4, 4);
    m_system->setFixedHeight(system_strip_height);
    m_box->setFixedWidth(attribute_box_width);
    // A layout constructed with a parent installs itself there and belongs to it, so no pointer is
    // kept; add_attribute_editor fetches it through layout().
    new QVBoxLayout(m_box);
    m_as_document->hide();
    m_grid->addWidget(m_system, 0, 0);
    m_grid->addWidget(m_palette, 1, 0);
    m_grid->addWidget(m_as_document, 2, 0, Qt::AlignLeft);
    m_grid->addWidget(m_box, 0, 1, 3, 1);
    // Only row 1 and column 0 stretch, so extra space goes to the palette canvas.
    m_grid->setRowStretch(1, 1);
    m_grid->setColumnStretch(0, 1);
}

MFCVPalWinForm::~MFCVPalWinForm() = default;

bool MFCVPalWinForm::set_view(int id, QWidget* view) {
    // Points at the member to replace, so one path serves both places; an unknown id is refused
    // before anything changes.
    QWidget** place = id == system_palette_id   ? &m_system
                      : id == palette_canvas_id ? &m_palette
                                                : nullptr;
    if (place == nullptr) {
        return false;
    }
    QWidget* old = *place;
    // A null view puts a new placeholder in the grid, hidden below, so a later call again has a
    // widget to replace.
    QWidget* fresh = view != nullptr ? view : placeholder(this);
    fresh->setParent(this);
    if (id == system_palette_id) {
        fresh->setFixedHeight(system_strip_height);
    }
    if (view != nullptr) {
        view->setObjectName(id == system_palette_id ? "System Palette Canvas" : "Palette Canvas");
    }
    // The layout hands back the old widget's item.
    delete m_grid->replaceWidget(old, fresh);
    // The form deletes the view it held, so callers must not use a view once another has taken its
    // place.
    delete old;
    *place = fresh;
    if (view == nullptr) {
        fresh->hide();
    } else {
        fresh->show();
    }
    return true;
}

void MFCVPalWinForm::add_attribute_editor(AttributeEditor* editor, KRVWindow* window) {
    if (editor == nullptr) {
        return;
    }
    editor->create_ui(m_box, attribute_editor_id, window);
    // Added after create_ui, the stretch takes up the spare height at the bottom of the box.
    static_cast<QVBoxLayout*>(m_box->layout())->addStretch(1);
}

void MFCVPalWinForm::show_as_document_box() {
    m_as_document->show();
}

// A pointer returned for either canvas place is good only until set_view replaces that widget.
QWidget* MFCVPalWinForm::inq_control(int id) const {
    switch (id) {
        case system_palette_id:
            return m_system;
        case palette_canvas_id:
            return m_palette;
        case attribute_box_id:
            return m_box;
        case as_document_id:
            return m_as_document;
        default:
            return nullptr;
    }
}
