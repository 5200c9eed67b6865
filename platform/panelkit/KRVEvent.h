#pragma once
// KRVEvent: the part every user-input event of the framework shares: the
// modifier flags held when it happened and the canvas it happened on.
//
// Modifier flags are bits: 1 Shift, 2 Meta, 4 Control, 8 Alt (the physical
// keys behind them are listed in docs/input.md). Nothing else is ever set.

class GraphicCanvas_PBC;

class KRVEvent {
  public:
    enum Modifier { ShiftMask = 1, MetaMask = 2, ControlMask = 4, AltMask = 8 };
    // The four modifier bits together.
    static constexpr int AllModifiers = ShiftMask | MetaMask | ControlMask | AltMask;

    KRVEvent() = default;
    KRVEvent(int modifiers, GraphicCanvas_PBC* canvas) : m_modifiers(modifiers), m_canvas(canvas) {}
    virtual ~KRVEvent();

    int inq_modifiers() const { return m_modifiers; }
    // Only the four modifier bits are kept.
    void set_modifiers(int modifiers) { m_modifiers = modifiers & AllModifiers; }
    bool inq_shift() const { return (m_modifiers & ShiftMask) != 0; }
    bool inq_meta() const { return (m_modifiers & MetaMask) != 0; }
    bool inq_control() const { return (m_modifiers & ControlMask) != 0; }
    bool inq_alt() const { return (m_modifiers & AltMask) != 0; }

    // The canvas the event belongs to; null for an event that has none.
    GraphicCanvas_PBC* inq_canvas() const { return m_canvas; }
    void set_canvas(GraphicCanvas_PBC* canvas) { m_canvas = canvas; }

  private:
    int m_modifiers = 0;
    GraphicCanvas_PBC* m_canvas = nullptr;
};
