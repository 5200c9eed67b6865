#include "xsheet/ui/XSheetHeader_qt.h"

#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QResizeEvent>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

namespace {

QGroupBox* group(const char* title, QWidget* control) {
    auto* box = new QGroupBox(QString::fromUtf8(title));
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->addWidget(control);
    return box;
}

// The width a line edit needs to show text whole, frame included.
int field_width_for(QLineEdit* edit, const QString& text) {
    QStyleOptionFrame option;
    option.initFrom(edit);
    option.lineWidth = edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit);
    option.state |= QStyle::State_Sunken;
    const QMargins margins = edit->textMargins();
    // The line edit keeps 2 pixels each side of its text and one for the
    // caret.
    const QSize text_size(
        QFontMetrics(edit->font()).horizontalAdvance(text) + 5 + margins.left() + margins.right(),
        edit->fontMetrics().height());
    return edit->style()->sizeFromContents(QStyle::CT_LineEdit, &option, text_size, edit).width();
}

QLineEdit* line(bool editable) {
    auto* edit = new QLineEdit;
    edit->setReadOnly(!editable);
    return edit;
}

// What a field must show whole: the longest scene's frame count in Frame
// and Footage, a short name elsewhere (names get the width to spare).
QString widest_text(int id) {
    return id == XSheetHeader::frame_id || id == XSheetHeader::footage_id
               ? QStringLiteral("0000000")
               : QString(8, QLatin1Char('n'));
}

QPlainTextEdit* lines() {
    auto* edit = new QPlainTextEdit;
    edit->setReadOnly(true);
    edit->setFixedHeight(48);
    return edit;
}

// The columns of a row of boxes at their stretches; each box's column is
// its index modulo the column count.
int width_in_columns(const std::vector<QGroupBox*>& boxes, int columns, int spacing) {
    int width = spacing * (columns - 1);
    for (int column = 0; column < columns; ++column) {
        int widest = 0;
        for (std::size_t i = column; i < boxes.size(); i += columns) {
            widest = std::max(widest, boxes[i]->minimumSizeHint().width());
        }
        width += widest;
    }
    return width;
}

}  // namespace

XSheetHeader::XSheetHeader(QWidget* parent) : KRVForm(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(2);
    // The form takes any width down to its narrowest arrangement (see
    // minimumSizeHint): the boxes of a wide row must not hold the window
    // wide once it is made narrower.
    layout->setSizeConstraint(QLayout::SetNoConstraint);
    m_boxes = {
        {group("Frame", add_control(frame_id, line(true))), 1},
        {group("Production", add_control(production_id, line(true))), 3},
        {group("Sequence", add_control(sequence_id, line(false))), 2},
        {group("Scene", add_control(scene_id, line(false))), 2},
        {group("Footage", add_control(footage_id, line(true))), 1},
        {group("Animator", add_control(animator_id, line(false))), 2},
    };
    m_notes = {
        {group("Scene Synopsis", add_control(synopsis_id, lines())), 1},
        {group("Special Instructions", add_control(instructions_id, lines())), 1},
    };
    m_box_grid = new QGridLayout;
    m_box_grid->setContentsMargins(0, 0, 0, 0);
    m_box_grid->setSpacing(2);
    m_note_grid = new QGridLayout;
    m_note_grid->setContentsMargins(0, 0, 0, 0);
    m_note_grid->setSpacing(2);
    layout->addLayout(m_box_grid);
    layout->addLayout(m_note_grid);
    fit_to_width(width());
    refresh_controls();
}

XSheetHeader::~XSheetHeader() = default;

void XSheetHeader::refresh_controls() {
    set_int(frame_id, frame);
    set_text(production_id, production);
    set_text(sequence_id, sequence);
    set_text(scene_id, scene_name);
    // A length is a whole number of frames, shown in full: never "1e+06".
    set_text(footage_id, KRVString(std::to_string(std::llround(footage))));
    set_text(animator_id, animator);
    set_text(synopsis_id, synopsis);
    set_text(instructions_id, instructions);
}

bool XSheetHeader::read_controls() {
    bool ok = inq_int(frame_id, frame);
    production = inq_text(production_id);
    sequence = inq_text(sequence_id);
    scene_name = inq_text(scene_id);
    // An emptied Footage reads 0, as the cover sheet's emptied length fields
    // do: a length the sheet then refuses as too short, saying so.
    if (inq_text(footage_id).str().find_first_not_of(" \t") == std::string::npos) {
        footage = 0.0;
    } else {
        ok = inq_double(footage_id, footage) && ok;
    }
    animator = inq_text(animator_id);
    synopsis = inq_text(synopsis_id);
    instructions = inq_text(instructions_id);
    return ok;
}

void XSheetHeader::set_height_changed_handler(std::function<void()> handler) {
    m_height_changed = std::move(handler);
}

bool XSheetHeader::fit_to_width(int width) {
    // In the font the fields have now (the window's).
    for (int id : {frame_id, production_id, sequence_id, scene_id, footage_id, animator_id}) {
        if (auto* edit = control<QLineEdit>(id)) {
            const int needed = field_width_for(edit, widest_text(id));
            if (edit->minimumWidth() != needed) {
                edit->setMinimumWidth(needed);
            }
        }
    }
    const QMargins margins = layout()->contentsMargins();
    const int room = width - margins.left() - margins.right();
    bool changed = false;
    const auto lay_out = [&](std::vector<Box>& boxes, QGridLayout* grid, int& shown,
                             std::initializer_list<int> choices) {
        std::vector<QGroupBox*> widgets;
        for (const Box& box : boxes) {
            widgets.push_back(box.widget);
        }
        // The most columns whose boxes show whole; one when none does.
        int columns = 1;
        for (int choice : choices) {
            if (width_in_columns(widgets, choice, grid->spacing()) <= room) {
                columns = choice;
                break;
            }
        }
        if (columns == shown) {
            return;
        }
        shown = columns;
        changed = true;
        for (const Box& box : boxes) {
            grid->removeWidget(box.widget);
        }
        for (int column = 0; column < grid->columnCount(); ++column) {
            grid->setColumnStretch(column, 0);
        }
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            const int column = static_cast<int>(i) % columns;
            grid->addWidget(boxes[i].widget, static_cast<int>(i) / columns, column);
            grid->setColumnStretch(column, std::max(grid->columnStretch(column), boxes[i].stretch));
        }
    };
    lay_out(m_boxes, m_box_grid, m_box_columns, {6, 3, 2});
    lay_out(m_notes, m_note_grid, m_note_columns, {2});
    return changed;
}

QSize XSheetHeader::minimumSizeHint() const {
    int widest = 0;
    for (const std::vector<Box>* boxes : {&m_boxes, &m_notes}) {
        for (const Box& box : *boxes) {
            widest = std::max(widest, box.widget->minimumSizeHint().width());
        }
    }
    const QMargins margins = layout()->contentsMargins();
    return {widest + margins.left() + margins.right(), KRVForm::minimumSizeHint().height()};
}

void XSheetHeader::resizeEvent(QResizeEvent* event) {
    KRVForm::resizeEvent(event);
    // Told once the resize is over: the splitter holding the form is still
    // placing its panes now and would undo a new height.
    if (fit_to_width(event->size().width()) && m_height_changed) {
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (m_height_changed) {
                    m_height_changed();
                }
            },
            Qt::QueuedConnection);
    }
}
