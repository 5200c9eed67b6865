/*
 * Builds a list of drawings with their status and tick boxes, runs it as a modal dialog and hands
 * the ticks back if it is accepted. select is the way through: it builds the panel, applies the
 * caller's ticks, runs the panel through the user-interface services and copies the ticks out on
 * OK. Row i, tick i and list entry i always belong together, because the constructor adds one row
 * per entry, damaged ones included. Ticks change through set_tick, both for the caller's starting
 * ticks and for clicks on screen, so the ticking rules sit in one place.
 */
#include "platform/pgfvui/DrawingBrowserPanel.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QListWidget>
#include <QVBoxLayout>
#include <string>

#include "platform/drawstore/ztstore/Drawing.h"
#include "platform/drawstore/ztstore/DrawingList.h"
#include "platform/drawstore/ztstore/DrawingProvider.h"
#include "platform/krvlib/KRVUIServices.h"

namespace {

// The missing test comes first, so a damaged drawing is never classed by its process status. A
// null drawing counts as unscanned, which means that damaged implies a non-null pointer; the
// constructor relies on this.
int status_class(const Drawing* d) {
    if (d != nullptr && d->inq_is_missing()) {
        return DrawingBrowserPanel::damaged;
    }
    if (!d || d->inq_process_status() < 0) {
        return DrawingBrowserPanel::unscanned;
    }
    return d->inq_process_status() == 0 ? DrawingBrowserPanel::scanned
                                        : DrawingBrowserPanel::processed;
}

}  // namespace

DrawingBrowserPanel::DrawingBrowserPanel(const DrawingList& list, const KRVString& title,
                                         bool multiple, bool unscanned_ok, bool scanned_ok,
                                         bool processed_ok, int lock_mode)
    : m_title(title), m_multiple(multiple) {
    for (int i = 0; i < list.size(); ++i) {
        const int id = list.inq_id(i);
        // Mode 2 loads the drawing for the panel's time.
        if (lock_mode == 2 && DrawingProvider::lock(id)) {
            // Only successful locks are recorded, so the destructor releases exactly what was
            // taken. A drawing listed twice is locked and unlocked twice.
            m_locked.push_back(id);
        }
        const Drawing* d = DrawingProvider::inq_header(id);
        const int s = status_class(d);
        if (s == damaged) {
            KRVString name = d->inq_name();
            if (name.str().empty()) {
                const std::string folder = d->inq_location().str();
                // Takes the part after the last slash. With no slash, find_last_of gives npos, and
                // adding 1 wraps to 0, so the whole location is used.
                name = KRVString(folder.substr(folder.find_last_of('/') + 1));
            }
            const KRVString why = d->inq_load_problem().str().empty()
                                      ? KRVString("Could not read ") + d->inq_location()
                                      : d->inq_load_problem();
            m_rows.push_back({name, s, false, why});
            continue;
        }
        // A header that could not be had shows as "?" and follows unscanned_ok like any unscanned
        // drawing.
        const bool ok = s == unscanned ? unscanned_ok : s == scanned ? scanned_ok : processed_ok;
        m_rows.push_back({d ? d->inq_name() : KRVString("?"), s, ok, KRVString()});
    }
    m_ticks.assign(m_rows.size(), false);
}

DrawingBrowserPanel::~DrawingBrowserPanel() {
    for (int id : m_locked) {
        DrawingProvider::unlock(id);
    }
}

const KRVString& DrawingBrowserPanel::inq_name(int row) const {
    // The result is a reference, so the fallback for a bad row has to outlive the call.
    static const KRVString none;
    return row >= 0 && row < inq_num_rows() ? m_rows[row].name : none;
}

int DrawingBrowserPanel::inq_status(int row) const {
    return row >= 0 && row < inq_num_rows() ? m_rows[row].status : unscanned;
}

const KRVString& DrawingBrowserPanel::inq_damage(int row) const {
    static const KRVString none;
    return row >= 0 && row < inq_num_rows() ? m_rows[row].damage : none;
}

bool DrawingBrowserPanel::inq_can_tick(int row) const {
    return row >= 0 && row < inq_num_rows() && m_rows[row].can_tick;
}

bool DrawingBrowserPanel::inq_tick(int row) const {
    return row >= 0 && row < inq_num_rows() && m_ticks[row];
}

bool DrawingBrowserPanel::set_tick(int row, bool on) {
    if (row < 0 || row >= inq_num_rows() || (on && !m_rows[row].can_tick)) {
        return false;
    }
    // Clearing happens only after the request has passed the checks, so a refused tick leaves the
    // earlier choice in place.
    if (on && !m_multiple) {
        m_ticks.assign(m_ticks.size(), false);
    }
    m_ticks[row] = on;
    return true;
}

bool DrawingBrowserPanel::finish(bool ok) {
    m_ok = ok;
    return ok;
}

bool DrawingBrowserPanel::run_on_screen() {
    QDialog dialog;
    dialog.setWindowTitle(QString::fromStdString(m_title.str()));
    auto* layout = new QVBoxLayout(&dialog);
    auto* rows = new QListWidget(&dialog);
    static const char* status_text[] = {"unscanned", "scanned", "processed"};
    for (int i = 0; i < inq_num_rows(); ++i) {
        // Damaged rows need their own branch: status_text covers -1 to 1, shifted by one to index
        // 0 to 2, and damaged would index past its end.
        const QString state = m_rows[i].status == damaged
                                  ? "damaged: " + QString::fromStdString(m_rows[i].damage.str())
                                  : QString(status_text[m_rows[i].status + 1]);
        auto* item = new QListWidgetItem(
            QString::fromStdString(m_rows[i].name.str()) + "   (" + state + ")", rows);
        Qt::ItemFlags flags = Qt::ItemIsUserCheckable;
        // Without the enabled flag the box is still drawn but the user cannot change it.
        if (m_rows[i].can_tick) {
            flags |= Qt::ItemIsEnabled;
        }
        item->setFlags(flags);
        item->setCheckState(m_ticks[i] ? Qt::Checked : Qt::Unchecked);
    }
    // Connected after the rows are filled, so setting the first check states does not call it.
    QObject::connect(rows, &QListWidget::itemChanged, [this, rows](QListWidgetItem* item) {
        const int row = rows->row(item);
        set_tick(row, item->checkState() == Qt::Checked);
        // One click can change other rows, or be refused, so every box is set again from m_ticks.
        // Unless the list's signals are blocked, each change would emit itemChanged and enter this
        // handler again.
        const QSignalBlocker block(rows);
        for (int i = 0; i < inq_num_rows(); ++i) {
            rows->item(i)->setCheckState(m_ticks[i] ? Qt::Checked : Qt::Unchecked);
        }
    });
    layout->addWidget(rows);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    // Clicks have already altered m_ticks, even on Cancel; it is select that then leaves the
    // caller's ticks alone.
    return finish(dialog.exec() == QDialog::Accepted);
}

bool DrawingBrowserPanel::select(std::vector<bool>* ticks, const DrawingList& list,
                                 const KRVString& title, bool multiple, bool unscanned_ok,
                                 bool scanned_ok, bool processed_ok, int lock_mode) {
    if (!ticks || list.size() == 0) {
        return false;
    }
    DrawingBrowserPanel panel(list, title, multiple, unscanned_ok, scanned_ok, processed_ok,
                              lock_mode);
    for (int i = 0; i < panel.inq_num_rows() && i < static_cast<int>(ticks->size()); ++i) {
        if ((*ticks)[i]) {
            // Going through set_tick drops ticks that are not allowed. Without multiple, the last
            // allowed one wins: ticks on rows 0 and 1 leave only row 1.
            panel.set_tick(i, true);
        }
    }
    KRVUIServices* ui = KRVUIServices::inq_ui_services();
    // With no user-interface services the panel is finished as if cancelled.
    const bool ok = ui ? ui->run_modal_dialog(panel) : panel.finish(false);
    if (!ok) {
        return false;
    }
    *ticks = panel.inq_ticks();
    return true;
}
