#pragma once
// DWRenderGlyph: shows the background-rendered image of the scene editor's
// frame, under the view glyph. The scene editor hands it the node to render
// and drives it from its update pass and its 0.25 s timer.
//
// Cycle (all on the user-interface thread): a change calls restart (or
// graph_changed, which also asks for a new worker); poll then rebuilds the
// worker when one is pending, sets and schedules the request as soon as the
// worker is idle, and collects the image when the worker has finished. A
// restart aborts a running worker without waiting. With filters on, the
// first request after a restart is a fast one, shown while the full one
// renders. In light-box mode the main image is followed by one request per
// light-box frame, composited in turn.
//
// Destruction aborts the worker and waits until its job has ended (at most
// one node operation of the evaluation).

#include <memory>
#include <vector>

#include "platform/krvlib/IntBBox.h"
#include "platform/krvlib/Matrix44.h"
#include "platform/krvlib/Vector2.h"
#include "platform/panelkit/Glyph.h"

class CNode;
class DWRenderReporter;
class DWRenderWorker;
class DWSceneEditor;
class KRVPixmap;
class KRVScene;
class KRVString;

class DWRenderGlyph : public Glyph {
  public:
    explicit DWRenderGlyph(DWSceneEditor* editor);
    ~DWRenderGlyph() override;

    // When the node or channel differs from the stored ones, stores both and
    // marks a rebuild as pending.
    void set_render_node(CNode* node, int channel);
    CNode* inq_render_node() const { return m_render_node; }
    int inq_channel() const { return m_channel; }
    // The graph changed: a rebuild and a full render are pending, and the
    // render restarts.
    void graph_changed();
    // Image providers are flushed at the next worker rebuild.
    void flush_providers_on_rebuild() { m_flush_providers = true; }
    bool inq_flush_providers() const { return m_flush_providers; }
    // Leaving interactive mode after an interactive request restarts with a
    // full render, keeping the last fast image on screen meanwhile.
    void set_interactive(bool on);
    bool inq_interactive() const { return m_interactive; }
    // Aborts the worker (without waiting), drops the current image (keeping
    // it as the previous one when asked) and asks for a new request.
    virtual void restart(bool keep_previous);
    // Runs the cycle once; true when a new image is ready to be drawn. While
    // interactive and not from the timer it waits up to 10 x 20 ms for the
    // fast image. While not interactive it keeps the window title up to date
    // with the render's progress: "Rendering" in the poll that starts a
    // request, whatever state the worker reaches meanwhile.
    bool poll(bool from_timer);

    // Stops a busy worker and waits until it is idle (at most one node
    // operation of the evaluation); a job stopped so is asked for again at
    // the next poll. Answers whether it had to stop one.
    bool hold();
    // hold() on every render glyph of scene (of every scene for null): the
    // input gate calls it so that the user-interface thread may then change
    // the sheet and the graph the workers read.
    static void hold_renders(const KRVScene* scene = nullptr);

    void do_draw_self(GraphicCanvasPainter_PBC* painter) override;
    void set_bounds() override;
    // -1 everywhere: the image is never picked. Its bounds would answer 0
    // all over it and take every press from the boxes drawn on it.
    double get_selection_distance(const Vector2& p, unsigned type, bool cyclic) override;

    // The image shown (current, else previous), null when none.
    const KRVPixmap* inq_image() const { return m_image ? m_image.get() : m_previous.get(); }
    const KRVPixmap* inq_current_image() const { return m_image.get(); }
    const KRVPixmap* inq_previous_image() const { return m_previous.get(); }
    // The current image's box in window pixels.
    const IntBBox& inq_image_rect() const { return m_rect; }
    DWRenderWorker* inq_worker() const { return m_worker.get(); }
    DWRenderReporter* inq_reporter() const { return m_reporter.get(); }
    bool inq_showing() const { return m_showing; }
    bool inq_full_render_pending() const { return m_full_render_pending; }
    bool inq_request_pending() const { return m_request_pending; }
    bool inq_rebuild_pending() const { return m_rebuild_pending; }
    bool inq_light_box_mode() const { return m_lb_mode; }
    // Light-box frames still to render, in the order they are taken.
    std::vector<int> inq_light_box_frames_left() const;

    // What the glyph was asked, for the scene editor's callers to check.
    int inq_restart_count() const { return m_restarts; }
    bool inq_last_keep_previous() const { return m_last_keep_previous; }
    int inq_graph_changed_count() const { return m_graph_changes; }
    int inq_flush_count() const { return m_flushes; }
    DWSceneEditor* inq_scene_editor() const { return m_editor; }

    // Every request handed to the worker, for tests of the order: frame,
    // interactive, number of disabled nodes.
    struct RequestNote {
        int frame;
        bool interactive;
        int disabled_count;
    };
    const std::vector<RequestNote>& inq_request_log() const { return m_request_log; }

  private:
    bool start_rebuild();
    bool start_request();
    bool collect_result();
    void request(bool interactive, int frame, const std::vector<unsigned>* disabled);
    void take_result();
    void composite_light_box_frame();
    void keep_previous_image();
    void prepare_light_box_frames();
    KRVString window_title() const;

    DWSceneEditor* m_editor;
    CNode* m_render_node = nullptr;
    int m_channel = 0;
    std::unique_ptr<DWRenderReporter> m_reporter;
    std::unique_ptr<DWRenderWorker> m_worker;
    int m_progress_length = 1;
    bool m_progress_down = false;
    int m_progress_tick = 1;

    std::unique_ptr<KRVPixmap> m_image;
    Vector2 m_corners[4];
    IntBBox m_rect;
    Matrix44 m_creation;
    Matrix44 m_next_creation;
    std::unique_ptr<KRVPixmap> m_previous;
    Vector2 m_previous_corners[4];
    Matrix44 m_previous_creation;

    bool m_interactive = false;
    bool m_settled = true;
    bool m_full_render_pending = true;
    bool m_flush_providers = false;
    bool m_request_pending = false;
    bool m_rebuild_pending = false;
    bool m_showing = false;
    bool m_lb_mode = false;
    bool m_rendering_lb_frame = false;
    std::vector<int> m_lb_frames;
    int m_lb_left = 0;

    bool m_last_keep_previous = false;
    int m_restarts = 0;
    int m_graph_changes = 0;
    int m_flushes = 0;
    std::vector<RequestNote> m_request_log;
};
