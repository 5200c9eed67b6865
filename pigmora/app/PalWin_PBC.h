#pragma once
// PalWin_PBC: the portable part of the program's main palette window: a
// palette window (VPalWin_PBC) with a second canvas above its palette for
// the system palette. The system palette canvas shows the reg arrangement
// while the painting mode is 1 (painting reg lines), keeps what it shows in
// mode 3, and the plain arrangement otherwise.
//
// The window outlines the process's current colour however it became
// current (a click here, a colour picked up in the painting or reference
// window): at the idle step after it changed, the canvas showing it has it
// selected and its group active, and the other canvas selects nothing.

#include "pigmora/app/VPalWin_PBC.h"
#include "platform/drawstore/ztstore/TemplateColour.h"

class PalWin_PBC : public VPalWin_PBC {
  public:
    ~PalWin_PBC() override;

    // Takes the system palette canvas (not owned): shortcuts from (0, 0),
    // one colour at a time, only attributes editable, drags from it
    // allowed. With or without a canvas, the attribute editor then follows
    // the process's current colour.
    virtual void init_syspal(PalCanvas_PBC* canvas);
    PalCanvas_PBC* inq_syspal_canvas() const { return m_syspal_canvas; }

    // The map and palette as VPalWin_PBC::set, then the system palette.
    // Three nulls empty the window.
    void set(const LCol2VisAtt* map, PalPalette* palette, PalPalette* syspalette);
    using VPalWin_PBC::set;
    PalPalette* inq_syspalette() const;
    // Leaves the title alone.
    void set_syspalette(PalPalette* syspalette);

    KRVString inq_layout_name() const override { return "PalWin"; }
    // The palette canvas first; the system palette canvas gets the keys it
    // did not use.
    bool key_down(KRVKeyEvent* event) override;
    void set_va_display_options(char option) override;
    void update() override;

  protected:
    explicit PalWin_PBC(std::unique_ptr<AttributeEditor_PBC> editor = nullptr);

  private:
    void follow_current_colour();

    PalCanvas_PBC* m_syspal_canvas = nullptr;
    // The current colour the outline last followed.
    TemplateColour m_followed;
};
