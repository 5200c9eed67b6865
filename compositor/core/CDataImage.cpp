#include "compositor/core/CDataImage.h"

#include "compositor/core/CDataDescriptor.h"
#include "compositor/core/CNodeOpArray.h"
#include "platform/krvlib/AbortPanel.h"
#include "platform/krvlib/IntArray.h"
#include "platform/krvlib/Matrix33.h"
#include "platform/rasterkit/MipMap.h"
#include "platform/rasterkit/PixmapImage.h"
#include "platform/rasterkit/RenderableImage.h"

namespace {

// Below this share of the drawn image falling on the target, only the part
// on the target is made from the mipmap.
constexpr double sub_rectangle_share = 0.8;

int rounded_length(const Vector2& v) {
    return static_cast<int>(v.length() + 0.5);
}

}  // namespace

CDataImage::CDataImage() = default;

CDataImage::~CDataImage() = default;

const CDataDescriptor* CDataImage::inq_desc_s() {
    // Registered on first use and kept to the end of the process, like every
    // data descriptor.
    static const CDataDescriptor* desc = new CDataDescriptor(
        "CDataImage", "BG/OL", 100, &CDataImage::new_data_s, true, nullptr, true);
    return desc;
}

CData* CDataImage::new_data_s() {
    return new CDataImage();
}

void CDataImage::set_generated_data(KRVPixmap* p) {
    m_composited = false;
    if (m_pixmap.get() != p) {
        m_pixmap.reset(p);
    }
}

KRVPixmap* CDataImage::extract_pixmap() {
    if (!m_pixmap) {
        return nullptr;
    }
    m_pixmap->set_origin(Vector2(0.0, 0.0));
    return m_pixmap.release();
}

KRVPixmap* CDataImage::create_pixmap(PixType type) {
    const IntBBox& box = inq_image_ibbox_v();
    if (!m_pixmap) {
        // A new pixmap starts transparent (every sample 0), so it needs no
        // clearing pass of its own.
        m_pixmap = std::make_unique<KRVPixmap>(box.get_width(), box.get_height(), type);
    }
    m_pixmap->set_origin(Vector2(-box.x1(), -box.y1()));
    return m_pixmap.get();
}

KRVPixmap* CDataImage::create_pixmap(const KRVColour& colour, PixType type) {
    const IntBBox& box = inq_image_ibbox_v();
    m_pixmap = std::make_unique<KRVPixmap>(box.get_width(), box.get_height(), type);
    m_pixmap->set_colour(colour);
    m_pixmap->set_origin(Vector2(-box.x1(), -box.y1()));
    return m_pixmap.get();
}

void CDataImage::set_generated_data(MipMap* m, const Vector2 corners[4], AbortPanel*) {
    m_composited = false;
    m_pixmap.reset();
    const IntBBox& box = inq_image_ibbox_v();
    if (m == nullptr || box.is_empty() || box.get_width() == 0 || box.get_height() == 0) {
        return;
    }
    const Vector2 corner(box.x1(), box.y1());
    Vector2 placed[4];
    for (int i = 0; i < 4; ++i) {
        placed[i] = corners[i] - corner;
    }
    m_pixmap =
        std::make_unique<KRVPixmap>(box.get_width(), box.get_height(), 4, inq_bits_per_sample());
    composite_generated_data(m, placed, m_pixmap.get());
}

void CDataImage::composite_generated_data(MipMap* m, const Vector2 corners[4], KRVPixmap* target) {
    if (m == nullptr || target == nullptr) {
        return;
    }
    const int w = rounded_length(corners[1] - corners[0]);
    const int h = rounded_length(corners[2] - corners[1]);
    Vector2 placed[4] = {corners[0], corners[1], corners[2], corners[3]};
    std::unique_ptr<KRVPixmap> part;
    if (m->does_support_subrectangle_creation() && w > 0 && h > 0) {
        const KRVRectangle frame = target->get_frame();
        const double share = frame.inq_width() * frame.inq_height() / (static_cast<double>(w) * h);
        bool ok = false;
        const Matrix33 to_unit = points_to_unit_square(corners[3], corners[2], corners[0], &ok);
        if (share < sub_rectangle_share && ok) {
            const Vector2 origin = target->inq_origin();
            const Vector2 frame_corners[4] = {
                frame.inq_top_left() - origin, frame.inq_top_right() - origin,
                frame.inq_bottom_right() - origin, frame.inq_bottom_left() - origin};
            Vector2 points[4];
            for (int i = 0; i < 4; ++i) {
                points[i] = to_unit * frame_corners[i];
            }
            part.reset(m->create_pixmap(points, w, h));
            if (part) {
                const Matrix33 from_unit =
                    unit_square_to_points(corners[3], corners[2], corners[0]);
                for (int i = 0; i < 4; ++i) {
                    placed[i] = from_unit * points[i];
                }
            }
        }
    }
    KRVPixmap* source = part ? part.get() : m->inq_pixmap(w, h);
    if (source == nullptr) {
        return;
    }
    source->load_data_if_needed();
    PixmapImage image(source);
    PixmapImage into(target);
    into.setHighQuality(inq_high_quality());
    image.compositeAffine(placed[3].x, placed[3].y, placed[0].x, placed[0].y, placed[1].x,
                          placed[1].y, into, 0);
    part.reset();
    set_did_composite();
}

void CDataImage::composite_generated_data(RenderableImage* image, const Vector2 corners[4],
                                          KRVPixmap* target) {
    if (image != nullptr && target != nullptr) {
        PixmapImage into(target);
        into.setHighQuality(inq_high_quality());
        image->compositeAffine(corners[3].x, corners[3].y, corners[0].x, corners[0].y, corners[1].x,
                               corners[1].y, into, 0);
    }
    set_did_composite();
}

void CDataImage::composite_generated_data(KRVPixmap* source, KRVPixmap* target) {
    if (source != nullptr && target != nullptr) {
        PixmapImage image(source);
        PixmapImage into(target);
        into.setHighQuality(inq_high_quality());
        image.compositeAt(0.0, 0.0, into);
    }
    set_did_composite();
}

void CDataImage::clear_generated_data() {
    if (m_composited) {
        return;
    }
    m_pixmap.reset();
}

void CDataImage::reset_data() {
    clear_immediate_data();
    m_composited = false;
    m_pixmap.reset();
}

void CDataImage::copy_generated_data_to(CData* d, AbortPanel*) {
    auto* image = dynamic_cast<CDataImage*>(d);
    if (image == nullptr || image == this) {
        return;
    }
    if (!m_composited || m_pixmap) {
        image->set_generated_data(extract_pixmap());
    } else {
        image->set_did_composite();
    }
}

void CDataImage::union_generated_data_from(CNodeOpArray* inputs, AbortPanel* panel) {
    if (inq_image_ibbox_v().is_empty()) {
        return;
    }
    union_generated_data_from(inputs, panel, sort_input_order(inputs));
}

void CDataImage::union_generated_data_from(CNodeOpArray* inputs, AbortPanel* panel,
                                           IntArray* order) {
    std::unique_ptr<IntArray> owned(order);
    if (m_pixmap) {
        m_composited = true;
        return;
    }
    if (inputs == nullptr || order == nullptr || inq_image_ibbox_v().is_empty()) {
        return;
    }
    // Inputs that drew straight into a consumer further down leave nothing
    // to combine here; only the mark goes on.
    for (int i = 0; i < inputs->inq_n_nodes(); ++i) {
        auto* input = dynamic_cast<CDataImage*>(inputs->inq_data(i));
        if (input != nullptr && input->m_composited) {
            m_composited = true;
            return;
        }
    }
    for (int i = 0; i < order->count(); ++i) {
        if (panel != nullptr && panel->inq_user_abort()) {
            return;
        }
        union_generated_data_from(inputs->inq_data(order->inq(i)), panel);
    }
}

void CDataImage::union_generated_data_from(CData* d, AbortPanel*) {
    auto* input = dynamic_cast<CDataImage*>(d);
    if (input == nullptr || input == this) {
        return;
    }
    // Whatever is not taken over below is deleted with this holder.
    std::unique_ptr<KRVPixmap> pixmap(input->extract_pixmap());
    if (input->m_composited) {
        if (!m_pixmap) {
            m_composited = true;
        }
        return;
    }
    const IntBBox& in_box = input->inq_image_ibbox_v();
    if (!pixmap || in_box.is_empty()) {
        return;
    }
    const IntBBox& box = inq_image_ibbox_v();
    const IntVector2 offset(in_box.get_top_left().x - box.get_top_left().x,
                            box.get_top_left().y - in_box.get_top_left().y);
    if (m_pixmap) {
        m_pixmap->composite(*pixmap, offset);
    } else if (in_box == box) {
        m_pixmap = std::move(pixmap);
    } else {
        m_pixmap = std::make_unique<KRVPixmap>(box.get_width(), box.get_height(), 4,
                                               inq_bits_per_sample());
        m_pixmap->copy(*pixmap, offset);
    }
}
