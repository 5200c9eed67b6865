#include "xsheet/ui/columns/FrameNumberFormatInspector.h"

#include "platform/krvlib/BoundingBox.h"
#include "platform/panelkit/GraphicCanvas_PBC.h"
#include "xsheet/model/FrameNumberSubColumn.h"
#include "xsheet/model/XSheet.h"
#include "xsheet/ui/DisplaySubColumn.h"
#include "xsheet/ui/FrameFormatEvt.h"

FrameNumberFormatInspector* FrameNumberFormatInspector::inq_inspector() {
    static FrameNumberFormatInspector* inspector = new FrameNumberFormatInspector();
    return inspector;
}

FrameNumberFormatInspector::~FrameNumberFormatInspector() = default;

KRVString FrameNumberFormatInspector::inq_name() const {
    return "Frame format";
}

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
    m_radio_index = (common == 0 || mixed) ? -1 : common - 1;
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
        if (static_cast<int>(track->inq_format()) == format) {
            return;
        }
        auto* evt = new FrameFormatEvt(track, static_cast<FrameNumberFormat>(format));
        evt->toggle();
        redraw.add(display->inq_bounds());
        if (first == nullptr) {
            first = display;
            sheet = display->inq_xsheet();
        }
        if (sheet != nullptr) {
            sheet->add_change_event(evt);
        } else {
            delete evt;
        }
    });
    if (first == nullptr || sheet == nullptr) {
        return;
    }
    sheet->end_change("format change");
    if (GraphicCanvas_PBC* canvas = first->inq_canvas()) {
        canvas->need_redraw(redraw);
    }
}
