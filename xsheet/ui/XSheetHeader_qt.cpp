#include "xsheet/ui/XSheetHeader_qt.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>
#include <cmath>
#include <string>

namespace {

QGroupBox* group(const char* title, QWidget* control) {
    auto* box = new QGroupBox(QString::fromUtf8(title));
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->addWidget(control);
    return box;
}

QLineEdit* line(bool editable) {
    auto* edit = new QLineEdit;
    edit->setReadOnly(!editable);
    return edit;
}

QPlainTextEdit* lines() {
    auto* edit = new QPlainTextEdit;
    edit->setReadOnly(true);
    edit->setFixedHeight(48);
    return edit;
}

}  // namespace

XSheetHeader::XSheetHeader(QWidget* parent) : KRVForm(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(2);
    auto* row = new QHBoxLayout;
    row->addWidget(group("Frame", add_control(frame_id, line(true))), 1);
    row->addWidget(group("Production", add_control(production_id, line(true))), 3);
    row->addWidget(group("Sequence", add_control(sequence_id, line(false))), 2);
    row->addWidget(group("Scene", add_control(scene_id, line(false))), 2);
    row->addWidget(group("Footage", add_control(footage_id, line(true))), 1);
    row->addWidget(group("Animator", add_control(animator_id, line(false))), 2);
    layout->addLayout(row);
    auto* below = new QHBoxLayout;
    below->addWidget(group("Scene Synopsis", add_control(synopsis_id, lines())), 1);
    below->addWidget(group("Special Instructions", add_control(instructions_id, lines())), 1);
    layout->addLayout(below);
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
    ok = inq_double(footage_id, footage) && ok;
    animator = inq_text(animator_id);
    synopsis = inq_text(synopsis_id);
    instructions = inq_text(instructions_id);
    return ok;
}
