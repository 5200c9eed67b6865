#include "render/RenderScene.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <set>
#include <string>

#include "compositor/core/CDataImage.h"
#include "compositor/core/CDataRender.h"
#include "compositor/core/CNode.h"
#include "compositor/core/CNodeChannel.h"
#include "compositor/core/CNodeChannelSet.h"
#include "compositor/core/CNodeConnection.h"
#include "compositor/core/CNodeGraph.h"
#include "compositor/core/GraphExec.h"
#include "compositor/core/GraphExecReporter.h"
#include "compositor/imagenodes/CNodeRasterImage.h"
#include "coversheet/KRVCamera.h"
#include "platform/krvlib/AbortPanel.h"
#include "platform/krvlib/IntBBox.h"
#include "platform/krvlib/KRVError.h"
#include "platform/krvlib/KRVIStream.h"
#include "platform/krvlib/KRVLinkedList.h"
#include "platform/krvlib/KRVOStream.h"
#include "platform/krvlib/KRVReporting.h"
#include "platform/krvlib/Vector3.h"
#include "platform/rasterkit/BitmapProvider.h"
#include "platform/rasterkit/KRVPixmap.h"
#include "platform/rasterkit/MipMap.h"
#include "platform/rasterkit/PixelParallel.h"
#include "render/FrameBufferPool.h"
#include "scene/KRVScene.h"
#include "xsheet/model/DWNode.h"
#include "xsheet/model/XSheet.h"

KRV_DEFINE_PERSISTENT(RenderScene, "KRVObject", 89)

namespace {

constexpr int k_image_data = 100;
// Field units per inch.
constexpr double k_units_per_inch = 60.0;
// The fewest rows of the frame that get their background and image in one
// go: at 2K a band of the frame and of the image stays well inside a core's
// cache.
constexpr int k_band_rows = 16;

Matrix44 scale(double x, double y) {
    Matrix44 m;
    m.set_scale(Vector3(x, y, 1.0));
    return m;
}

Matrix44 translate(double x, double y) {
    Matrix44 m;
    m.set_translation(Vector3(x, y, 0.0));
    return m;
}

// Keeps what one frame's evaluation reports, each description once. Status
// reports (progress) are of no interest here.
class FrameErrorReporter : public GraphExecReporter {
  public:
    explicit FrameErrorReporter(std::vector<std::shared_ptr<KRVError>>* errors)
        : m_errors(errors) {}
    bool signal_exception(KRVError* error) override {
        std::shared_ptr<KRVError> owned(error);
        const std::string text = error->inq_description().str();
        for (const auto& e : *m_errors) {
            if (e->inq_description().str() == text) {
                return true;
            }
        }
        m_errors->push_back(std::move(owned));
        return true;
    }
    void report_status(KRVError* status) override { delete status; }

  private:
    std::vector<std::shared_ptr<KRVError>>* m_errors;
};

KRVString no_memory_for(int width, int height) {
    return KRVString("not enough memory for a frame of " + std::to_string(width) + " x " +
                     std::to_string(height) + " pixels");
}

// r widened about its centre by fx across and fy up.
KRVRectangle widened(const KRVRectangle& r, double fx, double fy) {
    const Vector2 c = r.inq_centre();
    const double w = r.inq_width() * fx, h = r.inq_height() * fy;
    return KRVRectangle(Vector2(c.x - w / 2, c.y - h / 2), Vector2(c.x + w / 2, c.y + h / 2));
}

// The nodes whose outputs reach `from` through input connections, `from`
// included, each once.
std::vector<CNode*> nodes_feeding(CNode* from) {
    std::vector<CNode*> found;
    std::set<CNode*> seen;
    std::vector<CNode*> pending = {from};
    while (!pending.empty()) {
        CNode* node = pending.back();
        pending.pop_back();
        if (node == nullptr || !seen.insert(node).second) {
            continue;
        }
        found.push_back(node);
        CNodeChannelSet* inputs = node->inq_inputs();
        const int channels = inputs != nullptr ? inputs->inq_n_channels() : 0;
        for (int c = 0; c < channels; ++c) {
            CNodeChannel* channel = inputs->inq_channel(c);
            const int n = channel != nullptr ? channel->inq_n_connections() : 0;
            for (int i = 0; i < n; ++i) {
                CNodeConnection* connection = channel->find_connection_at(i);
                CNodeChannel* out =
                    connection != nullptr ? connection->inq_output_channel() : nullptr;
                if (out != nullptr) {
                    pending.push_back(out->inq_node());
                }
            }
        }
    }
    return found;
}

}  // namespace

RenderScene::RenderScene(KRVScene* scene, int width, int height, double pixel_aspect_ratio,
                         int render_quality, int restricted, int bits_per_sample,
                         int pigmora_quality)
    : m_scene(scene),
      m_width(width),
      m_height(height),
      m_pixel_aspect_ratio(pixel_aspect_ratio),
      m_render_quality(render_quality),
      m_restricted(restricted),
      m_bits_per_sample(bits_per_sample),
      m_pigmora_quality(pigmora_quality) {}

RenderScene::RenderScene(KRVScene* scene, double dots_per_inch, double pixel_aspect_ratio,
                         int render_quality, int restricted, int bits_per_sample,
                         int pigmora_quality)
    : m_scene(scene),
      m_dynamic_view(true),
      m_resolution(dots_per_inch),
      m_pixel_aspect_ratio(pixel_aspect_ratio),
      m_render_quality(render_quality),
      m_restricted(restricted),
      m_bits_per_sample(bits_per_sample),
      m_pigmora_quality(pigmora_quality) {}

RenderScene::RenderScene(KRVIStream& is) : KRVObject(is) {
    m_scene = KRVScene::read_from(is);
    is >> m_width >> m_height >> m_pixel_aspect_ratio;
}

RenderScene::~RenderScene() = default;

void RenderScene::storer(KRVOStream& os) {
    KRVObject::storer(os);
    os.insert_with_class_hdr(m_scene);
    os << m_width << m_height << m_pixel_aspect_ratio;
}

void RenderScene::set_view_transform(const Matrix44& m) {
    if (m_dynamic_view) {
        KRV_REPORT_ERROR() << "Program error.\n";
        return;
    }
    const double s = m_width / KRVCamera::inq_nominal_camera_width();
    m_transform = scale(s, s) * m;
}

void RenderScene::set_view_transform_and_node(const Matrix44& m, CNode* node) {
    if (m_dynamic_view) {
        KRV_REPORT_ERROR() << "Program error.\n";
        return;
    }
    set_view_transform(m);
    m_start_node = node;
}

void RenderScene::set_camera_view() {
    if (m_dynamic_view) {
        KRV_REPORT_ERROR() << "Program error.\n";
        return;
    }
    const double s = m_width / KRVCamera::inq_nominal_camera_width();
    m_transform = translate(m_width / 2.0, m_height / 2.0) * scale(s, s * m_pixel_aspect_ratio);
}

bool RenderScene::inq_is_frame_the_same(int a, int b) const {
    XSheet* sheet = m_scene != nullptr ? m_scene->inq_xsheet() : nullptr;
    return sheet == nullptr || sheet->is_frame_the_same(a, b);
}

double RenderScene::inq_camera_aspect_ratio() const {
    const KRVCamera* camera = m_scene != nullptr ? m_scene->inq_camera() : nullptr;
    const double r = camera != nullptr ? camera->inq_aspect_ratio() : 0.0;
    // A camera without a usable ratio is taken as square rather than
    // dividing by zero.
    return r > 0 && std::isfinite(r) ? r : 1.0;
}

Matrix44 RenderScene::inq_world_to_camera_transform(int frame) const {
    CNodeGraph* graph = m_scene != nullptr ? m_scene->inq_graph() : nullptr;
    CNode* root = graph != nullptr ? graph->inq_root_node() : nullptr;
    CNodeChannelSet* inputs = root != nullptr ? root->inq_inputs() : nullptr;
    if (inputs == nullptr || inputs->inq_n_channels() != 1) {
        return Matrix44();
    }
    CNodeChannel* channel = inputs->inq_channel(0);
    if (channel == nullptr || channel->inq_n_connections() != 1) {
        return Matrix44();
    }
    CNodeConnection* connection = channel->find_connection_at(0);
    CNodeChannel* out = connection != nullptr ? connection->inq_output_channel() : nullptr;
    CNode* source = out != nullptr ? out->inq_node() : nullptr;
    if (source == nullptr || std::string(source->class_name()) != "CNodeCamera") {
        return Matrix44();
    }
    auto* camera = dynamic_cast<DWNode*>(source);
    return camera != nullptr ? camera->inq_node_transform(frame) : Matrix44();
}

KRVRectangle RenderScene::inq_w_camera_rect(const Matrix44& m) const {
    const double w = KRVCamera::inq_nominal_camera_width();
    const double h = w / inq_camera_aspect_ratio();
    const Vector2 left = m * Vector2(-w / 2, 0), right = m * Vector2(w / 2, 0);
    const Vector2 bottom = m * Vector2(0, -h / 2), top = m * Vector2(0, h / 2);
    const double ww = std::hypot(right.x - left.x, right.y - left.y);
    const double wh = std::hypot(top.x - bottom.x, top.y - bottom.y);
    return KRVRectangle(Vector2(left.x, bottom.y), Vector2(left.x + ww, bottom.y + wh));
}

Vector2 RenderScene::set_dynamic_view_transform(int frame) {
    KRVRectangle world = inq_w_camera_rect(inq_world_to_camera_transform(frame).inverse());
    const KRVCamera* camera = m_scene->inq_camera();
    KRVRectangle cam =
        camera != nullptr ? camera->inq_camera_rect() : inq_w_camera_rect(Matrix44());
    const double fw = world.inq_width() * m_resolution / k_units_per_inch;
    const double fh = world.inq_height() * m_pixel_aspect_ratio * m_resolution / k_units_per_inch;
    m_width = std::max(1, static_cast<int>(std::floor(fw + 0.99)));
    m_height = std::max(1, static_cast<int>(std::floor(fh + 0.99)));
    if (fw > 1e-6 && fh > 1e-6) {
        world = widened(world, m_width / fw, m_height / fh);
        cam = widened(cam, m_width / fw, m_height / fh);
    }
    const double cw = cam.inq_width(), ch = cam.inq_height();
    m_transform = translate(m_width / 2.0, m_height / 2.0) *
                  scale(cw > 0 ? m_width / cw : 1.0, ch > 0 ? m_height / ch : 1.0);
    return world.inq_bottom_left();
}

RenderScene::FrameImages RenderScene::frame_images(int frame) const {
    FrameImages images;
    CNodeGraph* graph = m_scene != nullptr ? m_scene->inq_graph() : nullptr;
    CNode* root = graph != nullptr ? graph->inq_root_node() : nullptr;
    if (root == nullptr || m_width <= 0 || m_height <= 0) {
        return images;
    }
    images.bits = m_bits_per_sample == 16 ? 16 : 8;
    images.provider = images.bits == 16 ? inq_bitmap_provider_16() : inq_bitmap_provider_8();
    images.frame_pixels = std::int64_t{m_width} * m_height;
    std::set<std::string> paths;
    for (CNode* node : nodes_feeding(m_start_node != nullptr ? m_start_node : root)) {
        const auto* image = dynamic_cast<const CNodeRasterImage*>(node);
        const int id = image != nullptr ? image->inq_mipmap_id(frame, images.bits) : -1;
        // Ids of one path share their pixels.
        if (id >= 0 && paths.insert(images.provider->inq_path(id).str()).second) {
            images.ids.push_back(id);
        }
    }
    return images;
}

bool RenderScene::read_image(const FrameImages& images, int id, std::int64_t room,
                             std::atomic<std::int64_t>& claimed, bool give_back_claim) {
    MipMap* mipmap = nullptr;
    bool read = false;
    std::int64_t claim = 0;
    // No exception may leave a reading thread: without memory the frame
    // reads the image, or fails, as without reading ahead.
    try {
        // A lock that fails gives itself back.
        mipmap = images.provider->lock(id);
        if (mipmap != nullptr && mipmap->inq_is_loaded()) {
            const std::int64_t pixels = std::int64_t{mipmap->inq_width()} * mipmap->inq_height();
            const std::int64_t bytes = pixels * mipmap->inq_samples_per_pixel() * (images.bits / 8);
            // Already held pixels cost nothing; new ones must fit what the
            // store keeps, or reading them would push out others.
            const bool held = mipmap->inq_memory_bytes() > 0;
            if (pixels <= images.frame_pixels && !held) {
                claim = bytes;
            }
            read = pixels <= images.frame_pixels &&
                   (held || claimed.fetch_add(claim) + claim <= room) &&
                   mipmap->load_data_if_needed();
        }
    } catch (const std::bad_alloc&) {
    }
    if (give_back_claim) {
        claimed.fetch_sub(claim);
    }
    if (mipmap != nullptr) {
        images.provider->unlock(id);
    }
    return read;
}

int RenderScene::preload_images(int frame) {
    const FrameImages images = frame_images(frame);
    if (images.ids.empty()) {
        return 0;
    }
    const std::int64_t room =
        images.provider->inq_memory_bound() - images.provider->inq_memory_in_use();
    std::atomic<std::int64_t> claimed{0};
    std::atomic<int> read{0};
    PixelParallel::for_range(static_cast<int>(images.ids.size()), 1, [&](int begin, int end) {
        for (int i = begin; i < end; ++i) {
            if (read_image(images, images.ids[i], room, claimed, false)) {
                ++read;
            }
        }
    });
    return read.load();
}

void RenderScene::read_ahead(int frame) {
    FrameImages images = frame_images(frame);
    if (images.ids.empty()) {
        return;
    }
    if (!m_read_ahead) {
        // Two reads at once keep up with a frame's new image or two while
        // the frame renders on every core; more at once only take cores
        // from the frame (four renders the PNG example scene no sooner).
        m_read_ahead = std::make_shared<ReadAhead>(
            std::clamp(PixelParallel::inq_hardware_threads(), 1, k_reads_ahead_at_once));
    }
    auto shared = std::make_shared<const FrameImages>(std::move(images));
    for (int id : shared->ids) {
        m_read_ahead->threads.add([ahead = m_read_ahead.get(), shared, id] {
            // The store's room is taken as it is when the read starts; the
            // reads under way have claimed theirs until their pixels count
            // as the store's.
            const std::int64_t room =
                shared->provider->inq_memory_bound() - shared->provider->inq_memory_in_use();
            read_image(*shared, id, room, ahead->claimed, true);
        });
    }
}

void RenderScene::wait_for_reads_ahead() {
    if (m_read_ahead) {
        m_read_ahead->threads.wait_until_idle();
    }
}

KRVPixmap* RenderScene::render_frame(int frame, AbortPanel* panel) {
    m_render_error = KRVString();
    m_frame_errors.clear();
    CNodeGraph* graph = m_scene != nullptr ? m_scene->inq_graph() : nullptr;
    CNode* root = graph != nullptr ? graph->inq_root_node() : nullptr;
    if (root == nullptr) {
        return nullptr;
    }
    Vector2 origin;
    if (m_dynamic_view) {
        origin = set_dynamic_view_transform(frame);
    }
    const IntBBox box(IntVector2(0, 0), IntVector2(m_width, m_height));
    const bool deep = m_bits_per_sample == 16;

    auto exec =
        std::make_unique<GraphExec>(k_image_data, m_start_node != nullptr ? m_start_node : root, 0);
    exec->set_is_restricted(m_restricted != 0);
    FrameErrorReporter reporter(&m_frame_errors);
    exec->register_reporter(&reporter);
    auto* data = dynamic_cast<CDataImage*>(exec->inq_root_data());
    if (data == nullptr) {
        return nullptr;
    }
    data->set_request_data(frame, m_is_colour, deep, m_render_quality, m_transform, box);
    data->set_pigmora_quality(m_pigmora_quality);
    exec->setup_data();
    exec->generate_data(panel);
    exec->unregister_reporter(&reporter);
    if (panel != nullptr && panel->inq_user_abort()) {
        return nullptr;
    }

    const IntBBox result_box = data->inq_image_ibbox_v();
    const bool alpha = m_is_rgba || m_background.inq_alpha() < 511.0 / 512.0;
    const PixType type =
        alpha ? (deep ? kPixTypeRGBA16 : kPixTypeRGBA8) : (deep ? kPixTypeRGB16 : kPixTypeRGB8);
    // The frame's memory is left unset: every byte of it is written below,
    // band by band, the background and the graph's image going onto each
    // band while it is in the cache: one pass through memory instead of
    // three (clearing, background, image), which counts when frames render
    // side by side and share the memory's bandwidth.
    const std::size_t row_bytes =
        static_cast<std::size_t>(m_width) * (alpha ? 4 : 3) * (deep ? 2 : 1);
    const auto unset_frame = [&]() -> std::unique_ptr<KRVPixmap> {
        if (m_frame_pool) {
            return m_frame_pool->make_pixmap(m_width, m_height, type);
        }
        auto* cells =
            new (std::nothrow) unsigned char[row_bytes * static_cast<std::size_t>(m_height)];
        if (cells == nullptr) {
            return nullptr;
        }
        auto pixmap = std::make_unique<KRVPixmap>(m_width, m_height, type, cells, true);
        if (!pixmap->inq_is_valid()) {
            return nullptr;
        }
        return pixmap;
    };
    // Pixmaps count rows from the top; the box is y upwards.
    const int x = result_box.x1(), y = m_height - result_box.y2();
    // One row of background, copied to every row the frame needs it in.
    std::unique_ptr<unsigned char[]> background_row(new (std::nothrow) unsigned char[row_bytes]);
    if (background_row) {
        KRVPixmap(m_width, 1, type, background_row.get(), false).set_colour(m_background);
    }
    // Lays frame rows [top, bottom): background, then image (when there is
    // one) with its first row at frame row image_top. A few rows at a time,
    // so that the image goes over the background while it is in the
    // nearest cache.
    const auto lay = [&](KRVPixmap* frame, int top, int bottom, const KRVPixmap* image,
                         int image_top) {
        constexpr int k_rows_at_once = 4;
        for (int first = top; first < bottom; first += k_rows_at_once) {
            const int last = std::min(bottom, first + k_rows_at_once);
            KRVPixmap band(m_width, last - first, type, frame->inq_row(first), false,
                           frame->inq_bytes_per_row());
            if (background_row) {
                for (int row = 0; row < last - first; ++row) {
                    std::memcpy(band.inq_row(row), background_row.get(), row_bytes);
                }
            } else {
                band.set_colour(m_background);
            }
            if (image != nullptr) {
                band.composite(*image, x, image_top - first);
            }
        }
    };
    const auto needs_laying = [&](const KRVPixmap& image) {
        return image.inq_alpha() || image.inq_width() < m_width || image.inq_height() < m_height;
    };
    std::unique_ptr<KRVPixmap> frame_pixmap;
    const KRVPixmap* layout = data->inq_pixmap_layout();
    if (layout != nullptr && layout->inq_is_valid() && !result_box.is_empty() &&
        needs_laying(*layout)) {
        // Better still, the graph's image is taken a band at a time as its
        // layers finish over the band, so that it is never written whole
        // nor read back.
        const int image_rows = layout->inq_height();
        frame_pixmap = unset_frame();
        KRVPixmap* frame = frame_pixmap.get();
        const bool taken = frame != nullptr && data->take_bands([&](const KRVPixmap& band,
                                                                    int first_row) {
            const int top = y + first_row;
            lay(frame, std::max(0, top), std::min(m_height, top + band.inq_height()), &band, top);
        });
        if (taken) {
            // Rows above and below the graph's image: background only.
            const int image_top = std::clamp(y, 0, m_height);
            const int image_bottom = std::clamp(y + image_rows, 0, m_height);
            lay(frame, 0, image_top, nullptr, 0);
            lay(frame, image_bottom, m_height, nullptr, 0);
        } else {
            frame_pixmap.reset();
        }
    }
    if (!frame_pixmap) {
        std::unique_ptr<KRVPixmap> result(data->extract_pixmap());
        // The graph's pixmap is invalid only when its memory could not be
        // had; a frame of background in its place would hide the failure.
        if (result && !result->inq_is_valid()) {
            m_render_error = no_memory_for(m_width, m_height);
            return nullptr;
        }
        if (result && !result_box.is_empty()) {
            if (needs_laying(*result)) {
                frame_pixmap = unset_frame();
                if (!frame_pixmap) {
                    m_render_error = no_memory_for(m_width, m_height);
                    return nullptr;
                }
                KRVPixmap* frame = frame_pixmap.get();
                PixelParallel::for_range(m_height, k_band_rows, [&](int begin, int end) {
                    lay(frame, begin, end, result.get(), y);
                });
            } else {
                frame_pixmap = std::move(result);
            }
        } else {
            frame_pixmap = unset_frame();
            if (!frame_pixmap) {
                m_render_error = no_memory_for(m_width, m_height);
                return nullptr;
            }
            frame_pixmap->set_colour(m_background);
        }
    }

    if (m_dynamic_view) {
        frame_pixmap->set_origin(origin);
        frame_pixmap->set_dpi(m_resolution, m_pixel_aspect_ratio);
    } else {
        const KRVCamera* camera = m_scene->inq_camera();
        const KRVRectangle cam =
            camera != nullptr ? camera->inq_camera_rect() : inq_w_camera_rect(Matrix44());
        frame_pixmap->set_origin(cam.inq_bottom_left());
        if (cam.inq_width() > 0) {
            frame_pixmap->set_dpi(m_width * k_units_per_inch / cam.inq_width(),
                                  m_pixel_aspect_ratio);
        }
    }
    return frame_pixmap.release();
}
