#pragma once
// ParameterGraphDialogBar: the bar under the parameter graph
// ("IDD_PARAMGRAPH_DIALOGBAR"): the display options (Marks, Text, Lines,
// Points), the sample units and interval, and the x and y zoom buttons.
//
// The fields start as the canvas's own defaults (Marks and Text on,
// "Frames", "1's"), so bar and canvas agree from the start. The interval
// list's entries "1's" to "12's" give codes 1 to 12; "Frames / Sec x 1" to
// "x 4" give 1001 to 1004, which the canvas takes as 1 to 4 times the frame
// rate.

#include "platform/panelkit/QPRFlexDialogBar_qt.h"

class ParameterGraphWindow;

class ParameterGraphDialogBar : public QPRFlexDialogBar {
  public:
    static constexpr int display_group_id = 3245;
    static constexpr int marks_id = 3218;
    static constexpr int text_id = 3221;
    static constexpr int lines_id = 3224;
    static constexpr int points_id = 3227;
    static constexpr int samples_group_id = 3243;
    static constexpr int units_id = 3240;
    static constexpr int interval_id = 3241;
    static constexpr int x_zoom_group_id = 3242;
    static constexpr int x_show_all_id = 3204;
    static constexpr int x_zoom_in_id = 3208;
    static constexpr int x_zoom_out_id = 3206;
    static constexpr int y_zoom_group_id = 3244;
    static constexpr int y_show_all_id = 3210;
    static constexpr int y_zoom_in_id = 3215;
    static constexpr int y_zoom_out_id = 3213;

    explicit ParameterGraphDialogBar(ParameterGraphWindow* window, QWidget* parent = nullptr);
    ~ParameterGraphDialogBar() override;

    // save false fills the controls from the fields, true reads them back.
    void update_data(bool save);
    // The interval code of an entry of the interval list.
    static int interval_code(int index);

    int inq_interval_index() const { return m_interval_index; }
    int inq_units_index() const { return m_units_index; }

  private:
    void option_clicked(int id);
    void samples_changed();

    ParameterGraphWindow* m_window;
    int m_interval_index = 0;
    int m_units_index = 0;
    int m_lines = 0;
    int m_marks = 1;
    int m_points = 0;
    int m_text = 1;
    bool m_filling = false;
};
