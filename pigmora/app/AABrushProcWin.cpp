/*
 * Keeps an airbrush window in step with the current drawing and lays tinted images of its two
 * neighbours underneath. The work hangs on update, which compares CurrDrawMngr's current id with
 * m_drawing_id and, on a difference or a raised m_backgrounds_changed, rebuilds the backgrounds
 * and, for a new id, loads its greyscale for editing. Strokes stay in the edit pixmap until
 * apply_edits writes them back or reload replaces them from the store. The edited drawing is
 * locked just for the length of a call, while a cached neighbour stays locked until drop.
 */
#include "pigmora/app/AABrushProcWin.h"

#include <cmath>

#include "platform/drawstore/pgstore/CurrDrawMngr.h"
#include "platform/drawstore/ztstore/Drawing.h"
#include "platform/drawstore/ztstore/DrawingImage.h"
#include "platform/drawstore/ztstore/DrawingProvider.h"
#include "platform/drawstore/ztstore/LCol2VisAtt.h"
#include "platform/drawstore/ztstore/LCol2VisAttArray.h"
#include "platform/drawstore/ztstore/PalPalette.h"
#include "platform/drawstore/ztstore/SysPalPalette.h"
#include "platform/krvlib/Vector2.h"
#include "platform/rasterkit/BitmapAlignment.h"
#include "platform/rasterkit/KRVPixmap.h"

namespace {

// p turned by degrees about centre.
Vector2 rotate_about(const Vector2& p, const Vector2& centre, double degrees) {
    // The offset from centre is turned and added back, so a point at centre stays put. Degrees
    // become radians first: 90 gives about 1.571.
    Vector2 d = p - centre;
    return centre + d.rotate(degrees * M_PI / 180.0);
}

}  // namespace

AABrushProcWin::AABrushProcWin()
    : m_system_palette(SysPalPalette::make_system_palette(nullptr, false)) {
    set_layout_name("AABrushProcWin");
}

AABrushProcWin::~AABrushProcWin() {
    // Backgrounds go first because they were added from the cached images. The drops belong in
    // this body: m_system_palette is declared after both caches and so is destroyed before them,
    // while their maps were given its raw pointer.
    clear_background_mipmaps();
    drop(m_previous);
    drop(m_next);
}

void AABrushProcWin::set_show_previous(bool on) {
    if (on != m_show_previous) {
        m_show_previous = on;
        m_backgrounds_changed = true;
    }
}

void AABrushProcWin::set_show_next(bool on) {
    if (on != m_show_next) {
        m_show_next = on;
        m_backgrounds_changed = true;
    }
}

void AABrushProcWin::set_previous_colour(const KRVColour& colour) {
    m_previous_colour = colour;
    m_backgrounds_changed = true;
}

void AABrushProcWin::set_next_colour(const KRVColour& colour) {
    m_next_colour = colour;
    m_backgrounds_changed = true;
}

void AABrushProcWin::drop(Cached& cache) {
    // Reverse of the building order in cached_image: the image was made from the array and the
    // drawing, the array from the map, so the unlock comes last. With drawing null there is no
    // unlock, so a repeated drop cannot release the same lock twice.
    cache.image.reset();
    cache.maps.reset();
    cache.map.reset();
    if (cache.drawing != nullptr) {
        DrawingProvider::unlock(cache.id);
    }
    cache.drawing = nullptr;
    cache.id = -1;
}

DrawingImage* AABrushProcWin::cached_image(Cached& cache, int id) {
    // A hit keeps the existing lock and image. Otherwise the old neighbour is released before the
    // new one is locked, and a failed lock leaves the cache empty with id -1.
    if (cache.id == id && cache.image) {
        return cache.image.get();
    }
    drop(cache);
    Drawing* drawing = DrawingProvider::lock(id);
    if (drawing == nullptr) {
        return nullptr;
    }
    cache.id = id;
    cache.drawing = drawing;
    cache.map = std::make_unique<LCol2VisAtt>(drawing->inq_templates_used(), false);
    cache.map->set_palette(0, m_system_palette.get());
    cache.maps = std::make_unique<LCol2VisAttArray>(1, cache.map.get(), 0, false);
    cache.image =
        std::make_unique<DrawingImage>(drawing, cache.maps.get(), nullptr, true, true, true, true);
    cache.image->completeLuts();
    return cache.image.get();
}

void AABrushProcWin::rebuild_backgrounds() {
    CurrDrawMngr* current = CurrDrawMngr::inq_sysmngr();
    // The neighbours are laid out in the current drawing's frame: turned
    // back by its alignment angle about its field-chart origin.
    Vector2 centre;
    double rotation = 0;
    if (Drawing* cur = DrawingProvider::lock(current->inq_curr())) {
        centre = cur->inq_align_info().inq_fc_origin();
        // Negated to undo the current drawing's own turn: with it at 10 degrees and a neighbour at
        // 15, the neighbour is laid at 15 - 10 = 5. Without a current drawing the angle stays 0
        // and neighbours keep their own origin and angle.
        rotation = -cur->inq_align_info().inq_rotation();
        DrawingProvider::unlock(current->inq_curr());
    }
    clear_background_mipmaps();
    struct Side {
        bool shown;
        int id;
        Cached& cache;
        const KRVColour& colour;
    };
    const Side sides[] = {{m_show_previous, current->inq_prev(), m_previous, m_previous_colour},
                          {m_show_next, current->inq_next(), m_next, m_next_colour}};
    for (const Side& side : sides) {
        // A hidden side keeps its cache and lock, so showing it again with the same id reuses the
        // image.
        if (!side.shown || side.id == -1) {
            continue;
        }
        DrawingImage* image = cached_image(side.cache, side.id);
        if (image == nullptr) {
            continue;
        }
        image->setTraceColour(side.colour);
        const BitmapAlignment& align = side.cache.drawing->inq_align_info();
        // Width and height are divided by this: 2000 at 200 per unit gives 10. Zero or less falls
        // back to 1.0, so there is no division by zero.
        const double per_unit = align.inq_dpcasi() > 0 ? align.inq_dpcasi() : 1.0;
        const KRVRectangle rect(rotate_about(align.inq_fc_origin(), centre, rotation),
                                side.cache.drawing->inq_width() / per_unit,
                                side.cache.drawing->inq_height() / per_unit);
        add_background_image(image, rect, false, align.inq_rotation() + rotation);
    }
    m_backgrounds_changed = false;
}

void AABrushProcWin::take_drawing(int id) {
    Drawing* drawing = id == -1 ? nullptr : DrawingProvider::lock(id);
    if (drawing == nullptr) {
        clear_edit_pixmap();
        m_drawing_id = -1;
        return;
    }
    // Read before set_edit_pixmap, because inq_dpi is asked again afterwards for the new value. A
    // brush of 5 going from 200 to 300 becomes 7.5 and is set to 8; if either value is not
    // positive the size is left alone.
    const double old_dpi = inq_dpi();
    std::unique_ptr<KRVPixmap> grey = drawing->inq_grayscale(0);
    DrawingProvider::unlock(id);
    set_edit_pixmap(grey.release(), true);
    const double new_dpi = inq_dpi();
    if (old_dpi > 0 && new_dpi > 0 && new_dpi != old_dpi) {
        // Halves go away from zero.
        set_brush_size(static_cast<int>(std::lround(inq_brush_size() * new_dpi / old_dpi)));
    }
    m_drawing_id = id;
}

void AABrushProcWin::update() {
    if (get_canvas() == nullptr) {
        ABWindow::update();
        return;
    }
    const int cur = CurrDrawMngr::inq_sysmngr()->inq_curr();
    // Taken before take_drawing changes m_drawing_id. It is true again after clear, so the next
    // drawing is zoomed to fit.
    const bool first = m_drawing_id == -1;
    if (cur == m_drawing_id && !m_backgrounds_changed) {
        ABWindow::update();
        return;
    }
    rebuild_backgrounds();
    // A change of tint or visibility alone skips this, so strokes not yet applied survive it.
    if (cur != m_drawing_id) {
        take_drawing(cur);
    }
    if (first) {
        zoom_to_fit_and_display();
    } else {
        redisplay();
    }
    ABWindow::update();
}

bool AABrushProcWin::apply_edits() {
    const IntRect changed = inq_edit_rectangle();
    if (m_drawing_id == -1 || changed.rect_is_empty()) {
        return false;
    }
    // Locked afresh because take_drawing let go of the drawing once it had the greyscale; the lock
    // can therefore fail here.
    Drawing* drawing = DrawingProvider::lock(m_drawing_id);
    if (drawing == nullptr) {
        return false;
    }
    const bool written = drawing->set_grayscale(get_edit_pixmap(true), changed, 0);
    DrawingProvider::unlock(m_drawing_id);
    if (written) {
        set_edits_written(true);
    }
    return written;
}

void AABrushProcWin::reload() {
    if (m_drawing_id == -1) {
        return;
    }
    Drawing* drawing = DrawingProvider::lock(m_drawing_id);
    if (drawing == nullptr) {
        return;
    }
    std::unique_ptr<KRVPixmap> grey = drawing->inq_grayscale(0);
    DrawingProvider::unlock(m_drawing_id);
    set_edit_pixmap(grey.release(), true);
    redisplay();
}

void AABrushProcWin::clear() {
    order_out();
    clear_background_mipmaps();
    drop(m_previous);
    drop(m_next);
    clear_edit_pixmap();
    // With the id at -1 the next update counts as a first one, and the raised flag makes it
    // rebuild the backgrounds dropped here.
    m_drawing_id = -1;
    m_backgrounds_changed = true;
}
