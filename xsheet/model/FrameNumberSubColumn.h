#pragma once
// FrameNumberSubColumn: the track of frame numbers that the exposure sheet
// keeps by itself: one key on every frame of the scene, each showing its
// frame's number counted after the start trim of the scene's cover sheet
// (untrimmed outside a scene) in one of five formats (FrameNumberFormat).
//
// Its keys follow the scene length (set_length) and can be neither edited
// nor removed by hand; a search never stops in it. Its keys appear once it
// is in a sheet (or its length is set): a track in a column outside any
// sheet stays empty, rather than numbering the million frames of a detached
// track.
//
// Stream form: the SubColumn part, then the format (int).

#include "xsheet/model/FrameNumberFormat.h"
#include "xsheet/model/TextCellSubColumn.h"

class FrameNumberSubColumn : public TextCellSubColumn {
  public:
    // Format 1, no keys.
    FrameNumberSubColumn();
    // The copy of the base, with the format.
    FrameNumberSubColumn(const FrameNumberSubColumn* source, bool copy_cells);
    explicit FrameNumberSubColumn(KRVIStream& is);
    ~FrameNumberSubColumn() override;

    KRV_DECLARE_PERSISTENT(FrameNumberSubColumn)
    void storer(KRVOStream& os) override;

    SubColumn* duplicate() const override;
    // The header cells, then every key renumbered in the current format.
    void init_after_construction() override;
    // Sets the column; numbers the scene once the column is in a sheet.
    void added_to_column(Column* column) override;
    // 7, the frame-number kind.
    unsigned long inq_type() const override;
    // Empty.
    KRVString inq_default_header_string() const override;
    // A new unplaced FrameNumberKeyCell.
    KeyCell* create_new_key_with_label(unsigned long label) override;
    // False: numbers cannot be removed by hand.
    bool can_remove_key(KeyCell* key) override;
    // True for any length above 0.
    bool can_set_length(int length) override;
    // One key on each frame 1 to length (new keys take the trimmed number)
    // and none after it.
    void set_length(int length) override;
    // True: numbers are not drawings.
    bool is_frame_the_same(int a, int b) override;
    // Leaves both frames untouched: numbers make no key range.
    void inq_key_range(int* first, int* last) override;
    // A new FrameNumSubColPrefs of the format.
    SubColPrefs* create_preferences_object() override;
    // Takes the format of a FrameNumSubColPrefs as it is, without renumbering.
    void apply_preferences_object(SubColPrefs* prefs) override;
    // 0: a search never stops here.
    int find(const KRVString& text, int frame, int flags) override;

    // Writes the trimmed number of its frame into every key, in the format.
    virtual void reset_frame_numbers();

    FrameNumberFormat inq_format() const { return m_format; }
    // Stores the format (the track is marked changed) and renumbers.
    void set_format(FrameNumberFormat format);

  private:
    // The frame's number after the start trim; the frame itself outside a
    // scene or without trims.
    int inq_trimmed_val(int frame) const;

    FrameNumberFormat m_format = frame_format_frames;
    // Set while set_length removes the keys beyond the scene.
    bool m_trimming = false;
};
