#include "platform/panelkit/GraphicCanvasPainter_qt.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QImage>
#include <QPaintEngine>
#include <QPainterPath>
#include <QPolygonF>
#include <QStaticText>
#include <QThread>
#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/panelkit/KRVQtFontEngine_qt.h"

namespace {

// The shaped texts of the GUI thread's painters, by font and text. Windows
// draw the same labels and numbers over and over (an exposure sheet shows
// a thousand cells), and finding the font and shaping a text cost far more
// than drawing its few glyphs. Fonts are not shared between threads, so
// other threads shape every text they draw. Only printable ASCII is kept:
// it lays out as one run whichever way it is drawn.
class ShapedTexts {
  public:
    struct Face {
        QFont font;
        double ascent = 0.0;
        std::unordered_map<std::string, QStaticText> texts;
    };

    // Null off the GUI thread.
    static ShapedTexts* of_this_thread() {
        QCoreApplication* app = QCoreApplication::instance();
        if (app == nullptr || QThread::currentThread() != app->thread()) {
            return nullptr;
        }
        // Never destroyed, and left behind with the application that made
        // it: its fonts must not be freed after their font database.
        static ShapedTexts* texts = nullptr;
        static QCoreApplication* texts_app = nullptr;
        if (texts == nullptr || texts_app != app) {
            static auto* left_behind = new std::vector<ShapedTexts*>();
            if (texts != nullptr) {
                left_behind->push_back(texts);
            }
            texts = new ShapedTexts();
            texts_app = app;
        }
        return texts;
    }

    static bool keeps(const KRVString& text) {
        const char* c = text.c_str();
        for (; *c != '\0'; ++c) {
            if (*c < 0x20 || *c > 0x7e) {
                return false;
            }
        }
        return c != text.c_str();
    }

    Face& face(const KRVFont& font) {
        const std::pair<int, double> key(font.inq_type(), font.inq_size());
        auto it = m_faces.find(key);
        if (it == m_faces.end()) {
            it = m_faces.emplace(key, Face()).first;
            it->second.font = KRVQtFontEngine::qt_font(font);
            it->second.ascent = QFontMetricsF(it->second.font).ascent();
        }
        return it->second;
    }

    const QStaticText& text(Face& face, const KRVString& text) {
        auto it = face.texts.find(text.c_str());
        if (it != face.texts.end()) {
            return it->second;
        }
        // Bounded: a window showing ever new texts does not grow it forever.
        if (face.texts.size() >= kMaxTexts) {
            face.texts.clear();
        }
        QStaticText shaped(QString::fromUtf8(text.c_str()));
        shaped.setTextFormat(Qt::PlainText);
        return face.texts.emplace(text.c_str(), std::move(shaped)).first->second;
    }

  private:
    static constexpr std::size_t kMaxTexts = 4096;
    std::map<std::pair<int, double>, Face> m_faces;
};

}  // namespace

GraphicCanvasPainter::GraphicCanvasPainter(QPainter* painter, double device_height)
    : m_qp(painter), m_device(1, 0, 0, -1, 0, device_height) {
    KRVQtFontEngine::install();
}

GraphicCanvasPainter::~GraphicCanvasPainter() = default;

QPointF GraphicCanvasPainter::to_device(const Vector2& canvas_point) const {
    Vector2 s = canvas2screen(canvas_point);
    return m_device.map(QPointF(s.x, s.y));
}

QColor GraphicCanvasPainter::qt_colour(const State& state) {
    auto unit = [](double v) { return std::isfinite(v) ? std::clamp(v, 0.0, 1.0) : 0.0; };
    return QColor::fromRgbF(static_cast<float>(unit(state.colour.inq_red())),
                            static_cast<float>(unit(state.colour.inq_green())),
                            static_cast<float>(unit(state.colour.inq_blue())),
                            static_cast<float>(unit(state.colour.inq_alpha() * state.opacity)));
}

void GraphicCanvasPainter::apply_clip(const State& state) {
    if (!state.has_clip) {
        return;
    }
    QPointF a = to_device(state.clip.inq_bottom_left());
    QPointF b = to_device(state.clip.inq_top_right());
    m_qp->setClipRect(QRectF(a, b).normalized(), Qt::IntersectClip);
}

void GraphicCanvasPainter::render_path(PaintOp op, const PainterPath& path, const State& state) {
    if (!m_qp || !m_qp->isActive()) {
        return;
    }
    QPainterPath qpath;
    // Straight axis-aligned edges stay crisp without antialiasing; slanted
    // lines and curves are smoothed.
    bool smooth = false;
    QPointF last;
    for (const PainterPath::Element& e : path.inq_elements()) {
        switch (e.type) {
            case PainterPath::MoveTo:
                last = to_device(e.p[0]);
                qpath.moveTo(last);
                break;
            case PainterPath::LineTo: {
                QPointF p = to_device(e.p[0]);
                if (std::fabs(p.x() - last.x()) > 1e-9 && std::fabs(p.y() - last.y()) > 1e-9) {
                    smooth = true;
                }
                qpath.lineTo(p);
                last = p;
                break;
            }
            case PainterPath::CurveTo:
                last = to_device(e.p[2]);
                qpath.cubicTo(to_device(e.p[0]), to_device(e.p[1]), last);
                smooth = true;
                break;
            case PainterPath::Close:
                qpath.closeSubpath();
                break;
        }
    }
    m_qp->save();
    apply_clip(state);
    m_qp->setRenderHint(QPainter::Antialiasing, smooth);
    QColor colour = qt_colour(state);
    if (op == OpStroke || op == OpRectStroke) {
        QPen pen(colour);
        pen.setWidthF(state.line_width <= 0 ? 0.0 : inq_device_line_width());
        pen.setCapStyle(Qt::FlatCap);
        pen.setJoinStyle(Qt::MiterJoin);
        m_qp->setPen(pen);
        m_qp->setBrush(Qt::NoBrush);
        m_qp->drawPath(qpath);
    } else {
        qpath.setFillRule(Qt::WindingFill);
        m_qp->fillPath(qpath, colour);
    }
    m_qp->restore();
}

void GraphicCanvasPainter::render_text(const KRVString& text, const Vector2& at,
                                       const State& state) {
    if (!m_qp || !m_qp->isActive()) {
        return;
    }
    QPointF p = to_device(at);
    m_qp->save();
    apply_clip(state);
    // Text stays upright and at its pixel size on screen; a device transform
    // that scales (a printer page) scales it with everything else.
    double sx = std::hypot(m_device.m11(), m_device.m12());
    double sy = std::hypot(m_device.m21(), m_device.m22());
    m_qp->translate(p);
    m_qp->scale(sx, sy);
    m_qp->setPen(qt_colour(state));
    m_qp->setRenderHint(QPainter::TextAntialiasing, true);
    // Printers and other devices take their text as it comes.
    const bool raster =
        m_qp->paintEngine() != nullptr && m_qp->paintEngine()->type() == QPaintEngine::Raster;
    ShapedTexts* shaped =
        raster && ShapedTexts::keeps(text) ? ShapedTexts::of_this_thread() : nullptr;
    if (shaped != nullptr) {
        ShapedTexts::Face& face = shaped->face(state.font);
        m_qp->setFont(face.font);
        // A shaped text is placed by its top left; its baseline lies the
        // font's ascent below.
        m_qp->drawStaticText(QPointF(0, -face.ascent), shaped->text(face, text));
    } else {
        m_qp->setFont(KRVQtFontEngine::qt_font(state.font));
        m_qp->drawText(QPointF(0, 0), QString::fromUtf8(text.c_str()));
    }
    m_qp->restore();
}

void GraphicCanvasPainter::render_image(const PainterImage& image, const Vector2 corners[4],
                                        const State& state) {
    if (!m_qp || !m_qp->isActive()) {
        return;
    }
    QImage::Format format =
        image.premultiplied ? QImage::Format_RGBA8888_Premultiplied : QImage::Format_RGBA8888;
    if (image.channels == 1) {
        format = QImage::Format_Grayscale8;
    } else if (image.channels == 3) {
        format = QImage::Format_RGB888;
    }
    QImage qimage(image.data, image.width, image.height, image.bytes_per_row, format);
    QPolygonF from(QRectF(0, 0, image.width, image.height));
    from.removeLast();  // QPolygonF of a rectangle repeats its first corner
    QPolygonF to;
    for (int i = 0; i < 4; ++i) {
        to << to_device(corners[i]);
    }
    QTransform t;
    if (!QTransform::quadToQuad(from, to, t)) {
        return;
    }
    m_qp->save();
    apply_clip(state);
    m_qp->setOpacity(std::clamp(state.opacity, 0.0, 1.0));
    m_qp->setTransform(t, true);
    // Enlarged images show their pixels; reduced ones are smoothed.
    double device_area = std::fabs(t.determinant());
    m_qp->setRenderHint(QPainter::SmoothPixmapTransform, device_area < 1.0);
    m_qp->drawImage(QPointF(0, 0), qimage);
    m_qp->restore();
}
