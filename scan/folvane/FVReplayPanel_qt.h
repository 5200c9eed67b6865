#pragma once
// FVReplayPanel: Folvane's replay panel (Tools > Replay...): a window that
// flips through the open level's drawings in order, as the scanned pencil
// lines, to check the motion before the level goes to painting.
//
// The application installs it as the process's replay panel at start-up;
// the open document hands it its drawing list (none while no document is
// open). Play steps at the chosen rate until the end (round again with
// Loop on); the drawings stay the application's.

#include <QImage>
#include <QObject>
#include <memory>

#include "platform/pgfvui/PGReplayPanel_PBC.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QTimer;
class QWidget;

class FVReplayPanel : public QObject, public PGReplayPanel_PBC {
  public:
    FVReplayPanel();
    ~FVReplayPanel() override;

    // Shows and raises the window, made on first use, as a tool window of
    // the main frame (kept above it): the first time as large as the
    // picture asks and beside the browser, clear of the drawings it shows
    // and its counts and move field (smaller where that is what it takes);
    // later where the user left it.
    void show() override;
    void hide() override;
    void frame_changed() override;

    // Starts or stops stepping at the rate; play stops by itself at the
    // end of a level without loop. Playing a level without drawings does
    // nothing.
    void play();
    void stop();
    bool inq_playing() const;

    // The window (null before the first show).
    QWidget* inq_window() const { return m_window.get(); }
    // What the panel shows now: the shown drawing's greyscale (a null
    // image for an unscanned or missing drawing, or with no drawings).
    const QImage& inq_picture() const { return m_picture; }
    // "<position> / <count>  <drawing name>", or "No drawings".
    QString inq_caption() const;

  protected:
    // The picture follows the size of its view.
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void make_window();
    void show_frame();
    // Shows the picture fitted to its view (at most 480 pixels a side,
    // never enlarged).
    void show_picture();

    std::unique_ptr<QWidget> m_window;
    QLabel* m_view = nullptr;
    QLabel* m_caption = nullptr;
    QPushButton* m_play = nullptr;
    QCheckBox* m_loop = nullptr;
    QSpinBox* m_rate = nullptr;
    QTimer* m_timer = nullptr;
    QImage m_picture;
};
