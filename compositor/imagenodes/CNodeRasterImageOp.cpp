#include "compositor/imagenodes/CNodeRasterImageOp.h"

#include <algorithm>

#include "compositor/core/CDataImage.h"
#include "compositor/imagenodes/CNodeRasterImage.h"
#include "compositor/imagenodes/KRVMissingImageError.h"
#include "platform/krvlib/IntRect.h"
#include "platform/krvlib/KRVFileSystem.h"
#include "platform/rasterkit/BitmapProvider.h"
#include "platform/rasterkit/MipMap.h"

namespace {

BitmapProvider* provider_for(const CDataRender* data) {
    return data->inq_is_16_bps() ? inq_bitmap_provider_16() : inq_bitmap_provider_8();
}

}  // namespace

CNodeRasterImageOp::CNodeRasterImageOp(CNode* node) : CNodeOp(node) {}

CNodeRasterImageOp::~CNodeRasterImageOp() = default;

void CNodeRasterImageOp::copy_node_info(CNode* node) {
    auto* raster = dynamic_cast<CNodeRasterImage*>(node);
    auto* data = dynamic_cast<CDataRender*>(inq_node_data());
    if (raster == nullptr || data == nullptr) {
        m_image_id = -1;
        return;
    }
    m_image_id = raster->inq_mipmap_id(data->inq_frameno(), data->inq_is_16_bps() ? 16 : 8);
}

bool CNodeRasterImageOp::inq_image_bounds(KRVRectangle* bounds, bool* unreadable,
                                          KRVString* reason) const {
    *unreadable = false;
    auto* data = dynamic_cast<CDataRender*>(inq_node_data());
    if (m_image_id < 0 || data == nullptr) {
        return false;
    }
    BitmapProvider* provider = provider_for(data);
    MipMap* mipmap = provider->lock(m_image_id);
    const bool loaded = mipmap != nullptr && mipmap->inq_is_loaded();
    if (loaded) {
        *bounds = mipmap->get_frame();
    } else {
        *unreadable = true;
        // A header that read but pixels that did not: the mipmap knows why.
        *reason = mipmap != nullptr ? mipmap->inq_error_msg() : provider->inq_error_msg(m_image_id);
    }
    provider->unlock(m_image_id);
    return loaded && bounds->inq_width() > 0.0 && bounds->inq_height() > 0.0;
}

void CNodeRasterImageOp::signal_unreadable_image(const KRVString& reason) {
    auto* data = dynamic_cast<CDataRender*>(inq_node_data());
    if (data == nullptr) {
        return;
    }
    const KRVString path = provider_for(data)->inq_path(m_image_id);
    // A file that is not there is told apart from one that is there but
    // cannot be read: the user's remedy differs.
    if (!inq_file_exists(path)) {
        signal_exception(new KRVMissingImageError(path));
        return;
    }
    signal_exception(new KRVMissingImageError(
        path, reason.is_null() ? KRVString("not a readable image") : reason));
}

void CNodeRasterImageOp::init_data(AbortPanel*) {
    auto* data = dynamic_cast<CDataRender*>(inq_node_data());
    if (data == nullptr) {
        return;
    }
    if (m_image_id < 0) {
        data->clear_immediate_data();
        return;
    }
    KRVRectangle bounds;
    bool unreadable = false;
    KRVString reason;
    if (!inq_image_bounds(&bounds, &unreadable, &reason)) {
        if (unreadable) {
            // The frame still renders, without this image; whoever listens
            // to the evaluation decides how to tell the user.
            signal_unreadable_image(reason);
        }
        return;
    }
    if (data->inq_image_ibbox_v().is_empty()) {
        return;
    }
    const Matrix44& m = data->inq_node_to_view_transform();
    m_corners[0] = m * bounds.inq_top_left();
    m_corners[1] = m * bounds.inq_top_right();
    m_corners[2] = m * bounds.inq_bottom_right();
    m_corners[3] = m * bounds.inq_bottom_left();
    Vector2 low = m_corners[0];
    Vector2 high = m_corners[0];
    for (const Vector2& c : m_corners) {
        low = Vector2(std::min(low.x, c.x), std::min(low.y, c.y));
        high = Vector2(std::max(high.x, c.x), std::max(high.y, c.y));
    }
    const KRVRectangle covered(low, high);
    IntBBox box(IntRect::roundout(covered));
    box.set_intersection(data->inq_image_ibbox_v());
    data->set_immediate_data(box, false);
}

void CNodeRasterImageOp::generate_data(AbortPanel*) {
    auto* own = dynamic_cast<CDataImage*>(inq_node_data());
    if (own == nullptr || m_image_id < 0 || own->inq_image_ibbox_v().is_empty()) {
        return;
    }
    BitmapProvider* provider = provider_for(own);
    MipMap* mipmap = provider->lock(m_image_id);
    if (mipmap != nullptr && mipmap->inq_is_loaded()) {
        auto* target = dynamic_cast<CDataImage*>(inq_composite_output(own->inq_type()));
        if (target != nullptr && !target->inq_image_ibbox_v().is_empty()) {
            const IntVector2 origin = target->inq_image_ibbox_v().get_bottom_left();
            const Vector2 lower(origin.x, origin.y);
            Vector2 corners[4];
            for (int i = 0; i < 4; ++i) {
                corners[i] = m_corners[i] - lower;
            }
            // The layer may be drawn after this operation, together with
            // the layers that follow it: a lock of its own keeps the
            // mipmap's pixmaps until then.
            provider->lock(m_image_id);
            target->composite_later(own, mipmap, corners,
                                    own->inq_is_16_bps() ? kPixTypeRGBA16 : kPixTypeRGBA8,
                                    [provider, id = m_image_id] { provider->unlock(id); });
        }
    }
    // The pixels are read only now: a file cut short after its header fails
    // here, not when it was locked.
    KRVString failed;
    if (mipmap != nullptr && !mipmap->inq_is_loaded()) {
        failed = mipmap->inq_error_msg();
    }
    provider->unlock(m_image_id);
    if (mipmap != nullptr && !failed.is_null()) {
        signal_unreadable_image(failed);
    }
}
