/*
 * Holds the selection and the toolkits of a glyph view, and passes zoom and redraw requests to a
 * canvas that may be absent. The toolkit in effect is the last one pushed, or the master when none
 * is pushed, and current_toolkit_changed() installs it on the canvas. Toolkits are listed by
 * toolkit_made and dropped by toolkit_going, so the camera can tell those still listed when it
 * goes first. The selection consists of heap copies that the camera owns and deletes.
 */
#include "platform/panelkit/CameraGlyph.h"

#include <algorithm>

#include "platform/panelkit/GlyphCanvas.h"
#include "platform/panelkit/GlyphInstance.h"
#include "platform/panelkit/GlyphToolkit.h"

CameraGlyph::CameraGlyph(GlyphCanvas* canvas)
    : m_canvas(canvas), m_content(new GlyphGroup()), m_main(new GlyphInstance(this)) {
    add_sub(m_content, 0, true);
}

CameraGlyph::~CameraGlyph() {
    std::vector<GlyphToolkit*> toolkits;
    // The list is emptied before the toolkits are told, so one that answers with toolkit_going
    // cannot disturb this loop.
    toolkits.swap(m_toolkits);
    for (GlyphToolkit* toolkit : toolkits) {
        toolkit->camera_going();
    }
    m_master = nullptr;
    m_pushed.clear();
    for (GlyphInstance* i : m_selection) {
        delete i;
    }
    m_selection.clear();
    delete m_main;
    m_main = nullptr;
    // The subs go before the camera stops being a camera, so that their
    // going does not reach back into a half-destroyed selection.
    remove_all_subs(true);
    m_content = nullptr;
}

void CameraGlyph::set_canvas(GlyphCanvas* canvas) {
    // A canvas set later gets the toolkit in effect at once, since changes made without a canvas
    // were installed nowhere.
    m_canvas = canvas;
    current_toolkit_changed();
}

KRVRectangle CameraGlyph::inq_visible_rect() const {
    return m_canvas ? m_canvas->inq_s_area() : KRVRectangle();
}

Vector2 CameraGlyph::inq_zoom_origin() const {
    return m_canvas ? m_canvas->inq_zoom_xy() : Vector2();
}

double CameraGlyph::inq_zoom() const {
    // Without a canvas the view reads as unzoomed: factor 1, origin at the default Vector2 and a
    // default visible rectangle.
    return m_canvas ? m_canvas->inq_zoom() : 1.0;
}

void CameraGlyph::set_zoom(double x, double y, double z, bool push) {
    if (m_canvas) {
        m_canvas->set_zoom(x, y, z, push);
    }
}

void CameraGlyph::clear_zoom_stack() {
    if (m_canvas) {
        m_canvas->clear_zoom_stack();
    }
}

bool CameraGlyph::unzoom() {
    return m_canvas && m_canvas->unzoom();
}

void CameraGlyph::zoom_to_screen_rect(const KRVRectangle& r, int flag) {
    if (m_canvas) {
        m_canvas->zoom_to_screen_rect(r, flag);
    }
}

void CameraGlyph::zoom_to_canvas_rect(const KRVRectangle& r, int flag) {
    if (m_canvas) {
        m_canvas->zoom_to_canvas_rect(r, flag);
    }
}

void CameraGlyph::view_changed() {
    signal_watchers();
}

void CameraGlyph::set_master_toolkit(GlyphToolkit* toolkit) {
    // While toolkits are pushed, a new master only waits underneath; it takes effect once the
    // stack is empty.
    m_master = toolkit;
    current_toolkit_changed();
}

void CameraGlyph::push_toolkit(GlyphToolkit* toolkit, int) {
    // Pushing the toolkit already in effect adds nothing, so it needs no extra pop. One lower in
    // the stack may be pushed again, giving for example A, B, A.
    if (!toolkit || toolkit == inq_current_toolkit()) {
        return;
    }
    m_pushed.push_back(toolkit);
    current_toolkit_changed();
}

bool CameraGlyph::pop_toolkit(int) {
    // The master is not part of the stack and cannot be popped; false says that nothing was left
    // to pop.
    if (m_pushed.empty()) {
        return false;
    }
    m_pushed.pop_back();
    current_toolkit_changed();
    return true;
}

void CameraGlyph::revert_to_master_toolkit(int) {
    if (m_pushed.empty()) {
        return;
    }
    m_pushed.clear();
    current_toolkit_changed();
}

void CameraGlyph::toolkit_made(GlyphToolkit* toolkit) {
    // Listed once at most, so the destructor tells each toolkit a single time.
    if (toolkit && std::find(m_toolkits.begin(), m_toolkits.end(), toolkit) == m_toolkits.end()) {
        m_toolkits.push_back(toolkit);
    }
}

void CameraGlyph::toolkit_going(GlyphToolkit* toolkit) {
    m_toolkits.erase(std::remove(m_toolkits.begin(), m_toolkits.end(), toolkit), m_toolkits.end());
    // Must be read before the toolkit is taken out, or the comparison below could not tell that it
    // was in effect. The erase removes all its places in the stack: A, B, A without A leaves B.
    GlyphToolkit* current = inq_current_toolkit();
    m_pushed.erase(std::remove(m_pushed.begin(), m_pushed.end(), toolkit), m_pushed.end());
    if (m_master == toolkit) {
        m_master = nullptr;
    }
    if (current == toolkit) {
        current_toolkit_changed();
    }
}

GlyphToolkit* CameraGlyph::inq_current_toolkit() const {
    return m_pushed.empty() ? m_master : m_pushed.back();
}

void CameraGlyph::current_toolkit_changed() {
    GlyphToolkit* current = inq_current_toolkit();
    if (!m_canvas) {
        return;
    }
    m_canvas->set_toolkit(current);
    // Only a toolkit without a tool gets the default one, so a toolkit that returns after a pop
    // keeps the tool it had.
    if (current && !current->inq_current_tool()) {
        current->activate_default_tool();
    }
}

void CameraGlyph::add_to_selection(const GlyphInstance& instance) {
    for (GlyphInstance* i : m_selection) {
        // Compares the instances, not their addresses, so selecting an equal instance again
        // changes nothing.
        if (*i == instance) {
            return;
        }
    }
    m_selection.push_back(new GlyphInstance(instance));
    instance.need_redraw();
}

void CameraGlyph::remove_from_selection(const GlyphInstance& instance) {
    // The argument may refer to the very entry deleted below, so a copy is kept for the redraw
    // that follows.
    GlyphInstance copy(instance);
    for (auto it = m_selection.begin(); it != m_selection.end(); ++it) {
        if (**it == copy) {
            delete *it;
            m_selection.erase(it);
            copy.need_redraw();
            return;
        }
    }
}

void CameraGlyph::unselect_all() {
    std::vector<GlyphInstance*> selected;
    // Emptying the selection first means that anything do_unselect() calls back sees nothing
    // selected and cannot upset the loop.
    selected.swap(m_selection);
    for (GlyphInstance* i : selected) {
        i->need_redraw();
        if (i->inq_glyph()) {
            i->inq_glyph()->do_unselect();
        }
        delete i;
    }
}

// Drops the selected instances whose path uses the link from parent to sub, at whatever depth.
// With a path X to Y to Z, losing either link drops it, while an instance that reaches Z through
// another parent stays selected.
void CameraGlyph::edge_going(const Glyph* parent, const Glyph* sub) {
    for (auto it = m_selection.begin(); it != m_selection.end();) {
        GlyphInstance* i = *it;
        bool through = false;
        for (int s = 0; s < i->inq_num_steps() && !through; ++s) {
            through = i->inq_step(s).from == parent && i->inq_step(s).to == sub;
        }
        if (through) {
            delete i;
            // erase returns the next position, so the iterator advances by itself only when
            // nothing was removed.
            it = m_selection.erase(it);
        } else {
            ++it;
        }
    }
}

void CameraGlyph::request_redraw(const BoundingBox& box) {
    if (m_canvas && !box.is_empty()) {
        m_canvas->need_redraw(box);
    }
}

double CameraGlyph::get_selection_distance(const Vector2&, unsigned, bool) {
    return -1;
}
