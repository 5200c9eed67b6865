#include "xsheet/ui/CellTextEditor_qt.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRect>

#include "platform/panelkit/GraphicCanvasView_qt.h"
#include "platform/panelkit/GraphicCanvas_PBC.h"
#include "platform/panelkit/KRVQtFontEngine_qt.h"
#include "platform/panelkit/KRVWindowPlacement_qt.h"
#include "xsheet/ui/BaseDisplayCell.h"
#include "xsheet/ui/DisplayColumn.h"
#include "xsheet/ui/DisplayXSheet.h"

namespace {

// The line edit over the cell. It ends the edit itself on Enter, Tab and
// Shift+Tab, cancels it on Escape and takes the text when it loses the
// focus.
class CellEditControl : public QLineEdit {
  public:
    CellEditControl(CellTextEditor* editor, QWidget* parent)
        : QLineEdit(parent), m_editor(editor) {}

    void forget_editor() { m_editor = nullptr; }

  protected:
    bool event(QEvent* event) override {
        // Undo and Redo take back the typing while there is some; with none,
        // the keys are Edit > Undo and Redo (which end the edit first), not
        // a line edit's undo that has nothing to do.
        if (event->type() == QEvent::ShortcutOverride && m_editor) {
            auto* key = static_cast<QKeyEvent*>(event);
            if ((key->matches(QKeySequence::Undo) && !isUndoAvailable()) ||
                (key->matches(QKeySequence::Redo) && !isRedoAvailable())) {
                event->ignore();
                return true;
            }
        }
        // Tab and Shift+Tab reach QWidget::event as focus moves: catch them
        // before they leave the line edit.
        if (event->type() == QEvent::KeyPress && m_editor) {
            auto* key = static_cast<QKeyEvent*>(event);
            const bool plain = (key->modifiers() &
                                (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) == 0;
            if (plain && (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)) {
                const bool back =
                    key->key() == Qt::Key_Backtab || (key->modifiers() & Qt::ShiftModifier);
                end_edit(back ? CellTextEditor_PBC::end_back_tab : CellTextEditor_PBC::end_tab);
                return true;
            }
        }
        return QLineEdit::event(event);
    }

    void keyPressEvent(QKeyEvent* event) override {
        if (m_editor && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
            // Accepted here, so Enter never goes on to the canvas's tools.
            end_edit(CellTextEditor_PBC::end_enter);
            event->accept();
            return;
        }
        if (m_editor && event->key() == Qt::Key_Escape) {
            // The cell keeps the text it had; the key goes no further.
            m_editor->cancel();
            event->accept();
            return;
        }
        QLineEdit::keyPressEvent(event);
    }

    void focusOutEvent(QFocusEvent* event) override {
        QLineEdit::focusOutEvent(event);
        // A menu or the line edit's own context menu taking the focus
        // leaves the edit open, so their commands act on it.
        const Qt::FocusReason reason = event->reason();
        if (m_editor && reason != Qt::PopupFocusReason && reason != Qt::MenuBarFocusReason) {
            m_editor->take_text();
        }
    }

  private:
    void end_edit(int end_code) {
        m_editor->set_text(KRVString(text().toStdString()));
        m_editor->finish(end_code);
    }

    CellTextEditor* m_editor;
};

}  // namespace

CellTextEditor::CellTextEditor(GraphicCanvas_PBC* canvas) : CellTextEditor_PBC(canvas) {}

CellTextEditor::~CellTextEditor() {
    if (m_control) {
        static_cast<CellEditControl*>(m_control.data())->forget_editor();
        delete m_control.data();
    }
}

QLineEdit* CellTextEditor::inq_control() const {
    return m_control.data();
}

QLineEdit* CellTextEditor::ensure_control() {
    if (m_control) {
        return m_control.data();
    }
    GraphicCanvas_PBC* canvas = inq_canvas();
    auto* view = canvas ? dynamic_cast<GraphicCanvasView*>(canvas->inq_partner()) : nullptr;
    if (!view) {
        return nullptr;
    }
    auto* control = new CellEditControl(this, view->viewport());
    control->setObjectName(QString::number(control_id));
    control->setFrame(true);
    // Out of the Tab chain: Tab and Shift+Tab are the edit's own keys.
    control->setFocusPolicy(Qt::ClickFocus);
    control->setFont(KRVQtFontEngine::qt_font(inq_font()));
    control->setGeometry(-100, -100, 0, 0);
    control->hide();
    m_control = control;
    return control;
}

void CellTextEditor::open_control(const PixelRect& rect, const KRVString& text) {
    QLineEdit* control = ensure_control();
    if (!control) {
        return;
    }
    control->setText(QString::fromStdString(text.str()));
    // Typing replaces the cell's text, as in any sheet: a key that shows
    // "0.00" must become 2 when 2 is typed, not 0.002. The caret keys and a
    // click still place the caret inside the text.
    control->selectAll();
    move_control(rect);
    control->show();
    control->raise();
    m_needs_focus = true;
    control->setFocus(Qt::OtherFocusReason);
}

void CellTextEditor::move_control(const PixelRect& rect) {
    if (QLineEdit* control = ensure_control()) {
        control->setGeometry(rect.left, rect.top, rect.width, rect.height);
        control->update();
        // The next cell the user types into usually lies in the same column
        // (the next key of a move): a window opened beside the sheet, as the
        // Inspector the double-click opens, keeps the whole column in sight.
        QRect column;
        if (DisplaySubColumn* sub = inq_cell() ? inq_cell()->inq_disp_sub_column() : nullptr) {
            DisplaySubColumn* top = sub;
            while (top->inq_container() != nullptr &&
                   dynamic_cast<DisplayXSheet*>(top->inq_container()) == nullptr) {
                top = top->inq_container();
            }
            const PixelRect px = inq_pixel_rect(top->inq_bounds().inq_rectangle());
            column = QRect(px.left, px.top, px.width, px.height);
        }
        KRVWindowPlacement::keep_in_sight_around(control, column);
    }
}

void CellTextEditor::close_control() {
    QLineEdit* control = ensure_control();
    if (!control) {
        return;
    }
    m_needs_focus = false;
    control->setGeometry(-100, 0, 80, 10);
    control->hide();
    if (QWidget* view =
            control->parentWidget() ? control->parentWidget()->parentWidget() : nullptr) {
        view->setFocus(Qt::OtherFocusReason);
    }
}

KRVString CellTextEditor::inq_control_text() const {
    if (!m_control) {
        return CellTextEditor_PBC::inq_control_text();
    }
    return KRVString(m_control->text().toStdString());
}

void CellTextEditor::control_font_changed(const KRVFont& font) {
    if (QLineEdit* control = ensure_control()) {
        control->setFont(KRVQtFontEngine::qt_font(font));
        control->update();
    }
}

void CellTextEditor::apply_edit_command(EditCommand command) {
    QLineEdit* control = ensure_control();
    if (!control) {
        return;
    }
    switch (command) {
        case EditCommand::cut:
            control->cut();
            break;
        case EditCommand::copy:
            control->copy();
            break;
        case EditCommand::paste:
            control->paste();
            break;
        case EditCommand::clear:
            // The selection, or the one character after the caret.
            control->del();
            break;
    }
}

void CellTextEditor::draw_controls() {
    QLineEdit* control = m_control.data();
    if (!control || !is_editing()) {
        return;
    }
    if (m_needs_focus) {
        m_needs_focus = false;
        control->setFocus(Qt::OtherFocusReason);
    }
    control->update();
}
