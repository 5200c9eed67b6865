/*
 * Lays out five editable title texts, four read-only stamps and two buttons, and keeps the page's
 * own copy of each text and stamp. The window fills the copies through the setters, which redraw
 * the controls only while this page is the one shown. Edits travel the other way, from the control
 * through text_committed into the copy and then to the window. The buttons act on the window
 * directly.
 */
#include "app/coversheet/MFC_CoverSheet_Prod_qt.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/coversheet/CoverSheetWindow_qt.h"
#include "app/coversheet/MFC_CoverSheet_qt.h"
#include "coversheet/CoverSheet.h"

MFC_CoverSheet_Prod::MFC_CoverSheet_Prod(MFC_CoverSheet* sheet)
    : KRVPropertyPage("Title"), m_sheet(sheet) {
    setObjectName("MFC_CoverSheet_Prod");
    auto* column = new QVBoxLayout(this);
    auto* fields = new QGridLayout;
    static const std::array<const char*, 5> labels = {"Production Company", "Production",
                                                      "Sequence", "Scene", "Take"};
    // labels and text_ids run in parallel, and i is also the cover-sheet text index passed to the
    // window, so the order of all three must agree: i = 3 is "Scene", control 3054, text 3.
    for (int i = 0; i < static_cast<int>(text_ids.size()); ++i) {
        fields->addWidget(new QLabel(labels[i]), i, 0);
        fields->addWidget(add_control(text_ids[i], new QLineEdit), i, 1);
        set_commit_handler(text_ids[i], [this, i] { text_committed(i); });
    }
    column->addLayout(fields);

    auto* stamps = new QGroupBox("Last Changed");
    auto* grid = new QGridLayout(stamps);
    grid->addWidget(new QLabel("User"), 0, 1);
    grid->addWidget(new QLabel("Time"), 0, 2);
    grid->addWidget(new QLabel("CoverSheet"), 1, 0);
    grid->addWidget(new QLabel("Scene"), 2, 0);
    // Each entry is control id, grid row, grid column. Row 0 and column 0 are taken by the
    // captions.
    const std::array<std::array<int, 3>, 4> places = {{{cover_user_id, 1, 1},
                                                       {cover_time_id, 1, 2},
                                                       {scene_user_id, 2, 1},
                                                       {scene_time_id, 2, 2}}};
    for (const auto& place : places) {
        auto* field = new QLineEdit;
        field->setReadOnly(true);
        // Without focus the stamps are skipped by Tab and cannot be clicked into, which fits their
        // having no commit handler.
        field->setFocusPolicy(Qt::NoFocus);
        grid->addWidget(add_control(place[0], field), place[1], place[2]);
    }
    column->addWidget(stamps);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(add_control(web_page_id, new QPushButton("Web Page")));
    buttons->addWidget(add_control(save_default_id, new QPushButton("Save As Default")));
    buttons->addStretch(1);
    column->addLayout(buttons);
    column->addStretch(1);
    // The button handlers read m_window at the click, because the page is built before set_window
    // is called; until then a click does nothing.
    set_change_handler(web_page_id, [this] {
        if (m_window != nullptr) {
            m_window->open_web_page();
        }
    });
    set_change_handler(save_default_id, [this] {
        if (m_window != nullptr) {
            m_window->inq_cover_sheet()->save_as_default();
        }
    });
}

MFC_CoverSheet_Prod::~MFC_CoverSheet_Prod() = default;

void MFC_CoverSheet_Prod::set_text_value(int index, const KRVString& text) {
    // Guards the unchecked subscript below: index 5, which belongs to the Personnel page, returns
    // here.
    if (index < 0 || index >= static_cast<int>(m_texts.size())) {
        return;
    }
    m_texts[index] = text;
    // A refresh rewrites all nine fields from the copies, so the copy has to be stored before this
    // call.
    m_sheet->show_if_active(this);
}

void MFC_CoverSheet_Prod::set_cover_stamp(const KRVString& user, const KRVString& time) {
    m_cover_user = user;
    m_cover_time = time;
    m_sheet->show_if_active(this);
}

void MFC_CoverSheet_Prod::set_scene_stamp(const KRVString& user, const KRVString& time) {
    m_scene_user = user;
    m_scene_time = time;
    m_sheet->show_if_active(this);
}

void MFC_CoverSheet_Prod::refresh() {
    for (int i = 0; i < static_cast<int>(text_ids.size()); ++i) {
        set_text(text_ids[i], m_texts[i]);
    }
    set_text(cover_user_id, m_cover_user);
    set_text(cover_time_id, m_cover_time);
    set_text(scene_user_id, m_scene_user);
    set_text(scene_time_id, m_scene_time);
}

void MFC_CoverSheet_Prod::text_committed(int index) {
    const KRVString typed = inq_text(text_ids[index]);
    // Leaving a field unchanged is no edit.
    if (typed == m_texts[index] || m_window == nullptr) {
        return;
    }
    m_texts[index] = typed;
    m_window->set_string(typed.c_str(), index);
}
