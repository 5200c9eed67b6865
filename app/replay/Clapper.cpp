/*
 * Renders a clapper board into an off-screen bitmap, or into a painter the caller supplies.
 * make_clapper sets the bitmap up so that board units map to pixels; draw_clapper then paints in
 * layers, the blue ground, the board and last the values, because later paint covers earlier.
 * Shapes and labels have fixed coordinates, while the values are gathered at drawing time from the
 * scene, its cover sheet and the clock. Both methods compute the left edge with the same
 * expression, and the two must stay equal or the ground would no longer meet the picture's edge.
 */
#include "app/replay/Clapper.h"

#include "coversheet/CoverSheet.h"
#include "platform/krvlib/KRVColour.h"
#include "platform/krvlib/KRVDateAndTime.h"
#include "platform/krvlib/KRVIdentity.h"
#include "platform/krvlib/KRVString.h"
#include "platform/panelkit/GraphicCanvasPainter_PBC.h"
#include "platform/panelkit/HelveticaFont.h"
#include "platform/panelkit/OffScreenBitmap_qt.h"
#include "scene/KRVScene.h"

namespace {

// Works on a copy because make_ntsc_legal changes the colour in place and the constants below are
// const.
KRVColour legal(const KRVColour& colour) {
    KRVColour result = colour;
    result.make_ntsc_legal();
    return result;
}

const KRVColour black(0.0);
const KRVColour mid_grey(2.0 / 3.0);
const KRVColour blue(0, 0, 1);
const KRVColour yellow(1, 1, 0);
const KRVColour logo_green(0.7137, 0.8902, 0);
const KRVColour teal(0, 0.5333, 0.6314);

// The picture's height in board units.
constexpr double board_height = 500;

// Needs at least one point. The first point is repeated at the end so that the outline is closed
// before it is filled.
void fill_polygon(GraphicCanvasPainter_PBC* p, const double (*points)[2], int count) {
    p->moveto(points[0][0], points[0][1]);
    for (int i = 1; i < count; ++i) {
        p->lineto(points[i][0], points[i][1]);
    }
    p->lineto(points[0][0], points[0][1]);
    p->fill();
}

void label(GraphicCanvasPainter_PBC* p, const char* text, double x, double y) {
    HelveticaFont::draw_string(p, 14, x, y, teal, black, KRVString(text));
}

}  // namespace

Clapper::Clapper(KRVScene* scene, int length) : m_scene(scene), m_length(length) {}

KRVPixmap* Clapper::make_clapper(int width, int height) {
    // Both sizes are checked before the division by height below.
    if (width < 1 || height < 1) {
        return nullptr;
    }
    // Pixels per board unit, height / 500: a 768x576 picture gets 1.152.
    const double scale = height * 0.002;
    // The cast to double keeps the ratio from being an integer division, and the cast to int drops
    // the fraction toward zero: 768x576 gives -333.33, so the left edge is -333.
    const double x0 = static_cast<int>(static_cast<double>(width) / height * -250);
    OffScreenBitmap bitmap(width, height, scale, x0, -board_height / 2);
    GraphicCanvasPainter_PBC* painter = bitmap.inq_painter();
    if (painter == nullptr) {
        return nullptr;
    }
    draw_clapper(painter, width, height);
    return bitmap.extract_pixmap(0);
}

void Clapper::draw_clapper(GraphicCanvasPainter_PBC* p, int width, int height) {
    // Checked again here because this method can be called directly with another painter, without
    // make_clapper's checks.
    if (p == nullptr || width < 1 || height < 1) {
        return;
    }
    const double x0 = static_cast<int>(static_cast<double>(width) / height * -250);
    p->setcolour(legal(blue));
    // The width in board units is 500 x width / height, about 666.67 for 768x576, so the ground
    // runs from -333 to about 333.67.
    p->rectfill(x0, -board_height / 2, width / (height * 0.002), board_height);
    draw_clapper_board(p);

    CoverSheet* sheet = m_scene != nullptr ? m_scene->inq_cover_sheet() : nullptr;
    auto text = [sheet](int index) {
        return sheet != nullptr ? sheet->inq_string(index) : KRVString();
    };
    // The plural s is left off for exactly one frame: 1 gives "1 frame", 0 gives "0 frames" and 24
    // gives "24 frames".
    KRVString length = KRVString(m_length) + KRVString(" frame");
    if (m_length != 1) {
        length += "s";
    }
    const KRVString file =
        m_scene != nullptr ? m_scene->inq_current_file().get_file() : KRVString();
    // The clock is read at each drawing, so two pictures of the same scene can carry different
    // times.
    KRVDateAndTime now;
    now.set_to_now();
    const KRVString when = now.inq_time_string(1) + KRVString("  ") + now.inq_date_string(2);
    // Each value stands 20 units below its label in draw_clapper_board and 10 or 14 units further
    // right: "Take:" is at (-206, -72) and its value at (-196, -92). Moving a label means moving
    // its value here too.
    const struct {
        KRVString text;
        double x;
        double y;
    } values[] = {{text(1), -196, 56},  {text(0), -196, 12},  {text(5), 56, 56},
                  {text(6), 56, 12},    {text(3), -196, -44}, {text(4), -196, -92},
                  {length, -196, -140}, {file, 24, -44},      {get_user_login_name(), 24, -92},
                  {when, 24, -140}};
    const KRVColour value_colour = legal(yellow);
    for (const auto& value : values) {
        HelveticaFont::draw_string(p, 20, value.x, value.y, value_colour, black, value.text);
    }
    // The second colour handed to draw_string matches the ground under the text: grey on the
    // clapstick band here, black on the slate's panels, green on the logo.
    HelveticaFont::draw_string(p, 12, -220, 190, black, mid_grey, KRVString("2.0"));
}

void Clapper::draw_clapper_board(GraphicCanvasPainter_PBC* p) {
    // The clapstick band.
    p->setcolour(mid_grey);
    // A corner and a size: the band covers x from -226 to 231 and y from 84 to 206. It has to be
    // down before the silhouette, whose gaps let it show through as the light stripes.
    p->rectfill(-226, 84, 457, 122);
    p->fill();

    // The slate's silhouette.
    p->setcolour(black);
    // One closed path makes both the frame and the upper dark stripes. It zigzags between y 150
    // and 200, goes round the outside with rounded corners, then returns along the inner edge to
    // its start, so the order of the points matters.
    p->moveto(-166, 200);
    const double upper[][2] = {{-221, 150}, {-165, 150}, {-110, 200}, {-55, 200}, {-109, 150},
                               {-54, 150},  {1, 200},    {56, 200},   {1, 150},   {57, 150},
                               {112, 200},  {168, 200},  {113, 150},  {169, 150}, {224, 200},
                               {224, 150},  {236, 150},  {236, 202}};
    for (const auto& point : upper) {
        p->lineto(point[0], point[1]);
    }
    p->curveto(236, 206, 232, 211, 225, 211);
    p->lineto(-223, 212);
    p->curveto(-229, 212, -233, 207, -233, 202);
    p->lineto(-233, 150);
    p->lineto(-233, -201);
    p->curveto(-233, -206, -229, -211, -223, -211);
    p->lineto(225, -211);
    p->curveto(231, -211, 236, -206, 236, -201);
    const double lower[][2] = {{236, 150},   {223, 150},  {224, -164},
                               {-221, -165}, {-221, 200}, {-166, 200}};
    for (const auto& point : lower) {
        p->lineto(point[0], point[1]);
    }
    p->fill();

    p->setcolour(mid_grey);
    // The grey sheet is laid first and the three black panels on top of it; what stays uncovered
    // forms the dividing lines, such as the 6 units between x -1 and 5.
    p->rectfill(-221, -165, 445, 262);
    p->setcolour(black);
    p->rectfill(-211, -157, 210, 151);
    p->rectfill(5, -157, 210, 151);
    p->rectfill(-211, 0, 426, 90);

    // The clapstick's stripes.
    const double stripes[4][4][2] = {{{-109, 150}, {-54, 97}, {1, 97}, {-54, 150}},
                                     {{1, 150}, {58, 97}, {113, 97}, {57, 150}},
                                     {{113, 150}, {169, 97}, {224, 97}, {169, 150}},
                                     {{-221, 150}, {-165, 97}, {-109, 97}, {-165, 150}}};
    for (const auto& stripe : stripes) {
        fill_polygon(p, stripe, 4);
    }

    // The logo: an ellipse with the word on it.
    const KRVColour green = legal(logo_green);
    p->setcolour(green);
    // Four curves, one for each quarter, run from (-204, 176) round to the same point, giving an
    // oval 82 units wide and 21 high.
    p->moveto(-204, 176);
    p->curveto(-204, 182, -186, 187, -163, 187);
    p->curveto(-140, 187, -122, 182, -122, 176);
    p->curveto(-122, 171, -140, 166, -163, 166);
    p->curveto(-186, 166, -204, 171, -204, 176);
    p->fill();
    HelveticaFont::draw_string(p, 19, -190, 171, teal, green, KRVString("celvan"));

    label(p, "Production:", -206, 76);
    label(p, "Prodn. Company:", -206, 32);
    label(p, "Head of Prodn.:", 46, 76);
    label(p, "Animator:", 46, 32);
    label(p, "Scene:", -206, -24);
    label(p, "Take:", -206, -72);
    label(p, "Length:", -206, -120);
    label(p, "File name:", 10, -24);
    label(p, "Output by:", 10, -72);
    label(p, "Date:", 10, -120);
}
