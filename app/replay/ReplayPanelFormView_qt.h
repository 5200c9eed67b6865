#pragma once
// ReplayPanelFormView: the replay panel's form (template 326). Every control
// is registered under its id: "Start:" 1036, "Finish:" 1037, size choice
// 1001, "Width" 1003, "Height" 1004, "Samples:" 1006, "Camera"/"Current"
// 1007/1008, "Anti-Alias"/"Fast" 1009/1010, "Normal"/"Restrict"
// 1011/1012, "Generate Replay" 1013, "Stop Replay" 1014, progress bar 1015,
// frame counter 1033, thumbnail 1035 (the canvas view); the groups 1016,
// 1021, 1024, 1030, 1031 and 1034; the labels 1017, 1018, 1022, 1023.
//
// Fields commit when they lose the focus: a value the panel does not take
// is replaced by the panel's.

#include "platform/panelkit/KRVForm_qt.h"

class GraphicCanvasView;
class ReplayPanel;

class ReplayPanelFormView : public KRVForm {
  public:
    static constexpr int id_size = 1001;
    static constexpr int id_width = 1003;
    static constexpr int id_height = 1004;
    static constexpr int id_step = 1006;
    static constexpr int id_camera = 1007;
    static constexpr int id_current = 1008;
    static constexpr int id_anti_alias = 1009;
    static constexpr int id_fast = 1010;
    static constexpr int id_normal = 1011;
    static constexpr int id_restrict = 1012;
    static constexpr int id_generate = 1013;
    static constexpr int id_stop = 1014;
    static constexpr int id_progress = 1015;
    static constexpr int id_counter = 1033;
    static constexpr int id_thumbnail = 1035;
    static constexpr int id_start = 1036;
    static constexpr int id_finish = 1037;

    explicit ReplayPanelFormView(ReplayPanel* panel, QWidget* parent = nullptr);
    ~ReplayPanelFormView() override;

    // Shows the panel's values (size choice, radios, fields).
    void fill();
    // What leaving the field id does (tests call it after set_text).
    void commit_field(int id);
    // "Generate Replay": controls disabled, generation, controls back.
    void generate_clicked();
    void set_progress(int percent);
    void set_counter(const KRVString& text);
    GraphicCanvasView* inq_canvas_view() const { return m_view; }

  private:
    void build();
    void size_chosen();
    void enable_size_fields();
    void set_controls_enabled(bool enabled);

    ReplayPanel* m_panel;
    GraphicCanvasView* m_view = nullptr;
};
