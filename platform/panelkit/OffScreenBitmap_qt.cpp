/*
 * Draws into a QImage through one QPainter, which the canvas painter wraps. Drawing calls begin
 * the QPainter when needed, while filling and reading calls end it first, so the two kinds may
 * alternate freely. After a fill or a read, call inq_painter() again before drawing, because a
 * painter pointer kept from earlier does not restart the QPainter itself. A null m_impl marks an
 * invalid bitmap, and the methods that touch pixels test it first.
 */
#include "platform/panelkit/OffScreenBitmap_qt.h"

#include <QImage>
#include <QPainter>
#include <cstring>

#include "platform/panelkit/GraphicCanvasPainter_qt.h"
#include "platform/panelkit/GraphicCanvas_qt.h"
#include "platform/rasterkit/KRVPixmap.h"

struct OffScreenBitmap::Impl {
    // Members are destroyed in reverse order, so the wrapper goes before the QPainter and the
    // QPainter before the image it draws on. Keep this order.
    QImage image;
    QPainter qp;
    std::unique_ptr<GraphicCanvasPainter> painter;

    // The QPainter is begun lazily and ended before the pixels are read.
    void begin() {
        if (!qp.isActive()) {
            qp.begin(&image);
        }
    }
    void end() {
        if (qp.isActive()) {
            qp.end();
        }
    }
};

OffScreenBitmap::OffScreenBitmap(int width, int height, double scale, double x0, double y0)
    : m_width(width), m_height(height), m_scale(scale), m_x0(x0), m_y0(y0) {
    // The negated test also turns away a NaN scale.
    if (width < 1 || height < 1 || !(scale > 0)) {
        return;
    }
    auto impl = std::make_unique<Impl>();
    impl->image = QImage(width, height, QImage::Format_RGBA8888_Premultiplied);
    if (impl->image.isNull()) {
        return;
    }
    impl->image.fill(Qt::transparent);
    // The wrapper keeps working after the move below, since the Impl holding the QPainter stays at
    // the same heap address.
    impl->painter = std::make_unique<GraphicCanvasPainter>(&impl->qp, height);
    impl->painter->set_view(Vector2(x0, y0), scale,
                            KRVRectangle(Vector2(0, 0), Vector2(width, height)));
    // Stored only once everything is built, so a failed allocation of the image leaves the bitmap
    // invalid rather than half made.
    m_impl = std::move(impl);
}

OffScreenBitmap::~OffScreenBitmap() {
    if (m_impl) {
        m_impl->end();
    }
}

bool OffScreenBitmap::inq_is_valid() const {
    return m_impl != nullptr;
}

KRVRectangle OffScreenBitmap::inq_area() const {
    // A 200 x 100 bitmap at scale 2 covers 100 x 50 units from (x0, y0).
    return KRVRectangle(Vector2(m_x0, m_y0), m_width / m_scale, m_height / m_scale);
}

GraphicCanvasPainter_PBC* OffScreenBitmap::inq_painter() {
    if (!m_impl) {
        return nullptr;
    }
    m_impl->begin();
    return m_impl->painter.get();
}

void OffScreenBitmap::clear(const KRVColour& colour) {
    if (!m_impl) {
        return;
    }
    m_impl->end();
    // The colour is given with straight alpha and QImage premultiplies it on filling: pure red at
    // alpha 0.5 is stored as about 128, 0, 0, 128.
    m_impl->image.fill(QColor::fromRgbF(
        static_cast<float>(colour.inq_red()), static_cast<float>(colour.inq_green()),
        static_cast<float>(colour.inq_blue()), static_cast<float>(colour.inq_alpha())));
}

void OffScreenBitmap::draw_canvas(GraphicCanvas_PBC* canvas, const KRVRectangle& area) {
    if (!m_impl || !canvas) {
        return;
    }
    m_impl->begin();
    // The target is the full pixel rectangle; the bitmap's own origin and scale are not passed on.
    GraphicCanvas::render(canvas, &m_impl->qp, area, QRectF(0, 0, m_width, m_height));
}

std::vector<std::uint8_t> OffScreenBitmap::extract_rgba() {
    std::vector<std::uint8_t> pixels;
    if (!m_impl) {
        return pixels;
    }
    m_impl->end();
    // Widened before multiplying, so the byte counts are not worked out in int. Copying row by row
    // packs the rows tightly whatever line length the QImage uses.
    const std::size_t row = static_cast<std::size_t>(m_width) * 4;
    pixels.resize(row * m_height);
    for (int y = 0; y < m_height; ++y) {
        std::memcpy(pixels.data() + row * y, m_impl->image.constScanLine(y), row);
    }
    return pixels;
}

KRVPixmap* OffScreenBitmap::extract_pixmap(int pixel_type) {
    int spp = 0;
    int bps = 0;
    // Only the yes or no answer matters here; the sample counts are not used further.
    if (!m_impl || !KRVPixmap::sample_type_of(pixel_type, spp, bps)) {
        return nullptr;
    }
    m_impl->end();
    // The image is premultiplied red, green, blue, alpha bytes: type 0 as it is.
    auto rgba = std::make_unique<KRVPixmap>(m_width, m_height, kPixTypeRGBA8);
    if (!rgba->inq_is_valid()) {
        return nullptr;
    }
    const std::size_t row = static_cast<std::size_t>(m_width) * 4;
    for (int y = 0; y < m_height; ++y) {
        std::memcpy(rgba->inq_row(y), m_impl->image.constScanLine(y), row);
    }
    if (pixel_type == kPixTypeRGBA8) {
        return rgba.release();
    }
    auto converted = std::make_unique<KRVPixmap>(m_width, m_height, pixel_type);
    if (!converted->inq_is_valid()) {
        return nullptr;
    }
    // Other types go through the 8-bit pixmap, which is freed on return; the caller gets only the
    // converted one.
    converted->copy(*rgba, 0, 0);
    return converted.release();
}

KRVColour OffScreenBitmap::inq_pixel(int x, int y) {
    if (!m_impl || x < 0 || y < 0 || x >= m_width || y >= m_height) {
        return KRVColour(0, 0, 0, 0);
    }
    m_impl->end();
    QColor c = m_impl->image.pixelColor(x, y);
    // pixelColor undoes the premultiplication, so this colour has straight alpha, unlike the bytes
    // from extract_rgba.
    return KRVColour(c.redF(), c.greenF(), c.blueF(), c.alphaF());
}
