#pragma once
// NumericSubColumn: a track that times a vector of real numbers (an angle,
// a scale, a position ...) over the frames of a scene.
//
// Keys hold values within the track's minimum and maximum; the frames
// between two interpolating keys show inbetweens blended along the key's
// ease curve by the track's value policy; a held key repeats its value; and
// frames that no key covers show the track's blank (default) values. The
// track owns the unit handler that shows its values in the user's unit.
//
// Keys may be ratioed to other tracks (RatioKeyCellData). Older scenes
// ratioed whole tracks instead (RatioColumnData, value = multiplier x source
// + constant); such a track is converted into one ratioed key at frame 1
// once its sheet has loaded (convert_ratio_column_to_key_based, through
// XSheet::convert_ratioed_columns).
//
// Stream form (version 127): the SubColumn part; minimum values and maximum
// values (each a Vector, embedded); element count, precision and unit type
// (ints); default values (Vector, embedded); the value policy (object with
// class header). Older streams: versions 82 to 126 carry a column ratio
// flag (int) and column ratio data (object with class header) after the
// unit type; before 108 there are no default values (0.0 each); before 110
// no policy (a normal one is made); versions 110 to 116 end with an int and
// a NumericSubColumn object that are read and dropped.

#include <memory>
#include <vector>

#include "platform/krvlib/KRVUnitType.h"
#include "platform/krvlib/Vector.h"
#include "xsheet/model/SubColumn.h"

class Fairing;
class KRVDefaultUnitHandler;
class KRVScene;
class NumericColumnPolicy;
class NumericKeyCell;
class RatioColumnData;

class NumericSubColumn : public SubColumn {
  public:
    static constexpr int column_ratio_from_version = 82;
    static constexpr int column_ratio_to_version = 126;
    static constexpr int defaults_since_version = 108;
    static constexpr int policy_since_version = 110;
    static constexpr int dropped_column_to_version = 116;

    // A track of n elements: precision from the setting "NumericPrecision"
    // (2), unit type from "NumericUnitType" (1), limits -1e10 and 1e10 and
    // blank value 0.0 for every element, a normal value policy.
    explicit NumericSubColumn(int n = 1);
    // A copy of source (keys too when copy_cells is true) with a copy of its
    // policy, of its column ratio data (following the same source) and a new
    // unit handler.
    NumericSubColumn(const NumericSubColumn* source, bool copy_cells);
    explicit NumericSubColumn(KRVIStream& is);
    // Deletes the column ratio data, the policy and the unit handler.
    ~NumericSubColumn() override;

    KRV_DECLARE_PERSISTENT(NumericSubColumn)
    void storer(KRVOStream& os) override;

    SubColumn* duplicate() const override;
    // 3, the numeric kind.
    unsigned long inq_type() const override;
    // The value of element 0 at frame 1 as the unit handler writes it (as a
    // vertical value on Y tracks; as a position unless the first key is a
    // width key), followed by the track summary ("..." unless the track has
    // no key or one key at frame 1).
    KRVString inq_summary() override;
    int inq_header_line() const override;
    // As SubColumn::make_key; a key made on an inbetween of a ratioed key
    // carries that key's ratio on from the frame (see insert_key).
    KeyCell* make_key(int frame) override;
    // A new unplaced NumericKeyCell.
    KeyCell* create_new_key_with_label(unsigned long label) override;
    // Places key as SubColumn::insert_key. When frame showed an inbetween of
    // a ratioed key, the key (a numeric one) first becomes ratioed to the same
    // source from that frame on: lock frame the frame, ratio and lock value
    // those the inbetween showed. Its stored values are not recomputed.
    bool insert_key(KeyCell* key, int frame) override;
    // The track's completion, then the policy's.
    bool load_finished_with_abort() override;
    // A NumericSubColPrefs of the unit type and precision.
    SubColPrefs* create_preferences_object() override;
    // Takes the unit type and precision of a NumericSubColPrefs.
    void apply_preferences_object(SubColPrefs* prefs) override;
    // With the column ratio flag set: finds the source of older column ratio
    // data, deletes every key and, when there is a source, makes one key at
    // frame 1 ratioed to it (ratio the multiplier, lock value multiplier x
    // source + constant at frame 1), so every frame shows multiplier x
    // source + constant. The column ratio data and its flag then go.
    void convert_ratio_column_to_key_based() override;

    // True for element 1: the second element of a pair is vertical.
    virtual bool is_y_column(int element) const;
    virtual bool is_x_column() const;
    virtual bool is_t_column() const;
    virtual bool is_path_column() const;
    virtual KRVUnitType inq_unit_type() const;
    virtual int inq_precision() const;
    // Element element at frame: the blank value, or the element of the cell
    // shown there.
    virtual double inq_element(int element, int frame);
    virtual bool is_angle_column() const;
    virtual bool is_percentage_column() const;
    // The default (blank) value of element.
    virtual double inq_blank_value(int element) const;
    // The whole track as one curve for the parameter graph (a new Fairing,
    // owned by the caller): one run of control points per key, x the frame
    // (frame 1 at 0, the scene's last frame at 1), y the value between the
    // track's last minimum and maximum, which this call sets (the key range
    // widened by a tenth each way, or by 1 and a tenth when all keys are
    // equal). Null for a track of more than one element (last minimum and
    // maximum untouched), or, with them set, for fewer than two points or a
    // scene of one frame.
    virtual Fairing* extract_column_fairing();
    // *min and *max: the smallest and largest element 0 of the keys of a
    // one-element track, starting from 1000000.0 and 0.0 (which stand for
    // other tracks and tracks without keys).
    virtual void calc_min_and_max_values(double* min, double* max);

    // The values at frame: the blank values, or those of the cell shown.
    Vector inq_value(int frame);

    int inq_order() const { return m_order; }
    // Sets the element count; the vectors are not resized.
    void set_order(int n) { m_order = n; }
    const Vector& inq_minimum_values() const { return m_minimum; }
    const Vector& inq_maximum_values() const { return m_maximum; }
    const Vector& inq_default_values() const { return m_default; }
    void set_minimum_values(const Vector& v) { m_minimum = v; }
    void set_maximum_values(const Vector& v) { m_maximum = v; }
    void set_default_values(const Vector& v) { m_default = v; }
    // Stores the unit type, makes it the unit handler's unit and marks the
    // track changed.
    void set_unit_type(KRVUnitType unit);
    void set_precision(int precision);
    KRVDefaultUnitHandler* inq_unit_handler() const { return m_unit_handler.get(); }
    NumericColumnPolicy* inq_policy() const { return m_policy.get(); }
    // Deletes the current policy and takes policy (null is refused); the
    // inbetweens are made again by the new one and the track is marked
    // changed.
    void set_policy(NumericColumnPolicy* policy);
    double inq_last_min() const { return m_last_min; }
    double inq_last_max() const { return m_last_max; }
    void set_last_min(double v) { m_last_min = v; }
    void set_last_max(double v) { m_last_max = v; }
    bool inq_column_ratio() const { return m_column_ratio; }
    // The column ratio of an older scene until it is converted; null
    // otherwise.
    RatioColumnData* inq_column_ratio_data() const { return m_column_ratio_data.get(); }
    // A new list (the caller deletes it, not its elements) of the keys of the
    // track's sheet whose kind may be ratioed and whose ratio data has this
    // track as source; empty outside a sheet.
    KRVLinkedList* inq_keys_ratioed_to_this() const;
    // Whether this track depends on other through key ratios: some key of it
    // is ratioed to other or to a track that depends on other. False for null.
    bool inq_is_ratio_looped(const NumericSubColumn* other) const;
    // Whether tracks of a type code may be ratioed: numeric (3), scale (11),
    // angle (12), width (13), move column (20), T (21), X and Y (22).
    static bool inq_valid_for_ratioing(unsigned long type);
    // The unit offset of the cover sheet of the scene that holds the track's
    // sheet, asked at every call; 5000.0 when the track is in no sheet or
    // the sheet in no scene (so also while a scene is still loading). The
    // unit handler takes it once, when the track is made.
    double inq_a_peg_offset() const;

  protected:
    // The column curve of extract_column_fairing from the keys: each key at
    // x = (frame - 1) / (scene length - 1) and y = (value(key) - bottom) /
    // (top - bottom). A key for which eased(key) holds (it has an ease curve
    // of at least two points) runs its ease curve onto the next key; any
    // other key is a flat step of two points up to the next key (or to
    // x = 1). Null for fewer than two points or a scene of one frame.
    Fairing* build_column_fairing(double bottom, double top, double (*value)(KeyCell*),
                                  bool (*eased)(KeyCell*));

  private:
    // The ratio a key made at a frame takes over from an inbetween there.
    struct RatioTakeover {
        bool ratioed = false;
        NumericSubColumn* source = nullptr;
        Vector ratio;
        Vector lock;
    };
    RatioTakeover ratio_takeover_at(int frame);
    bool is_ratio_looped(const NumericSubColumn* other,
                         std::vector<const NumericSubColumn*>& seen) const;
    void init_unit_handler();
    // The field-chart ratio of the track's scene; 48/35 outside a scene.
    double inq_field_chart_aspect_ratio() const;
    // The scene that holds the track's sheet, or null.
    KRVScene* holding_scene() const;

    std::unique_ptr<KRVDefaultUnitHandler> m_unit_handler;
    int m_order = 1;
    KRVUnitType m_unit_type = 1;
    int m_precision = 2;
    std::unique_ptr<NumericColumnPolicy> m_policy;
    bool m_column_ratio = false;
    std::unique_ptr<RatioColumnData> m_column_ratio_data;
    // Set by make_key for the insert_key it calls: what the frame showed
    // before the key was made.
    const RatioTakeover* m_pending_takeover = nullptr;
    double m_last_min = 0.0;
    double m_last_max = 0.0;
    Vector m_minimum;
    Vector m_maximum;
    Vector m_default;
    // A track that streams of versions 110 to 116 carry and this program
    // does not use; kept until this track goes, since later parts of the
    // stream may refer to it.
    std::unique_ptr<KRVObject> m_dropped;
};
