#pragma once
// SwatchManager: the per-scene holder of the scene's drawing window. The
// window is made with the scene (set_scene, when the scene opens) and tells
// the holder when it is destroyed (the user closed it), so the next use
// (inq_drawing_window, the View command) makes a new one.

class DrawingWindow;
class KRVScene;

class SwatchManager {
  public:
    explicit SwatchManager(KRVScene* scene);
    SwatchManager(const SwatchManager&) = delete;
    SwatchManager& operator=(const SwatchManager&) = delete;
    // Deletes the drawing window when it is open.
    ~SwatchManager();

    // Stores the scene and hands it, at its user-interface scene's current
    // frame (frame 1 without a scene), to the drawing window, made first
    // when there is none: a scene opens with its drawing window.
    void set_scene(KRVScene* scene);
    KRVScene* inq_scene() const { return m_scene; }
    // The drawing window when it is open, else null; never makes one.
    DrawingWindow* inq_window() const { return m_window; }
    // The drawing window, made on first use and given the scene at its
    // current frame (frame 1 without a scene).
    DrawingWindow* inq_drawing_window();
    // Passes a new current frame to the drawing window when it is open.
    void set_current_frame(int frame);
    int inq_current_frame() const { return m_current_frame; }
    // Forgets the window; its destructor calls this.
    void clear_window() { m_window = nullptr; }

  private:
    int scene_frame() const;

    KRVScene* m_scene;
    DrawingWindow* m_window = nullptr;
    int m_current_frame = 0;
};
