#pragma once
// DisplayNumericSubColumn: the display of a numeric track (positions,
// angles, scales and other values of one or more elements per frame). It
// shows a value slot per element, increments and a key area as its display
// type says, sizes the value slots to the widest value at the track's
// precision and unit, and draws the separators between the slots.
//
// The display type is three digits: hundreds what is shown (1 values and
// keys, 2 values only, 3 keys only, 4 values at keys only), tens the
// increment (1 none, 2 from the previous key, 3 from the previous frame),
// units the absolute values (1 keys and inbetweens, 2 keys only).

#include <functional>

#include "platform/krvlib/KRVString.h"
#include "xsheet/ui/DisplaySubColumn.h"

class ChangeEvt;
class DisplayKeyCell;
class Fairing;
class FairingCP;
class KeyCell;
class KRVRectangle;
class NumericSubColumn;
class XSheet;

class DisplayNumericSubColumn : public DisplaySubColumn {
  public:
    // Type 111, a 60-wide value slot and a 20-wide key area, then the width
    // and the value slot fitted to the track.
    DisplayNumericSubColumn(SubColumn* sub_column, DisplayColumn* container);
    ~DisplayNumericSubColumn() override;

    // 0 hidden, the collapsed width collapsed; else the areas shown, at least
    // the header text's width, cut to a whole number.
    int inq_minimum_width() const override;
    double calc_minimum_required_width() override;
    void draw_vertical_grid(GraphicCanvasPainter_PBC* painter, KRVDrawState state,
                            const Vector2* offset) override;
    void draw_foreground(GraphicCanvasPainter_PBC* painter, KRVDrawState state,
                         const Vector2* offset) override;
    // A font of its own (sans serif, size 8), shared by every numeric track.
    XSheetFont* inq_font() const override;
    // The track's unit handler takes the offset.
    void unit_offset_changed(double offset) override;
    // The numeric tracks' shared column inspector.
    ColumnSubInspector* inq_column_sub_inspector() override;

    // ---- New virtual operations.
    // Fits the value slot to the widest value (keys, blank values and room
    // for a minus sign) at the current precision plus 2, widening or
    // narrowing the display when it changes.
    virtual void update_value_width();
    // Writes an edited whole-track curve (one control point per key, its
    // height spanning the track's last minimum to maximum, as
    // NumericSubColumn::extract_column_fairing makes it) back into the key
    // values and the keys' ease curves. One-element tracks only. The
    // changes join the sheet's open undo step; the caller closes it. On a
    // one-frame scene only the values are written.
    virtual void apply_fairing(Fairing* column_curve);

    int inq_display_type() const { return m_display_type; }
    void set_display_type(int type);
    // The track's precision (decimal places).
    int inq_precision() const;
    void set_precision(int precision);
    double inq_value_width() const { return m_value_width; }
    double inq_key_area_width() const { return m_key_area_width; }
    // The width of "[" in the display's font (0 without a font), measured
    // once for the process.
    double inq_bracket_width() const;
    bool inq_shows_keys() const;
    bool inq_shows_values() const;
    bool inq_shows_increments() const;
    // text right-aligned in rect, grey 0.4 for style 1, else black.
    void draw_value_text(GraphicCanvasPainter_PBC* painter, const KRVRectangle& rect, int style,
                         const KRVString& text);
    NumericSubColumn* inq_numeric_sub_column() const;

  protected:
    // What differs between kinds of key when a column curve is written back
    // (write_curve_back).
    struct CurveWriteBack {
        // The key of a control point, null for an inbetween point.
        std::function<KeyCell*(const FairingCP*)> key_of;
        // Whether the key keeps its value up to the next key, so that a
        // slope drawn from it has to switch it to interpolating.
        std::function<bool(KeyCell*)> holds;
        // The key's stored value, in the track's units.
        std::function<double(KeyCell*)> stored_value;
        // The undo event (not yet applied) that moves the shown key from
        // its stored value to the curve's.
        std::function<ChangeEvt*(DisplayKeyCell*, double stored, double value)> value_event;
        // Labels under which the sheet's undo step is closed after each kind
        // of change; null leaves the step open for the caller.
        const char* interp_label = nullptr;
        const char* value_label = nullptr;
        const char* ease_label = nullptr;
    };
    // Writes column_curve (heights spanning the track's last minimum to
    // maximum) back key by key: a held key under a slope starts to
    // interpolate, each key takes the curve's value, and each key's ease
    // becomes its stretch of the curve (not on a one-frame scene). Every
    // change is applied and added to xsheet's undo step.
    static void write_curve_back(Fairing* column_curve, NumericSubColumn* track, XSheet* xsheet,
                                 const CurveWriteBack& how);
    // For displays whose slot does not follow the values (colour swatches).
    void set_value_width(double width) { m_value_width = width; }

  private:
    // Calls segment(i, j) for each key point i of curve, j being the next key
    // point or, after the last key, the curve's last point.
    static void for_each_key_segment(const Fairing* curve,
                                     const std::function<bool(const FairingCP*)>& is_key,
                                     const std::function<void(int, int)>& segment);
    // Gives ease the points of column_curve from i to j (key's segment),
    // mapped onto the key's span of frames and rise of heights. frames is
    // the scene length less one, above 0.
    static void fill_segment_ease(Fairing& ease, const Fairing* column_curve, KeyCell* key, int i,
                                  int j, double frames, int length);

    int m_display_type = 111;
    double m_key_area_width = 20.0;
    mutable KRVString m_header_text;
    KRVString m_value_text;
    KRVString m_drawn_text;
    mutable double m_header_width = -1.0;
    double m_value_text_width = -1.0;
    double m_drawn_width = -1.0;
    double m_value_width = 60.0;
};
