#pragma once
// KeyCell: a key of a track. It sits at a frame and governs the frames after
// it up to the next key by its interpolation mode: it holds its value there,
// or those frames show inbetweens whose factor comes from the key's ease
// curve, or it shows nothing after its own frame.
//
// Inbetween cells are made on demand the first time a frame is read and
// dropped (clear_inbetweens) whenever anything around the key changes; the
// frames they covered are then reported to the track's watchers.
//
// Stream form: the BaseCell part; interpolation length (int); target length
// (int); mode (int); sample rate (int); ease curve (object with class
// header, null allowed). The track is not stored: the track that reads the
// key links it.

#include <memory>

#include "xsheet/model/BaseCell.h"
#include "xsheet/model/InterpMode.h"

class BaseCellList;
class Fairing;
class InbetweenCell;
class SlotList;
class SubColumn;

class KeyCell : public BaseCell {
  public:
    // A key of sub at frame with label, in hold mode, not yet in the track's
    // key list (insert_key places it).
    KeyCell(SubColumn* sub, int frame, unsigned long label);
    // A copy of source: its data duplicated, its interpolation settings and
    // a copy of its ease curve; no track and no inbetweens.
    explicit KeyCell(const KeyCell* source);
    explicit KeyCell(KRVIStream& is);
    ~KeyCell() override;

    KRV_DECLARE_PERSISTENT(KeyCell)
    void storer(KRVOStream& os) override;

    BaseCell* duplicate() const override;
    CellData* create_data() override;
    // The neighbouring keys of the track's key list.
    KeyCell* inq_next_key() const override;
    KeyCell* inq_prev_key() const override;
    bool is_a_key() const override;
    // Marks the key changed and its track with it.
    void set_needs_saving() override;
    // As BaseCell::find, except that a forward search skips a key that lies
    // before the frame the search starts from.
    int find(const KRVString& text, int frame, int flags) override;

    virtual void set_sub_column(SubColumn* sub);
    // The cell this key shows at frame (at or after the key's frame): the
    // key itself, the key held, an inbetween (made on demand), or null.
    virtual BaseCell* inq_cell(int frame);
    // A new inbetween of this key at offset (not added to the key's list).
    virtual InbetweenCell* create_inbetween(int offset);
    virtual bool is_increasing() const;
    // Changes the mode; false (nothing changed) when can_set_mode refuses it
    // or mode is not a mode.
    virtual bool set_mode(InterpMode mode);
    virtual bool can_set_mode(InterpMode mode) const;
    virtual void inq_cargo_dependent_slots(SlotList& slots);
    virtual void copy_extra_key_data_from(KeyCell* source);
    // After an edit of the key's value: reports the key's frame changed,
    // drops the inbetweens and marks the track changed.
    virtual void key_changed();
    virtual void added_to_subcolumn(SubColumn* sub);
    virtual void removed_from_subcolumn(SubColumn* sub);

    SubColumn* inq_sub_column() const { return m_sub_column; }
    Fairing* inq_fairing() const { return m_fairing.get(); }
    // Destroys the old curve and takes fairing (null allowed); marks the key
    // changed. Callers then call fairing_changed.
    void set_fairing(Fairing* fairing);
    // The number of frames after the key that the key governs.
    int inq_interp_len() const { return m_interp_len; }
    // Stores the value only.
    void set_interp_len(int len) { m_interp_len = len; }
    int inq_target_interp_len() const { return m_target_interp_len; }
    // Asks for the key to govern t frames: 0 makes it a single-frame key,
    // its natural length makes the length automatic again (-1).
    void set_target_interp_len(int t);
    int inq_sample_rate() const { return m_sample_rate; }
    // Inbetweens are drawn every rate-th frame. A rate below 1 is refused.
    void set_sample_rate(int rate);
    // The effective mode: inbetween mode without a next key holds.
    InterpMode inq_mode() const;
    InterpMode inq_mode_actual() const { return m_mode; }
    // Recomputes the interpolation length from the mode, the next key, the
    // scene length and the target length, reporting the frames it gains or
    // loses.
    void reset_interp_len();
    // Destroys the inbetweens made so far and reports the frames they cover.
    void clear_inbetweens();
    InbetweenCell* create_and_add_inbetween(int offset);
    // The inbetween already made at offset, or null.
    InbetweenCell* find_inbetween(int offset) const;
    // The ease curve's height at offset; 0 without a curve.
    double inq_ifactor(int offset) const;
    // Whether the inbetween at offset is the sampled inbetween nearest to
    // the half-way point of the blend.
    bool is_middle_inbetween(int offset) const;
    // The ease curve changed: drops the inbetweens and marks the key changed.
    void fairing_changed();
    // Adopts source's mode, sample rate and ease curve; true when anything
    // changed.
    bool copy_interp_data_from(KeyCell* source);
    void cargo_created();
    void compress_keys(SlotList& a, SlotList& b);

  private:
    void report_range(int first, int last) const;
    void delete_inbetweens();

    SubColumn* m_sub_column = nullptr;
    int m_interp_len = 0;
    int m_target_interp_len = -1;
    std::unique_ptr<BaseCellList> m_inbetweens;
    InterpMode m_mode = interp_hold;
    std::unique_ptr<Fairing> m_fairing;
    int m_sample_rate = 1;
};
