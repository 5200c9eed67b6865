#pragma once
// InkPrefList: the display preference (InkPref) of each layer of the shown
// drawing: layer 0 is the line layer, layers 1 upwards are reg layers. The
// painting canvas resets it to the layers of the current drawing and reads
// one preference per layer when it builds its colour maps; the change count
// tells it whether anything changed since it last looked.
//
// New layers take their colour from a fixed cycle by layer index modulo 7:
// black, red, green, blue, cyan, magenta, yellow. Shrinking the list keeps
// the preferences beyond the new size, so growing it again brings their
// colours back.
//
// Stream form (unversioned): the allocated count as an int, then each
// allocated preference's colour as an embedded colour. Only the colours are
// stored: reading makes every preference shown, reg-off shown, with the
// reg-off colour faded half-way to white; all of them in use, change count
// 1. A damaged stream (the stream's error state, or a colour that is not a
// number) gives the defaults, an empty list, in the read-failed state.

#include <memory>
#include <vector>

#include "platform/krvlib/KRVObject.h"
#include "platform/krvlib/KRVPersistence.h"
#include "zteditdrawui/tools/InkPref.h"

class InkPrefList : public KRVObject {
  public:
    explicit InkPrefList(int n);
    explicit InkPrefList(KRVIStream& is);
    ~InkPrefList() override;

    KRV_DECLARE_PERSISTENT(InkPrefList)
    void storer(KRVOStream& os) override;

    // Describes layers 0 to n - 1 (n below 0 counts as 0): new layers get
    // their colour from the cycle, every layer in use becomes shown (reg-off
    // shown is left alone), and the change count rises.
    void reset(int n);

    int inq_num_prefs() const { return m_in_use; }
    int inq_num_allocated() const { return static_cast<int>(m_prefs.size()); }
    unsigned inq_change_count() const { return m_change_count; }
    bool inq_read_failed() const { return m_read_failed; }

    // The preference of layer i, or, for a layer not in use, one shared
    // preference: black, shown, reg-off shown.
    const InkPref& inq_pref_at(int i) const;
    // Nothing for a layer not in use, or when nothing visible changes (the
    // reg-off colour counts only when reg-off is shown); otherwise copies
    // the preference and raises the change count.
    void set_pref_at(int i, const InkPref& pref);

    // The colour of the cycle for layer i (i >= 0).
    static KRVColour default_colour(int i);

  private:
    std::vector<std::unique_ptr<InkPref>> m_prefs;
    int m_in_use = 0;
    unsigned m_change_count = 0;
    bool m_read_failed = false;
};
