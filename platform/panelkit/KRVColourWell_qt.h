#pragma once
// KRVColourWell: a button that shows a colour. Clicking it makes it the
// active well: the shared colour panel comes up with the well's colour, and
// every colour the user picks there goes into the well (colour_changed is
// emitted) until another well becomes active or this one is deactivated.
// Closing the panel (its close box, Escape) unlinks the active well, so the
// well never shows a link to a panel that is not there: the next click on it
// links it again and brings the panel back.
// A well being deleted (with its dialog, at any point of Qt's teardown) lets
// go of the panel and touches no other widget.

#include <QToolButton>

#include "platform/krvlib/KRVColour.h"

class ColourPanel_PBC;

class KRVColourWell : public QToolButton {
    Q_OBJECT

  public:
    explicit KRVColourWell(QWidget* parent = nullptr);
    ~KRVColourWell() override;

    // Sets the shown colour without emitting colour_changed; a linked panel
    // is set to it too (its watchers hear nothing).
    void set_colour(const KRVColour& colour);
    const KRVColour& inq_colour() const { return m_colour; }

    void activate();
    void deactivate();
    bool inq_is_active() const;
    static KRVColourWell* inq_active_well();

  signals:
    void colour_changed(const KRVColour& colour);

  private:
    void paint_swatch();
    // Stops following the colour panel without touching the button.
    void release();

    KRVColour m_colour;
    ColourPanel_PBC* m_watched = nullptr;
    int m_watcher = 0;
    QMetaObject::Connection m_closed;
};
