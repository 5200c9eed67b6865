/*
 * Converts between the camera's zoom and three texts: the centre of the view and the size it
 * shows. refresh_from_view turns the camera into texts, apply turns texts into a zoom, and
 * change_unit rewrites the texts without moving the camera. The common ground is scene units: the
 * converter maps them to the chosen unit, and canvas_per_scene_unit maps them to the camera's
 * canvas units. refresh_from_view and apply take the cover sheet's unit offset first, so both use
 * its present value.
 */
#include "drawwindow/SetViewPanel_PBC.h"

#include <algorithm>

#include "coversheet/CoverSheet.h"
#include "coversheet/KRVFieldChart.h"
#include "drawwindow/DWSceneEditor.h"
#include "drawwindow/SetViewZoomPanWatcher.h"
#include "platform/krvlib/KRVUnitType.h"
#include "platform/panelkit/CameraGlyph.h"
#include "scene/KRVScene.h"

namespace {

// The margin round the size shown: the size fills the shorter side less it.
constexpr double margin = 1.1;
// Keeps the divisor in apply above zero when the size given is 0 or negative.
constexpr double smallest_size = 0.001;

KRVString stripped(KRVString text) {
    text.strip_whitespace();
    return text;
}

}  // namespace

SetViewPanel_PBC::SetViewPanel_PBC(DWSceneEditor* editor, ShowViewName show_view_name)
    : m_editor(editor),
      m_show_view_name(std::move(show_view_name)),
      m_converter(std::make_unique<KRVDefaultUnitHandler>()) {
    set_title(KRVString("Set View"));
    m_converter->set_default_unit(static_cast<KRVUnitType>(1));
    m_converter->set_field_width(10);
    m_converter->set_decimals(2);
    KRVScene* scene = m_editor != nullptr ? m_editor->inq_scene() : nullptr;
    CoverSheet* cover = scene != nullptr ? scene->inq_cover_sheet() : nullptr;
    take_offset_from_cover_sheet();
    if (scene != nullptr && scene->inq_field_chart() != nullptr) {
        m_converter->set_aspect_ratio(scene->inq_field_chart()->inq_aspect_ratio());
    }
    m_watcher = std::make_unique<SetViewZoomPanWatcher>(
        this, m_editor != nullptr ? m_editor->inq_camera() : nullptr, cover);
}

SetViewPanel_PBC::~SetViewPanel_PBC() = default;

void SetViewPanel_PBC::take_offset_from_cover_sheet() {
    KRVScene* scene = m_editor != nullptr ? m_editor->inq_scene() : nullptr;
    if (scene != nullptr && scene->inq_cover_sheet() != nullptr) {
        m_converter->set_unit_offset(scene->inq_cover_sheet()->inq_unit_offset());
    }
}

void SetViewPanel_PBC::refresh_from_view() {
    take_offset_from_cover_sheet();
    CameraGlyph* camera = m_editor != nullptr ? m_editor->inq_camera() : nullptr;
    // Written as a negation so that a NaN zoom is turned away as well; the texts then keep their
    // old values.
    if (camera == nullptr || !(camera->inq_zoom() > 0)) {
        return;
    }
    const KRVRectangle area = camera->inq_visible_rect();
    const double w = area.inq_width();
    const double h = area.inq_height();
    const double z = camera->inq_zoom();
    const Vector2 origin = camera->inq_zoom_origin();
    // Half the view's width at this zoom, added to its origin, gives the centre. A 600 by 528 view
    // at zoom 2 with origin (0, 0) has its centre at (150 / 1.2, 132 / 1.2) = (125, 110), and its
    // size is 528 / 2.2 / 1.2 = 200.
    const double x = (origin.x + w / (2 * z)) / canvas_per_scene_unit;
    const double y = (origin.y + h / (2 * z)) / canvas_per_scene_unit;
    const double size = std::min(w / (margin * z), h / (margin * z)) / canvas_per_scene_unit;
    m_east_west = stripped(m_converter->x_to_units(x, true));
    m_north_south = stripped(m_converter->y_to_units(y, true));
    m_size = stripped(m_converter->length_to_units(size));
}

void SetViewPanel_PBC::apply(const KRVString& east_west, const KRVString& north_south,
                             double size) {
    // Stored before the camera moves, because set_zoom can reach update through the watcher, and
    // that copies these texts into the dialog.
    m_east_west = east_west;
    m_north_south = north_south;
    m_size = KRVString(size);
    take_offset_from_cover_sheet();
    double x = 0;
    double y = 0;
    m_converter->x_to_internal(east_west, x, true);
    m_converter->y_to_internal(north_south, y, true);
    const double s = std::max(m_converter->inq_val_length_to_internal(size), smallest_size) *
                     canvas_per_scene_unit;
    x *= canvas_per_scene_unit;
    y *= canvas_per_scene_unit;
    CameraGlyph* camera = m_editor != nullptr ? m_editor->inq_camera() : nullptr;
    if (camera == nullptr) {
        return;
    }
    const KRVRectangle area = camera->inq_visible_rect();
    const double w = area.inq_width();
    const double h = area.inq_height();
    const double l = margin * s;
    // The smaller ratio lets the size fit both ways: 200 scene units are 240 canvas units, 264
    // with the margin, so a 600 by 528 view gets min(2.27, 2) = 2.
    const double z = std::min(w / l, h / l);
    // An empty view gives a zoom of 0, which must not reach the divisions below.
    if (!(z > 0)) {
        return;
    }
    camera->set_zoom(x - w / (2 * z), y - h / (2 * z), z, true);
    m_editor->clear_view_node();
    if (m_show_view_name) {
        m_show_view_name(m_editor->inq_view_node_name());
    }
}

void SetViewPanel_PBC::change_unit(int new_unit, const KRVString& east_west,
                                   const KRVString& north_south, double size) {
    const auto unit = static_cast<KRVUnitType>(new_unit);
    if (!inq_is_valid_unit(unit)) {
        return;
    }
    double x = 0;
    double y = 0;
    // The old values have to be read before set_default_unit, while the converter still works in
    // the unit they were written in.
    m_converter->x_to_internal(east_west, x, true);
    m_converter->y_to_internal(north_south, y, true);
    const double s = m_converter->inq_val_length_to_internal(size);
    m_converter->set_default_unit(unit);
    m_east_west = stripped(m_converter->x_to_units(x, true));
    m_north_south = stripped(m_converter->y_to_units(y, true));
    m_size = stripped(m_converter->length_to_units(s));
    update();
}
