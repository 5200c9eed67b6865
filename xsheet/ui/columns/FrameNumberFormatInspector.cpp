/*
 * Lets the user pick one frame number format for the frame tracks in the inspector's column list.
 * A click runs format_change, which puts an undoable event on each track that differs, and then
 * show_all, which reads the tracks again to set the radio buttons. Both go through
 * for_each_frame_track, so they act on the same tracks.
 */
#include "xsheet/ui/columns/FrameNumberFormatInspector.h"

#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

#include "platform/krvlib/BoundingBox.h"
#include "platform/panelkit/GraphicCanvas_PBC.h"
#include "platform/panelkit/KRVForm_qt.h"
#include "xsheet/model/FrameNumberSubColumn.h"
#include "xsheet/model/XSheet.h"
#include "xsheet/ui/DisplaySubColumn.h"
#include "xsheet/ui/FrameFormatEvt.h"

// One inspector for the process, made on first use and never deleted.
FrameNumberFormatInspector* FrameNumberFormatInspector::inq_inspector() {
    static FrameNumberFormatInspector* inspector = new FrameNumberFormatInspector();
    return inspector;
}

FrameNumberFormatInspector::FrameNumberFormatInspector() = default;

FrameNumberFormatInspector::~FrameNumberFormatInspector() = default;

KRVString FrameNumberFormatInspector::inq_name() const {
    return "Frame format";
}

QWidget* FrameNumberFormatInspector::inq_property_page() {
    return inq_form();
}

KRVForm* FrameNumberFormatInspector::inq_form() {
    // The form is built once; later calls return the same one, which this object owns.
    if (m_page) {
        return m_page.get();
    }
    m_page = std::make_unique<KRVForm>();
    KRVForm* form = m_page.get();
    auto* layout = new QVBoxLayout(form);
    auto* group = new QGroupBox("Frame format");
    form->add_control(group_id, group);
    auto* group_layout = new QVBoxLayout(group);
    const char* names[] = {"Frames", "Feet-Frames", "Feet'Frames", "Frames 1- 16", "Time"};
    std::vector<int> ids;
    for (int i = 0; i < 5; ++i) {
        auto* button = new QRadioButton(names[i], group);
        form->add_control(first_radio_id + i, button);
        group_layout->addWidget(button);
        ids.push_back(first_radio_id + i);
        // Button i stands for format i + 1, so "Feet-Frames" at index 1 sets format 2. Using form
        // as the context ends the connection when the form is destroyed.
        QObject::connect(button, &QAbstractButton::clicked, form, [this, i] {
            format_change(i + 1);
            show_all();
        });
    }
    form->add_radio_group(ids);
    layout->addWidget(group);
    layout->addStretch(1);
    show_all();
    return form;
}

// Skips list entries that are not track displays, that use another inspector, or whose track is
// not a frame number track.
template <typename F>
void FrameNumberFormatInspector::for_each_frame_track(F f) const {
    for (KRVObject* obj : inq_col_list()) {
        auto* display = dynamic_cast<DisplaySubColumn*>(obj);
        if (display == nullptr || display->inq_column_sub_inspector() != this) {
            continue;
        }
        if (auto* track = dynamic_cast<FrameNumberSubColumn*>(display->inq_sub_column())) {
            f(display, track);
        }
    }
}

void FrameNumberFormatInspector::show_all() {
    // 0 means no track seen yet, as the formats offered here start at 1.
    int common = 0;
    bool mixed = false;
    for_each_frame_track([&](DisplaySubColumn*, FrameNumberSubColumn* track) {
        const int format = static_cast<int>(track->inq_format());
        if (common == 0) {
            common = format;
        } else if (common != format) {
            mixed = true;
        }
    });
    // Tracks all in format 3 give index 2; formats 3 and 4 together, or no tracks, give -1, so no
    // single format is shown.
    m_radio_index = (common == 0 || mixed) ? -1 : common - 1;
    if (m_page) {
        m_page->set_radio(first_radio_id, m_radio_index);
    }
    if (m_page_updater) {
        m_page_updater(m_radio_index);
    }
}

void FrameNumberFormatInspector::format_change(int format) {
    if (format < 1 || format > 5) {
        return;
    }
    XSheet* sheet = nullptr;
    DisplaySubColumn* first = nullptr;
    BoundingBox redraw;
    for_each_frame_track([&](DisplaySubColumn* display, FrameNumberSubColumn* track) {
        // Tracks already in this format get no event, so choosing the current format again leaves
        // no undo step.
        if (static_cast<int>(track->inq_format()) == format) {
            return;
        }
        auto* evt = new FrameFormatEvt(track, static_cast<FrameNumberFormat>(format));
        evt->toggle();
        redraw.add(display->inq_bounds());
        // The first changed display supplies the sheet for the undo step and the canvas for the
        // redraw, for all the tracks.
        if (first == nullptr) {
            first = display;
            sheet = display->inq_xsheet();
        }
        if (sheet != nullptr) {
            sheet->add_change_event(evt);
        } else {
            // With no sheet to take the event it is freed here; the track keeps its new format.
            delete evt;
        }
    });
    if (first == nullptr || sheet == nullptr) {
        return;
    }
    // Closes one step over all the events added above, so a single undo restores every changed
    // track.
    sheet->end_change("format change");
    if (GraphicCanvas_PBC* canvas = first->inq_canvas()) {
        canvas->need_redraw(redraw);
    }
}
