#pragma once
// CNodeEffectOp: base of the operations of effect nodes, which compute each
// output pixel from a neighbourhood of input pixels, possibly in a space of
// their own. For every input channel it keeps an EffectData and does the
// geometry once for all effects:
//   request pass: each input is asked for the output's rectangle mapped into
//     the effect's space (node transform x the output's node-to-view
//     transform) and widened by the effect border;
//   immediate pass: the output's extent is every input's box widened by the
//     border, mapped back to view space and kept within the request; never
//     opaque;
//   generated pass: each input's pixmap is padded with a transparent margin
//     and the rectangle the effect should compute is recorded.
//
// A concrete effect supplies set_effect_request (borders and transforms,
// once the request is known; they hold for the rest of that request) and
// generate_effect (the output pixmap, computing for input i the rectangle
// inq_process_rect(i) of that input's padded pixmap). The effect data live
// from the first use in an evaluation step until the next request pass.
//
// Effects do their pixel work through rasterkit; this class only moves
// rectangles and lets rasterkit pad pixmaps.

#include <vector>

#include "compositor/core/CNodeOp.h"
#include "compositor/imagenodes/EffectData.h"

class CDataImage;

class CNodeEffectOp : public CNodeOp {
  public:
    explicit CNodeEffectOp(CNode* node);
    ~CNodeEffectOp() override;

    // Releases the effect data; with an empty output request input 0 takes
    // the request as it is; otherwise sets up the inputs' requests before
    // and after set_effect_request.
    void copy_request_data_to_inputs() override;
    // The output's extent (see above), or cleared immediate data without
    // input 0 or with an empty request.
    void init_data(AbortPanel* panel) override;
    // Pads every input, then generate_effect; nothing without input 0.
    void generate_data(AbortPanel* panel) override;

    // What a concrete effect supplies.
    virtual void set_effect_request() {}
    virtual void generate_effect(AbortPanel* panel) { (void)panel; }

  protected:
    // The data of input 0 (input i) as image data; null when missing.
    CDataImage* inq_input_image() const { return inq_input_image(0); }
    CDataImage* inq_input_image(int i) const;
    CDataImage* inq_output_image() const;

    // Borders and transforms of every input, or of input i. Each makes the
    // effect data first when there is none.
    void set_border(const Vector2& border);
    void set_border(int i, const Vector2& border);
    void set_pixel_border(const IntVector2& border);
    void set_pixel_border(int i, const IntVector2& border);
    void set_transform(const Matrix44& m);
    void set_transform(int i, const Matrix44& m);

    // For input 0, or input i: the rectangle to compute, the effect border
    // and the whole-pixel effect border. Defaults without effect data.
    IntRect inq_process_rect() const { return inq_process_rect(0); }
    IntRect inq_process_rect(int i) const;
    Vector2 inq_effect_radius() const { return inq_effect_radius(0); }
    Vector2 inq_effect_radius(int i) const;
    IntVector2 inq_int_effect_radius() const { return inq_int_effect_radius(0); }
    IntVector2 inq_int_effect_radius(int i) const;
    // The effect data of input i; null without effect data or such an input.
    EffectData* inq_effect_data(int i);

    void clear_effect_data() { m_effect_data.clear(); }
    // The three steps of the passes.
    void copy_effect_data_inputs();
    void init_effect(AbortPanel* panel);
    void pad_border();
    void pad_border(int i);

  private:
    // One default EffectData per input channel when there are none.
    void build_effect_data();
    const EffectData* find_effect_data(int i) const;

    std::vector<EffectData> m_effect_data;
};
