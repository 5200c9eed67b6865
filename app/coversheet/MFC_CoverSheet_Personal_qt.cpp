/*
 * Builds a form of crew text fields from one static table and carries text both ways between the
 * controls, the page's own copies and the cover-sheet window. Text from the window goes into the
 * copy first and reaches the control through refresh; typed text goes into the copy and then on to
 * the window. Copies and commit handlers are addressed by table position, while the window is
 * addressed by the cover-sheet index in the table.
 */
#include "app/coversheet/MFC_CoverSheet_Personal_qt.h"

#include <QFormLayout>
#include <QLineEdit>

#include "app/coversheet/CoverSheetWindow_qt.h"
#include "app/coversheet/MFC_CoverSheet_qt.h"

const std::array<MFC_CoverSheet_Personal::Field, 10>& MFC_CoverSheet_Personal::inq_fields() {
    // Row order is both the order on the form and the subscript into m_texts, so the two arrays
    // must keep the same length. No row has index 9, so set_text_value(9, ...) runs through its
    // loop and changes nothing.
    static const std::array<Field, 10> fields = {{
        {"Head of Production", 3043, 5},
        {"Animators", 3044, 6},
        {"Assistants", 3045, 7},
        {"SFX Animators", 3046, 8},
        {"Camera Assistants", 3047, 10},
        {"Layout Artist", 3048, 11},
        {"Background Artists", 3010, 12},
        {"Color Stylist", 3012, 13},
        {"Scanners", 3049, 14},
        {"Painters", 3015, 15},
    }};
    return fields;
}

MFC_CoverSheet_Personal::MFC_CoverSheet_Personal(MFC_CoverSheet* sheet)
    : KRVPropertyPage("Personnel"), m_sheet(sheet) {
    setObjectName("MFC_CoverSheet_Personal");
    auto* form = new QFormLayout(this);
    for (int f = 0; f < static_cast<int>(inq_fields().size()); ++f) {
        const Field& field = inq_fields()[f];
        form->addRow(field.label, add_control(field.id, new QLineEdit));
        set_commit_handler(field.id, [this, f] { text_committed(f); });
    }
}

MFC_CoverSheet_Personal::~MFC_CoverSheet_Personal() = default;

void MFC_CoverSheet_Personal::set_text_value(int index, const KRVString& text) {
    for (int f = 0; f < static_cast<int>(inq_fields().size()); ++f) {
        if (inq_fields()[f].index == index) {
            m_texts[f] = text;
            m_sheet->show_if_active(this);
            return;
        }
    }
}

void MFC_CoverSheet_Personal::refresh() {
    for (int f = 0; f < static_cast<int>(inq_fields().size()); ++f) {
        set_text(inq_fields()[f].id, m_texts[f]);
    }
}

void MFC_CoverSheet_Personal::text_committed(int field) {
    const KRVString typed = inq_text(inq_fields()[field].id);
    if (typed == m_texts[field] || m_window == nullptr) {
        return;
    }
    // Stored before the window is told, so committing the same text again ends at the test above.
    m_texts[field] = typed;
    m_window->set_string(typed.c_str(), inq_fields()[field].index);
}
