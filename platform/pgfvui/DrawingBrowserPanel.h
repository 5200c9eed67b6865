#pragma once
// DrawingBrowserPanel: a modal chooser of drawings: one row per drawing of a
// list with its name, process status and a tick box, OK and Cancel. It runs
// through the user-interface services' modal-dialog call, so a test scripts
// it (queue_dialog_answer, casting the dialog to this class) as it scripts
// an alert.
//
// Which drawings may be ticked follows three flags, by process status:
// unscanned_ok (no greyscale or a missing drawing), scanned_ok (scanned,
// not processed), processed_ok (processed). Without multiple, at most one
// drawing is ticked: ticking one unticks the others. A drawing that could
// not be read is damaged: never ticked, its row named by its folder when it
// has no name, and showing why it could not be read (naming the file).
//
// Lock modes: 1 reads the drawings' headers only (nothing loads pixel
// data); 2 borrows each drawing while the panel is up, so their pixels are
// loaded, and gives every borrow back before select returns. 0 is as 1.
#include <vector>

#include "platform/krvlib/KRVModalDialog.h"
#include "platform/krvlib/KRVString.h"

class DrawingList;

class DrawingBrowserPanel : public KRVModalDialog {
  public:
    // Process-status classes of a row.
    enum Status { unscanned = -1, scanned = 0, processed = 1, damaged = 2 };

    DrawingBrowserPanel(const DrawingBrowserPanel&) = delete;
    DrawingBrowserPanel& operator=(const DrawingBrowserPanel&) = delete;
    DrawingBrowserPanel(const DrawingList& list, const KRVString& title, bool multiple,
                        bool unscanned_ok, bool scanned_ok, bool processed_ok, int lock_mode);
    ~DrawingBrowserPanel() override;

    // Runs the panel over list with the ticks as they come (sized to the
    // list: missing ones unticked, extra ones dropped; ticks on drawings
    // that may not be ticked are cleared). OK answers true and writes the
    // ticks back; Cancel answers false and leaves *ticks as it was. A null
    // ticks, or an empty list, answers false without showing anything.
    static bool select(std::vector<bool>* ticks, const DrawingList& list, const KRVString& title,
                       bool multiple, bool unscanned_ok, bool scanned_ok, bool processed_ok,
                       int lock_mode);

    int inq_num_rows() const { return static_cast<int>(m_rows.size()); }
    const KRVString& inq_name(int row) const;
    int inq_status(int row) const;
    // Why a damaged row's drawing could not be read; empty for other rows.
    const KRVString& inq_damage(int row) const;
    bool inq_can_tick(int row) const;
    bool inq_tick(int row) const;
    // False, changing nothing, for a row outside the list or one that may
    // not be ticked (unticking is always allowed).
    bool set_tick(int row, bool on);
    const std::vector<bool>& inq_ticks() const { return m_ticks; }
    bool inq_multiple() const { return m_multiple; }

    KRVString inq_title() const override { return m_title; }
    bool run_on_screen() override;
    bool finish(bool ok) override;

  private:
    struct Row {
        KRVString name;
        int status;
        bool can_tick;
        KRVString damage;
    };
    KRVString m_title;
    bool m_multiple;
    std::vector<Row> m_rows;
    std::vector<bool> m_ticks;
    std::vector<int> m_locked;
    bool m_ok = false;
};
