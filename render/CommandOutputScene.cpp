#include "render/CommandOutputScene.h"

#include <filesystem>
#include <new>
#include <system_error>
#include <utility>

#include "compositor/core/CNodeGraph.h"
#include "compositor/imagenodes/KRVMissingImageError.h"
#include "coversheet/KRVCamera.h"
#include "platform/krvlib/KRVError.h"
#include "platform/rasterkit/KRVPixmap.h"
#include "platform/splinelib/Fairing.h"
#include "render/RenderScene.h"
#include "scene/KRVScene.h"
#include "xsheet/model/XSheet.h"

namespace {

// A stored scene, rendered by RenderScene.
class StoredScene : public CommandOutputScene {
  public:
    StoredScene(KRVScene* scene, KRVString path) : m_scene(scene), m_path(std::move(path)) {}
    ~StoredScene() override {
        m_renderer.reset();
        delete m_scene;
    }
    int inq_length() const override { return m_scene->inq_scene_length(); }
    double inq_camera_aspect_ratio() const override {
        const KRVCamera* camera = m_scene->inq_camera();
        return camera != nullptr ? camera->inq_aspect_ratio() : 0.0;
    }
    void make_renderer(int width, int height, double pixel_aspect_ratio, int quality,
                       int restricted, int bits_per_sample, int pigmora_quality) override {
        m_renderer =
            std::make_unique<RenderScene>(m_scene, width, height, pixel_aspect_ratio, quality,
                                          restricted, bits_per_sample, pigmora_quality);
    }
    void set_frame_pool(std::shared_ptr<FrameBufferPool> pool) override {
        m_renderer->set_frame_pool(std::move(pool));
    }
    void set_background_colour(const KRVColour& colour) override {
        m_renderer->set_background_colour(colour);
    }
    void set_camera_view() override { m_renderer->set_camera_view(); }
    void preload_images(int frame) override {
        try {
            m_renderer->preload_images(frame);
        } catch (const std::bad_alloc&) {
            // Only a head start: the frames read what is missing.
        }
    }
    void read_ahead(int frame) override {
        try {
            m_renderer->read_ahead(frame);
        } catch (const std::bad_alloc&) {
        } catch (const std::system_error&) {
            // Only a head start, as above.
        }
    }
    KRVPixmap* render_frame(int frame) override {
        m_error = KRVString();
        try {
            return m_renderer->render_frame(frame, nullptr);
        } catch (const std::bad_alloc&) {
            // Memory the nodes' own containers could not get: no exception
            // leaves the renderer, the frame fails with a message instead.
            m_error = KRVString("not enough memory to render the frame");
            return nullptr;
        }
    }
    KRVString inq_render_error() const override {
        return m_error.is_null() ? m_renderer->inq_render_error() : m_error;
    }
    std::vector<Problem> inq_frame_problems() const override {
        std::vector<Problem> problems;
        for (const auto& error : m_renderer->inq_frame_errors()) {
            // An image is one problem whatever the reader said about it.
            const auto* image = dynamic_cast<const KRVMissingImageError*>(error.get());
            const KRVString description = error->inq_description();
            problems.push_back(
                {image != nullptr ? image->inq_image_name() : description, description});
        }
        return problems;
    }
    bool inq_has_output_node() const override {
        const CNodeGraph* graph = m_scene->inq_graph();
        return graph != nullptr && graph->inq_root_node() != nullptr;
    }
    void set_half_frame(bool on) override {
        Fairing::set_half_frame(on);
        // Inbetweens are cached per frame: they must be worked out again at
        // the new time.
        if (XSheet* sheet = m_scene->inq_xsheet()) {
            sheet->clear_all_inbetweens();
        }
    }

    // Read again from its folder: the nodes, the sheet and their caches of
    // the frame being worked out are then the copy's own. The images of the
    // files come from the process-wide providers, which are thread-safe and
    // share the pixels of one file between the copies.
    std::unique_ptr<CommandOutputScene> make_copy() const override {
        return CommandOutputScene::load(m_path);
    }

  private:
    KRVScene* m_scene;
    // Absolute: loading a scene makes its folder the current one.
    KRVString m_path;
    std::unique_ptr<RenderScene> m_renderer;
    KRVString m_error;
};

}  // namespace

CommandOutputScene::~CommandOutputScene() = default;

std::unique_ptr<CommandOutputScene> CommandOutputScene::load(const KRVString& path) {
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(path.str(), ec);
    KRVScene* scene = KRVScene::load_from_file(path, nullptr);
    if (scene == nullptr) {
        return nullptr;
    }
    return std::make_unique<StoredScene>(scene, ec ? path : KRVString(absolute.string()));
}
