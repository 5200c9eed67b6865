#pragma once
// CommandOutputScene: a loaded scene as the command-line renderer sees it:
// its length, its camera's aspect ratio and a renderer for its frames.
//
// CommandOutput reaches the scene only through this interface, so the
// option handling, the frame loop and the file writing can be driven by
// tests with a scene made in memory. The program's own scenes come from
// load(), which reads a scene folder and renders with RenderScene.

#include <memory>
#include <vector>

#include "platform/krvlib/KRVColour.h"
#include "platform/krvlib/KRVString.h"

class FrameBufferPool;
class KRVPixmap;

class CommandOutputScene {
  public:
    // Reads a scene folder; null when it cannot be loaded.
    using Loader = std::unique_ptr<CommandOutputScene> (*)(const KRVString& path);

    virtual ~CommandOutputScene();

    // The number of frames (the last frame's number).
    virtual int inq_length() const = 0;
    // Width over height of the scene camera.
    virtual double inq_camera_aspect_ratio() const = 0;

    // Makes the renderer of the frames; called once, before any of the
    // calls below. bits_per_sample 16 asks for 16-bit frames, anything else
    // for 8. quality 0 is the best (anti-aliased).
    virtual void make_renderer(int width, int height, double pixel_aspect_ratio, int quality,
                               int restricted, int bits_per_sample, int pigmora_quality) = 0;
    // Where the frames' pixels come from: with a pool, render_frame takes
    // them from it where it can, so that the pixels of a frame destroyed
    // serve the next one (after make_renderer). Ignored by default.
    virtual void set_frame_pool(std::shared_ptr<FrameBufferPool> pool) { (void)pool; }
    // The colour under anything transparent or missing in a frame.
    virtual void set_background_colour(const KRVColour& colour) = 0;
    // Looks through the scene camera, whose width fills the frame.
    virtual void set_camera_view() = 0;
    // A new frame (the caller owns it); null when there is nothing to render
    // or when the frame failed (inq_render_error then says why).
    virtual KRVPixmap* render_frame(int frame) = 0;
    // Why the last render_frame gave no frame when that was a failure (no
    // memory for its pixels); empty otherwise.
    virtual KRVString inq_render_error() const { return KRVString(); }

    // Something the last render_frame left out of its frame, such as an
    // image file that is missing or cannot be read: what it concerns (the
    // file, for images) and the message for the user.
    struct Problem {
        KRVString subject;
        KRVString message;
    };
    // The problems of the last render_frame, each once; none by default.
    virtual std::vector<Problem> inq_frame_problems() const { return {}; }
    // Whether the scene has an output node (a root of its graph): without
    // one no frame can be rendered. True by default.
    virtual bool inq_has_output_node() const { return true; }
    // With true, every animated value is taken half a frame later (for the
    // second field of an interlaced frame); false goes back.
    virtual void set_half_frame(bool on) = 0;

    // Reads ahead, on several threads, the images that frame draws, so that
    // copies rendering frames side by side find them read (after
    // make_renderer). Nothing by default; a failure shows when the frame
    // draws the image.
    virtual void preload_images(int frame) { (void)frame; }
    // Starts reading the images a frame to come draws, on threads of the
    // scene's own, and returns at once, so that they are decoded while the
    // frames before it render (after make_renderer; between frames, on the
    // thread that renders them). Nothing by default; a failure shows when
    // the frame draws the image.
    virtual void read_ahead(int frame) { (void)frame; }

    // Another copy of the scene, as first loaded (make_renderer not yet
    // called), sharing nothing that rendering a frame changes: its frames
    // may render on one thread while this one's render on another. Made on
    // the thread that renders this scene's frames, never while a frame of
    // this or another copy is rendering. Null (the default) when the scene
    // cannot be copied: its frames then render one at a time.
    virtual std::unique_ptr<CommandOutputScene> make_copy() const { return nullptr; }

    // The loader of stored scenes: a scene folder read through the scene
    // store, rendered by RenderScene. Null (after a message from the store)
    // when the folder holds no readable scene.
    static std::unique_ptr<CommandOutputScene> load(const KRVString& path);
};
