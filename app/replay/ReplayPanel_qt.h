#pragma once
// ReplayPanel: the on-screen replay panel: an MDI child "Replay Panel"
// (ReplayPanelFrame) holding the form (ReplayPanelFormView) with the range,
// size and set-up controls, "Generate Replay" and "Stop Replay", a progress
// bar and counter, and the thumbnail that shows the panel's canvas.
//
// "Generate Replay" renders the range into a new frame folder
// "replay-HHMMSS-XXXXXX.seq" under the scratch folder (0001.tiff, 0004.tiff,
// ... by trimmed frame) and starts the replay program on it with an
// argument list, never a shell:
//   <ReplayProgram> <folder> /r <AVIRate> /q <AVICompression> /c <AVICodec> /dtiff
// The program is the setting "ReplayProgram", by default rolvex in the
// program folder; what it prints goes to its log in the scratch folder
// (KRVApp_PBC::start_process), not to this program's terminal. Only the
// last replay's frames are kept: a new frame folder replaces the one before
// (removed once the new one is made), and the last one is removed when the
// program ends (discard_replay_frames) or the panel goes. "Stop Replay", or
// closing the frame, ends the generation
// after the frame being written; the program still starts on the frames
// written. A folder that cannot be made is reported once and nothing is
// rendered; a program that cannot be started is reported with the alert
// "External application can not be executed" titled "Rolvex". Without mpv,
// which rolvex plays the frames with, an alert says so and how to install
// it, and nothing is rendered.

#include <QPointer>
#include <memory>
#include <vector>

#include "app/replay/ReplayPanelFrame_qt.h"
#include "app/replay/ReplayPanel_PBC.h"

class GraphicCanvas;
class ReplayPanelFormView;

class ReplayPanel : public ReplayPanel_PBC {
  public:
    // Builds the frame (hidden until open_panel) and the canvas.
    ReplayPanel();
    ~ReplayPanel() override;

    GraphicCanvas_PBC* get_canvas() override;
    void frame_generated(KRVPixmap* image) override;
    // The portable part, then brings the frame to the front and fills the
    // form.
    void open_panel() override;
    // Hides the frame only.
    void close_panel() override;
    void generate() override;
    // The close box: stops a generation and hides the panel.
    void close_requested() override;
    // Removes the last generation's frame folder and what is in it.
    void discard_replay_frames() override;

    // Makes a new frame folder under parent; false, with the reason in
    // error, when it cannot be made.
    static bool make_frame_folder(const KRVString& parent, KRVString& folder, KRVString& error);
    // The argument list given to the replay program for folder, from the
    // settings (a rate or compression that is not a whole number gives the
    // default).
    static std::vector<KRVString> replay_arguments(const KRVString& folder);
    // The replay program's path: "ReplayProgram", else rolvex in the
    // program folder.
    static KRVString replay_program();
    // Whether the replay program is rolvex and the player it hands the
    // frames to, mpv, is not on the search path: the frames would be
    // written for nothing.
    static bool player_missing();

    // Null once the main frame took it down (it is made again on opening).
    ReplayPanelFrame* inq_panel_frame() const { return m_frame; }
    ReplayPanelFormView* inq_form() const;
    // The folder of the last generation (empty before the first and once
    // its frames were discarded).
    const KRVString& inq_frame_folder() const { return m_frame_folder; }

  private:
    void make_frame();
    void start_replay_program();

    std::unique_ptr<GraphicCanvas> m_canvas;
    // The frame is a child of the main frame, which may delete it first.
    QPointer<ReplayPanelFrame> m_frame;
    KRVString m_frame_folder;
    bool m_folder_ok = false;
    bool m_placed = false;
};
