#pragma once
// ZtColModRefWindow: the painting reference window (a colour model's
// drawings beside the painting), one per program, made on first use. Its
// canvas arrives with the reference-window work; until then it keeps the
// choices it is given and whether it is shown.

class DrawingChoiceArray;

class ZtColModRefWindow {
  public:
    static ZtColModRefWindow* inq_window();
    static ZtColModRefWindow* inq_curr_window();
    static void delete_window();

    // The colour-model drawings offered (not owned; null for none).
    void set_choices(DrawingChoiceArray* choices) { m_choices = choices; }
    DrawingChoiceArray* inq_choices() const { return m_choices; }
    // Empties the reference canvas.
    void clear() { m_choices = nullptr; }

    void order_to_front() { m_shown = true; }
    void order_out() { m_shown = false; }
    bool inq_shown() const { return m_shown; }

  private:
    ZtColModRefWindow() = default;

    DrawingChoiceArray* m_choices = nullptr;
    bool m_shown = false;
};
