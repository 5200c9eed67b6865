/*
 * Draws a thumbnail from back to front: white box, then the drawing or a crossed placeholder, then
 * the border and the name line. The frame and the placeholder state are settled in the constructor
 * from the drawing's header, and check_drawing compares later headers with what was seen to tell
 * the owner whether a redraw is enough. The label is kept whole and cut only while drawing,
 * because the room for it in pixels depends on the painter's zoom and font.
 */
#include "platform/pgfvui/DisplaySeqDraw.h"

#include <algorithm>
#include <string>

#include "platform/drawstore/ztstore/Drawing.h"
#include "platform/drawstore/ztstore/DrawingProvider.h"
#include "platform/panelkit/GraphicCanvasPainter_PBC.h"
#include "platform/panelkit/KRVFont.h"

namespace {

// Header only: a thumbnail must not read pixels to find its place.
bool shows_pixels(int id, int* w, int* h) {
    const Drawing* d = DrawingProvider::inq_header(id);
    if (!d || d->inq_is_missing() || d->inq_process_status() < 0 || d->inq_width() < 1 ||
        d->inq_height() < 1) {
        // The outputs stay untouched here, so callers that start them at 0 see a placeholder as 0
        // by 0.
        return false;
    }
    *w = d->inq_width();
    *h = d->inq_height();
    return true;
}

const char* const k_damaged = " (damaged)";
const char* const k_ellipsis = "\u2026";

// The longest start of text, whole characters only, that fits width with the
// ellipsis and then tail after it; empty when not even one character does.
std::string cut_to_fit(std::string text, const std::string& tail, const KRVFont& font,
                       double width) {
    while (!text.empty()) {
        // One UTF-8 character off the end.
        do {
            text.pop_back();
        } while (!text.empty() && (static_cast<unsigned char>(text.back()) & 0xC0) == 0x80);
        const KRVString tried(text + k_ellipsis + tail);
        if (!text.empty() && font.inq_string_width(tried) <= width) {
            return tried.str();
        }
    }
    return std::string();
}

}  // namespace

KRVRectangle DisplaySeqDraw::fitted_frame(int id, const KRVRectangle& box) {
    int w = 0;
    int h = 0;
    if (!shows_pixels(id, &w, &h) || box.inq_width() <= 0 || box.inq_height() <= 0) {
        return box;
    }
    // The smaller ratio makes both sides fit, and small drawings are enlarged too. A 200 by 100
    // drawing in a 100 by 100 box gets scale 0.5 and a 100 by 50 frame, 25 units above the box's
    // bottom.
    const double scale = std::min(box.inq_width() / w, box.inq_height() / h);
    const double fw = w * scale;
    const double fh = h * scale;
    const Vector2 at(box.inq_left() + (box.inq_width() - fw) / 2,
                     box.inq_bottom() + (box.inq_height() - fh) / 2);
    return KRVRectangle(at, fw, fh);
}

// The frame is fitted first because the base class takes it at construction. The bounds are set in
// the body, once m_box holds its value, as inq_bounds reads it; a virtual call made here reaches
// this class's own version.
DisplaySeqDraw::DisplaySeqDraw(int id, const KRVRectangle& box, const LCol2VisAtt* map)
    : DisplayDraw(id, fitted_frame(id, box), map, false), m_box(box) {
    int w = 0;
    int h = 0;
    m_placeholder = !shows_pixels(id, &w, &h);
    m_seen_width = w;
    m_seen_height = h;
    if (const Drawing* d = DrawingProvider::inq_header(id)) {
        m_seen_mod_count = d->inq_modification_count();
    }
    // The name line belongs to the graphic too.
    m_bounds = inq_bounds();
    refresh_name();
}

DisplaySeqDraw::~DisplaySeqDraw() = default;

void DisplaySeqDraw::refresh_name() {
    const Drawing* d = DrawingProvider::inq_header(inq_id());
    m_name = d ? d->inq_name() : KRVString("?");
    m_label = m_name;
    // Cleared on each refresh, so a drawing that is no longer missing has its label cut like an
    // ordinary one.
    m_damaged_name = KRVString();
    if (d != nullptr && d->inq_is_missing()) {
        std::string shown = m_name.str();
        if (shown.empty()) {
            const std::string folder = d->inq_location().str();
            // Takes the last path component: "scans/plate7" gives "plate7". Without a slash, npos
            // + 1 wraps to 0 and the whole text is kept; a trailing slash leaves it empty, and the
            // label is then "(damaged)" alone.
            shown = folder.substr(folder.find_last_of('/') + 1);
        }
        m_damaged_name = KRVString(shown);
        m_label = KRVString(shown.empty() ? "(damaged)" : shown + k_damaged);
    }
}

KRVString DisplaySeqDraw::inq_fitted_label(const KRVFont& font, double width) const {
    if (font.inq_string_width(m_label) <= width) {
        return m_label;
    }
    // The name gives way first, with room reserved for the suffix. If nothing of the name fits
    // beside it, the whole label is cut like any other.
    if (!m_damaged_name.is_null()) {
        const std::string name = cut_to_fit(m_damaged_name.str(), k_damaged, font, width);
        if (!name.empty()) {
            return KRVString(name);
        }
    }
    return KRVString(cut_to_fit(m_label.str(), "", font, width));
}

// Asks for the redraw itself, whereas check_drawing only reports a change and leaves the redraw to
// its caller.
void DisplaySeqDraw::file_name_changed() {
    refresh_name();
    need_redraw();
}

DisplaySeqDraw::DrawingChange DisplaySeqDraw::check_drawing() {
    const Drawing* d = DrawingProvider::inq_header(inq_id());
    // Without a header nothing is remembered. A drawing that turns up later with pixels differs
    // from the 0 by 0 stored at construction and is reported as layout.
    if (!d) {
        return DrawingChange::none;
    }
    int w = 0;
    int h = 0;
    const bool placeholder = !shows_pixels(inq_id(), &w, &h);
    const unsigned count = d->inq_modification_count();
    // Tested before the counter: a change that moves both the size and the counter must answer
    // layout, since the frame was fitted to the old size.
    if (placeholder != m_placeholder || w != m_seen_width || h != m_seen_height) {
        m_seen_mod_count = count;
        m_seen_width = w;
        m_seen_height = h;
        return DrawingChange::layout;
    }
    if (count == m_seen_mod_count) {
        return DrawingChange::none;
    }
    m_seen_mod_count = count;
    refresh_name();
    return DrawingChange::contents;
}

KRVRectangle DisplaySeqDraw::inq_name_box() const {
    // The line hangs below the image box: with the box's bottom at 100 it runs from 84 to 100.
    return KRVRectangle(Vector2(m_box.inq_left(), m_box.inq_bottom() - name_height),
                        m_box.inq_width(), name_height);
}

BoundingBox DisplaySeqDraw::inq_bounds() const {
    return BoundingBox(Vector2(m_box.inq_left(), m_box.inq_bottom() - name_height),
                       m_box.inq_corner());
}

void DisplaySeqDraw::draw_self(GraphicCanvasPainter_PBC* painter, KRVDrawState state) {
    if (!painter) {
        return;
    }
    painter->gsave();
    // The fitted drawing leaves strips of the box uncovered when their aspects differ; the white
    // fill covers what was there.
    painter->setgray(1.0);
    painter->rectfill(m_box);
    painter->grestore();
    if (m_placeholder) {
        painter->gsave();
        painter->setgray(0.5);
        painter->setlinewidth(0);
        painter->rectstroke(m_box);
        painter->newpath();
        painter->moveto(m_box.inq_origin());
        painter->lineto(m_box.inq_corner());
        painter->moveto(Vector2(m_box.inq_left(), m_box.inq_top()));
        painter->lineto(Vector2(m_box.inq_right(), m_box.inq_bottom()));
        painter->stroke();
        painter->grestore();
    } else {
        DisplayDraw::draw_self(painter, state);
    }
    painter->gsave();
    if (m_image_selected) {
        painter->setrgbcolor(0.1, 0.35, 0.9);
        painter->setlinewidth(3.0);
    } else {
        // Keeps white drawings apart on a white canvas.
        painter->setgray(0.8);
        painter->setlinewidth(0);
    }
    // Stroked after the drawing, so the render does not paint over the selection frame.
    painter->rectstroke(m_box);
    const KRVRectangle name_box = inq_name_box();
    // The colour each branch leaves set is the one the name is written in, so the fill has to come
    // before the switch to white.
    if (m_name_selected) {
        painter->setrgbcolor(0.1, 0.35, 0.9);
        painter->rectfill(name_box);
        painter->setgray(1.0);
    } else {
        painter->setgray(0.0);
    }
    // Text keeps its pixel size at every zoom: the name line's room is
    // measured in pixels.
    const double room = (m_box.inq_width() - 2) * painter->inq_zoom();
    // The 2 units taken off the room are the left margin added here: a box 120 units wide at zoom
    // 0.5 leaves 59 pixels for the text.
    painter->string_show(inq_fitted_label(painter->inq_font(), room),
                         Vector2(m_box.inq_left() + 2, m_box.inq_bottom() - name_height + 4));
    painter->grestore();
}
