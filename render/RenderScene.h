#pragma once
// RenderScene: renders frames of a loaded scene into new pixmaps, ready to
// be written to image files.
//
// Each frame evaluates the scene's compositing graph for image data with a
// request made from the renderer's settings, lays the result over the
// background colour (under anything transparent or missing) and sets the
// pixmap's origin and resolution. Two kinds of view:
//
// - fixed: frames of a given width and height; the view is the scene
//   camera's (set_camera_view) or a transform the caller gives;
// - dynamic: the caller gives a resolution and every frame takes its view
//   and size from the camera node feeding the graph's output, so that the
//   frame covers exactly what that camera sees.
//
// Camera coordinates: the scene camera's rectangle is centred on the origin,
// KRVCamera::inq_nominal_camera_width() (720) across, 60 units to the inch.
//
// The scene is not owned and must outlive the renderer. One thread at a
// time.

#include <atomic>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "platform/krvlib/KRVColour.h"
#include "platform/krvlib/KRVError.h"
#include "platform/krvlib/KRVObject.h"
#include "platform/krvlib/KRVPersistence.h"
#include "platform/krvlib/KRVRectangle.h"
#include "platform/krvlib/KRVString.h"
#include "platform/krvlib/Matrix44.h"
#include "platform/krvlib/Vector2.h"
#include "render/ReadAheadThreads.h"

class AbortPanel;
class BitmapProvider;
class FrameBufferPool;
class CNode;
class KRVPixmap;
class KRVScene;

class RenderScene : public KRVObject {
  public:
    // A fixed view of width x height pixels. render_quality 0 is the best;
    // bits_per_sample 16 gives 16-bit frames, anything else 8.
    RenderScene(KRVScene* scene, int width, int height, double pixel_aspect_ratio,
                int render_quality, int restricted, int bits_per_sample, int pigmora_quality);
    // A dynamic view at dots_per_inch; every render_frame sets the size.
    RenderScene(KRVScene* scene, double dots_per_inch, double pixel_aspect_ratio,
                int render_quality, int restricted, int bits_per_sample, int pigmora_quality);
    RenderScene(const RenderScene&) = default;
    RenderScene& operator=(const RenderScene&) = default;
    // Reads the scene link, width, height and pixel aspect ratio; the rest
    // takes the fixed view's defaults (colour, no alpha, not restricted,
    // best quality, 8 bits, black background).
    explicit RenderScene(KRVIStream& is);
    ~RenderScene() override;

    KRV_DECLARE_PERSISTENT(RenderScene)
    void storer(KRVOStream& os) override;

    void set_is_colour(bool on) { m_is_colour = on; }
    // With true every frame has an alpha channel.
    void set_is_rgba(bool on) { m_is_rgba = on; }
    // A background whose alpha is below 511/512 gives frames with alpha.
    void set_background_colour(const KRVColour& colour) { m_background = colour; }
    const KRVColour& inq_background_colour() const { return m_background; }
    // With a pool, the pixels of every frame that is not the graph's own
    // image come from it (and go back to it when the frame is destroyed);
    // null (the default) gives each frame memory of its own.
    void set_frame_pool(std::shared_ptr<FrameBufferPool> pool) { m_frame_pool = std::move(pool); }

    // Fixed view only (a program error in the dynamic view, which then
    // stays as it is). The transform maps camera coordinates, scaled so the
    // camera's width fills the frame, to frame pixels.
    void set_view_transform(const Matrix44& m);
    // The same, and frames are evaluated from node instead of the root.
    void set_view_transform_and_node(const Matrix44& m, CNode* node);
    // The scene camera's view: its centre at the frame's centre, its width
    // across the frame.
    void set_camera_view();

    const Matrix44& inq_camera_to_pixmap_transform() const { return m_transform; }
    int inq_width() const { return m_width; }
    int inq_height() const { return m_height; }
    double inq_pixel_aspect_ratio() const { return m_pixel_aspect_ratio; }
    bool inq_is_dynamic_view() const { return m_dynamic_view; }

    // Whether two frames of the scene look the same (true without a sheet).
    bool inq_is_frame_the_same(int a, int b) const;

    // A new frame (the caller owns it). Null when the graph has no root, the
    // panel (which may be null) reports a user abort, or memory for the
    // frame's pixels cannot be had (inq_render_error then says so). An empty
    // result is not an error: the frame is then all background.
    KRVPixmap* render_frame(int frame, AbortPanel* panel);
    // Why the last render_frame gave no frame when that was a failure (no
    // memory for the pixels); empty after a frame, no root or an abort.
    const KRVString& inq_render_error() const { return m_render_error; }
    // What the evaluation of the last render_frame reported, in order, each
    // distinct description once: images that could not be read
    // (KRVMissingImageError), a graph that could not be evaluated. The frame
    // was rendered without what they name.
    const std::vector<std::shared_ptr<KRVError>>& inq_frame_errors() const {
        return m_frame_errors;
    }

    // Reads ahead, several at once on the pixel kernels' threads, the
    // full-size pixels of the file images that frame draws through the
    // graph's raster image nodes, so that frames then rendered side by side
    // do not each wait while the first to need an image reads it alone.
    // Only images no larger than the frame are read (a larger one may be
    // drawn from a part or a smaller level), and no more than the image
    // store keeps. Nothing is reported: an image that cannot be read fails
    // when the frame draws it, as without reading ahead. Answers how many
    // of the frame's images are held once it returns.
    int preload_images(int frame);
    // Starts reading the images of a frame to come, as preload_images would
    // read them, on threads of the renderer's own, and returns at once: the
    // frames rendered meanwhile keep the cores busy while the files are
    // decoded (an image library's reader decodes a file at its own pace).
    // Call it on the thread that renders, between frames. At most
    // k_reads_ahead_at_once images are read at once, the rest in the order
    // asked; reads not started when the renderer and its copies are
    // destroyed are dropped, those under way are waited for. The images
    // read count against the image store's memory like any other.
    void read_ahead(int frame);
    static constexpr int k_reads_ahead_at_once = 2;
    // Returns once every read asked of read_ahead so far is over.
    void wait_for_reads_ahead();

  private:
    // The images a frame draws, each file once, at the render's depth.
    struct FrameImages {
        std::vector<int> ids;
        int bits = 8;
        BitmapProvider* provider = nullptr;
        std::int64_t frame_pixels = 0;
    };
    FrameImages frame_images(int frame) const;
    // Reads the full-size pixels of image id of images when they are no
    // larger than the frame and, unless already held, fit within room
    // beside the bytes claimed by other reads; true when they are held.
    // With give_back_claim the bytes are claimed only while the read is
    // under way.
    static bool read_image(const FrameImages& images, int id, std::int64_t room,
                           std::atomic<std::int64_t>& claimed, bool give_back_claim);
    // The threads reading ahead, and the bytes their reads under way claim.
    struct ReadAhead {
        explicit ReadAhead(int threads) : threads(threads) {}
        std::atomic<std::int64_t> claimed{0};
        ReadAheadThreads threads;
    };

    Vector2 set_dynamic_view_transform(int frame);
    Matrix44 inq_world_to_camera_transform(int frame) const;
    KRVRectangle inq_w_camera_rect(const Matrix44& m) const;
    double inq_camera_aspect_ratio() const;

    bool m_is_colour = true;
    bool m_is_rgba = false;
    KRVScene* m_scene = nullptr;
    bool m_dynamic_view = false;
    int m_width = 0;
    int m_height = 0;
    double m_resolution = 0;
    double m_pixel_aspect_ratio = 1.0;
    int m_render_quality = 0;
    int m_restricted = 0;
    int m_bits_per_sample = 8;
    int m_pigmora_quality = 0;
    CNode* m_start_node = nullptr;
    Matrix44 m_transform;
    KRVColour m_background = KRVColour(0.0);
    KRVString m_render_error;
    // Shared so that copies of the renderer stay copyable.
    std::vector<std::shared_ptr<KRVError>> m_frame_errors;
    std::shared_ptr<FrameBufferPool> m_frame_pool;
    // Shared by copies of the renderer, made on the first read_ahead.
    std::shared_ptr<ReadAhead> m_read_ahead;
};
