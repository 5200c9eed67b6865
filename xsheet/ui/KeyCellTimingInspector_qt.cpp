/*
 * Builds the Timing page on first request and keeps its controls in step with the selected keys.
 * Clicks go through lambdas to the base class's setters or to the ease editor, and the editor's
 * callbacks bring curve edits back to the base class. Refills run the other way: from the
 * selection list into m_interp_index and m_sample_index, then into the radio groups if the page
 * exists. The compact form is built by the same code, without an editor.
 */
#include "xsheet/ui/KeyCellTimingInspector_qt.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <iterator>

#include "platform/krvlib/KRVReporting.h"
#include "platform/panelkit/GraphicCanvasView_qt.h"
#include "platform/panelkit/KRVForm_qt.h"
#include "xsheet/ui/KeyCellSelectionList.h"
#include "xsheet/ui/TimingEaseEditor_qt.h"

namespace {
// The preset list's codes, by entry (the heading has none).
constexpr int preset_codes[] = {0, 1, 3, 2, 4, 5, 6, 7, 13, 14};
}  // namespace

KeyCellTimingInspector* KeyCellTimingInspector::inq_with_editor() {
    static KeyCellTimingInspector* inspector = new KeyCellTimingInspector(true);
    return inspector;
}

KeyCellTimingInspector* KeyCellTimingInspector::inq_compact() {
    static KeyCellTimingInspector* inspector = new KeyCellTimingInspector(false);
    return inspector;
}

KeyCellTimingInspector::KeyCellTimingInspector(bool with_editor) : m_compact(!with_editor) {
    if (with_editor) {
        m_editor = std::make_unique<TimingEaseEditor>();
        m_editor->set_edit_callback([this] { curve_edited(); });
        m_editor->set_drag_end_callback([this] { curve_drag_ended(); });
        // The base class keeps only this raw pointer; the unique_ptr here owns the editor, so the
        // destructor has to clear the base's copy.
        set_ease_editor(m_editor.get());
    }
}

KeyCellTimingInspector::~KeyCellTimingInspector() {
    if (m_editor) {
        // The curve shown belongs to the selection list, so the editor lets go of it first. The
        // page goes next, while the editor that made its canvas view still exists.
        m_editor->set_current_fairing(nullptr);
    }
    set_ease_editor(nullptr);
    m_page.reset();
}

const std::vector<KRVString>& KeyCellTimingInspector::preset_names() {
    // Entries match preset_codes by position, so both lists must keep the same length and order.
    static const std::vector<KRVString> names = {"Timing Library",
                                                 "Linear",
                                                 "Slowout",
                                                 "Slowin",
                                                 "Slowout  Slowin",
                                                 "Slowout to Linear",
                                                 "Linear to Slowin",
                                                 "Slowout flat Slowin",
                                                 "Oscillate Panel ...",
                                                 "Ease Panel ..."};
    return names;
}

QWidget* KeyCellTimingInspector::inq_property_page() {
    return inq_form();
}

KRVForm* KeyCellTimingInspector::inq_form() {
    if (!m_page) {
        build_page();
        // Refills made before the page existed could only store the indexes, so the new page is
        // filled once here.
        update_when_selection_changed();
    }
    return m_page.get();
}

void KeyCellTimingInspector::build_page() {
    m_page = std::make_unique<KRVForm>();
    KRVForm* form = m_page.get();
    auto* layout = new QVBoxLayout(form);
    auto* top = new QHBoxLayout();
    layout->addLayout(top);

    auto* interp = new QGroupBox("InBetweens");
    form->add_control(id_interp_group, interp);
    auto* interp_layout = new QVBoxLayout(interp);
    const char* interp_names[] = {"Blank", "Hold", "Inbetween"};
    // Listed in button order, which is the reverse of the tag values: Blank is button 0 with tag
    // 3, Inbetween is button 2 with tag 1.
    const int interp_tags[] = {tag_blank, tag_hold, tag_inbetween};
    for (int i = 0; i < 3; ++i) {
        auto* button = new QRadioButton(interp_names[i], interp);
        form->add_control(id_blank + i, button);
        interp_layout->addWidget(button);
        const int tag = interp_tags[i];
        // The form is the connection's context object, so the connection ends with the page.
        // QAbstractButton does not emit clicked for setChecked, only for a click.
        QObject::connect(button, &QAbstractButton::clicked, form,
                         [this, tag] { set_interp_tag(tag); });
    }
    form->add_radio_group({id_blank, id_hold, id_inbetween});
    top->addWidget(interp);

    auto* samples = new QGroupBox("Samples");
    form->add_control(id_samples_group, samples);
    auto* samples_layout = new QGridLayout(samples);
    const char* rate_names[] = {"1's", "2's", "3's", "4's"};
    for (int i = 0; i < 4; ++i) {
        auto* button = new QRadioButton(rate_names[i], samples);
        form->add_control(id_rate1 + i, button);
        // Fills a two by two grid by rows: "3's" (i = 2) goes to row 1, column 0, and sets rate 3.
        samples_layout->addWidget(button, i / 2, i % 2);
        QObject::connect(button, &QAbstractButton::clicked, form,
                         [this, i] { set_sample_rate(i + 1); });
    }
    form->add_radio_group({id_rate1, id_rate1 + 1, id_rate1 + 2, id_rate1 + 3});
    top->addWidget(samples);

    auto* presets = new QComboBox();
    form->add_control(id_presets, presets);
    form->set_items(id_presets, preset_names());
    form->set_index(id_presets, 0);
    // QComboBox emits activated only for a user's choice, even of the entry already shown, so
    // putting the list back to its heading does not call preset_chosen again.
    QObject::connect(presets, qOverload<int>(&QComboBox::activated), form,
                     [this](int index) { preset_chosen(index); });
    layout->addWidget(presets);

    if (m_editor) {
        GraphicCanvasView* view = m_editor->create_view(form);
        view->setMinimumSize(120, 100);
        form->add_control(id_canvas, view);
        m_editor->initialize(nullptr);
        layout->addWidget(view, 1);
    }

    auto* buttons = new QHBoxLayout();
    const char* button_names[] = {"Ease", "Flip", "Copy", "Paste"};
    for (int i = 0; i < 4; ++i) {
        auto* button = new QPushButton(button_names[i]);
        form->add_control(id_ease + i, button);
        buttons->addWidget(button);
        // The buttons exist on the compact page too, where there is no editor, so the test is made
        // at each click. The cases follow the order of button_names.
        QObject::connect(button, &QAbstractButton::clicked, form, [this, i] {
            if (!m_editor) {
                return;
            }
            switch (i) {
                case 0:
                    m_editor->create_ease_panel();
                    break;
                case 1:
                    m_editor->flip_fairing();
                    break;
                case 2:
                    m_editor->cmd_copy();
                    break;
                default:
                    m_editor->cmd_paste();
                    break;
            }
        });
    }
    layout->addLayout(buttons);

    if (m_compact) {
        form->set_enabled(id_inbetween, false);
        // Relies on consecutive ids: 3133 to 3140 covers the four rate buttons and then Ease,
        // Flip, Copy and Paste. The preset list and the samples group lie outside that range and
        // are hidden one by one; the canvas was never made.
        for (int id = id_rate1; id <= id_paste; ++id) {
            form->set_visible(id, false);
        }
        form->set_visible(id_presets, false);
        form->set_visible(id_samples_group, false);
        layout->addStretch(1);
    }
}

void KeyCellTimingInspector::preset_chosen(int index) {
    // The upper bound keeps the index inside preset_codes. Codes differ from positions: "Slowout"
    // is entry 2 but passes code 3.
    if (m_editor && index > 0 && index < static_cast<int>(std::size(preset_codes))) {
        m_editor->set_fairing_type(preset_codes[index]);
    }
    if (m_page) {
        m_page->set_index(id_presets, 0);
    }
}

void KeyCellTimingInspector::update_when_selection_changed() {
    KeyCellSelectionList* list = inq_selection_list();
    if (m_editor) {
        m_editor->set_current_fairing(list ? list->inq_fairing() : nullptr);
        // The list can hand out the same curve object with a new shape, so a redraw is asked for
        // whether or not the pointer changed.
        m_editor->need_redraw();
    }
    const int state = list ? list->inq_interp_state() : 3;
    // The buttons stand in the reverse order of the states: state 0 (inbetween) selects button 2
    // and state 2 (blank) button 0. Mixed keys, or no list, select none.
    switch (state) {
        case 0:
            m_interp_index = 2;
            break;
        case 1:
            m_interp_index = 1;
            break;
        case 2:
            m_interp_index = 0;
            break;
        case 3:
            m_interp_index = -1;
            break;
        default:
            KRV_REPORT_ERROR() << "Unrecognised keyframe interpolation state\n";
            m_interp_index = -1;
            break;
    }
    if (!m_compact) {
        // Rate 2 gives index 1, the "2's" button; rate 0, for differing rates or no keys, gives
        // -1. The compact page keeps its initial -1.
        m_sample_index = (list ? list->inq_sample_rate() : 0) - 1;
    }
    if (m_page) {
        m_page->set_radio(id_blank, m_interp_index);
        m_page->set_radio(id_rate1, m_sample_index);
    }
}
