#pragma once
// SwatchManager: the per-scene holder of the scene's drawing window. The
// drawing window itself is not built yet: inq_window and
// inq_drawing_window answer null, so every caller's "when the drawing
// window is open" branch is skipped. The calls keep their final form.

class DrawingWindow;
class KRVScene;

class SwatchManager {
  public:
    explicit SwatchManager(KRVScene* scene);
    SwatchManager(const SwatchManager&) = delete;
    SwatchManager& operator=(const SwatchManager&) = delete;
    // Deletes the drawing window when it is open.
    ~SwatchManager();

    // Stores the scene; the drawing window, once it exists, gets the scene
    // and the current frame from here.
    void set_scene(KRVScene* scene);
    KRVScene* inq_scene() const { return m_scene; }
    // The drawing window when it is open, else null.
    DrawingWindow* inq_window() const { return m_window; }
    // The drawing window, made on first use; null while the drawing window
    // is not part of the program.
    DrawingWindow* inq_drawing_window();
    // Passes a new current frame to the drawing window when it is open.
    void set_current_frame(int frame);
    int inq_current_frame() const { return m_current_frame; }

  private:
    KRVScene* m_scene;
    DrawingWindow* m_window = nullptr;
    int m_current_frame = 0;
};
