#pragma once
// ColourSubColumn: a track that times a colour (red, green and blue) over
// the frames of a scene, for a colour card.
//
// It is a numeric track of one counted element whose keys and inbetweens
// carry three (ColourCellData): limits 0 and 255 and blank value 0.5 for each
// of red, green and blue, so frames without a key show mid grey. Inbetweens
// blend the keys around them in the track's interpolation space: 1 red,
// green and blue element by element, 2 hue, saturation and brightness, 3
// (and any other value a file holds) cyan, magenta, yellow and black. A new
// track takes the space from the setting "ColorInterpolationSpace": 1 and 3
// as they are, anything else (unset included) 2.
//
// The track records the output colour profile its colours were made under
// (that of the colour manager when it is made). Reading a track made under
// another profile converts its key colours to the current output profile
// once and records that profile.
//
// Stream form (version 108): the NumericSubColumn part; the interpolation
// space (int); the profile path (a string, embedded). Streams of version 121
// or below get element count 1; streams before 108 carry no profile (it
// stays empty and nothing is converted).

#include "platform/krvlib/KRVColour.h"
#include "platform/krvlib/KRVString.h"
#include "xsheet/model/NumericSubColumn.h"

class ColourSubColumn : public NumericSubColumn {
  public:
    static constexpr int interp_rgb = 1;
    static constexpr int interp_hsb = 2;
    static constexpr int interp_cmyk = 3;
    static constexpr int profile_since_version = 108;
    static constexpr int single_element_to_version = 121;

    ColourSubColumn();
    // The numeric copy, the interpolation space, the profile and the limits
    // and blank values.
    ColourSubColumn(const ColourSubColumn* source, bool copy_cells);
    explicit ColourSubColumn(KRVIStream& is);
    ~ColourSubColumn() override;

    KRV_DECLARE_PERSISTENT(ColourSubColumn)
    void storer(KRVOStream& os) override;

    SubColumn* duplicate() const override;
    // 8, the colour kind.
    unsigned long inq_type() const override;
    // The colour at frame 1 ("R%d/G%d/B%d" x 255 in space 1, "H%d/S%d/V%d"
    // with the hue in degrees and saturation and brightness x 100 in space 2,
    // "C%d/M%d/Y%d" x 255 in space 3, nothing in any other), followed by the
    // track summary ("..." unless there is no key or one key at frame 1).
    KRVString inq_summary() override;
    // A new unplaced ColourKeyCell.
    KeyCell* create_new_key_with_label(unsigned long label) override;
    // A new ColourSubColPrefs holding the interpolation space.
    SubColPrefs* create_preferences_object() override;
    // Takes the interpolation space of a ColourSubColPrefs (inbetweens are
    // kept).
    void apply_preferences_object(SubColPrefs* prefs) override;

    int inq_colour_interp_mode() const { return m_interp_mode; }
    // A different space is stored (the track is marked changed) and every
    // inbetween dropped, to be blended again; the same space changes nothing.
    void set_colour_interp_mode(int mode);
    // The colour shown at frame: the cell's colour, or the grey of the blank
    // value where the frame shows nothing.
    KRVColour inq_colour(int frame);
    const KRVString& inq_colour_profile() const { return m_profile; }

  private:
    void set_colour_limits();
    void convert_to_output_profile();

    int m_interp_mode = interp_hsb;
    KRVString m_profile;
};
