#pragma once
// KRVWindowPlacement: every window opens wholly on screen. The first time a
// window is shown, a top-level one (main frame, tool window, panel, dialog)
// is fitted into the available area of its screen, frame and title bar
// included, and a child window of the main frame into the part of the frame's
// window area that is visible: moved up and left as far as needed, and made
// smaller only when it is larger than that area (never below its minimum
// size). A tool window the program has not placed itself opens beside the
// window it belongs to (see beside). Windows moved or resized after that are
// left where the user or the program puts them, except that a window whose
// content grows it past the edge of the screen it lay wholly on is fitted
// again (never a maximised or full-screen one: the window system gives it
// the screen).
//
// A window is placed at the size it takes once shown (its content laid
// out), with the frame the window system draws around it. That frame is
// known only once the window system has framed a window (the frame a window
// manager has only begun, at the screen's corner, counts as none): until
// then it is taken to be the one drawn around the program's other windows,
// and a window resized meanwhile is asked for at its place again; a
// window placed so whose frame, once drawn, reaches past the screen's edge
// is placed again with it.
//
// The application installs the rule once (KRVApp does at start-up). On the
// offscreen platform there is no screen a user looks at, so nothing is
// moved there: tests lay windows out at the sizes they need.

#include <QObject>
#include <QRect>
#include <vector>

class QWidget;

class KRVWindowPlacement : public QObject {
  public:
    // Installs the rule for every window of the running QApplication; once
    // per process, later calls do nothing.
    static void install();

    // Fits w now (a top-level window or a window of a QMdiArea) as above;
    // true when it was moved or resized. Nothing on the offscreen platform.
    static bool fit(QWidget* w);
    // The same, asked for by the program: on the offscreen platform too.
    static bool fit_asked(QWidget* w);
    // Fits w and shows it.
    static void show_on_screen(QWidget* w);
    // Shows w, a top-level window: the first time beside owner (as
    // place_beside; fitted when owner is null or not shown), later where it
    // was left, fitted on screen again.
    static void show_beside(QWidget* w, QWidget* owner);
    // Moves w, a top-level window not yet on screen (or about to be mapped),
    // beside owner, a window on screen (a top-level one, or one inside the
    // main frame's window area, taken where it shows), by the rule of beside
    // on owner's screen. A window larger than the screen is first made as
    // small as it needs, and one that would reach over owner's title bar
    // and menus is made shorter so it fits below them, where its minimum
    // size allows. A window keeping a field in sight (keep_in_sight) goes
    // beside the window of owner's window area that holds the field, when
    // there is one. True when it was moved. Asked for, it places on the
    // offscreen platform too.
    static bool place_beside(QWidget* w, QWidget* owner);

    // Moves w, a top-level window not yet on screen, beside what it serves:
    // in_sight, rectangles on screen the user works in while w is up (the
    // drawings a browser shows, its counts and fields), stay uncovered. It
    // goes beside the rectangle holding them all by the rule of beside,
    // clear of them and of the program's tool windows, at its size where a
    // side has room, else made as small as a side's room needs (never below
    // its minimum size), the side that leaves it largest. Where no side has
    // room even so, or in_sight is empty, as place_beside(w, owner). True
    // when it was moved. Asked for, it places on the offscreen platform too.
    static bool place_clear_of(QWidget* w, QWidget* owner, const std::vector<QRect>& in_sight);

    // The widget the user types into just now, outside w's window: the one
    // with the keyboard focus when it takes typed text (a line edit, a text
    // field, a spin box); null when there is none.
    static QWidget* typing_field(const QWidget* w);
    // Keeps field, a widget on screen the user types into (a cell being
    // edited), in sight of w, a top-level window: placed by the rule beside
    // its owner, fitted, placed again once framed or when it grows, w's
    // frame goes clear of the field while the field is shown and its
    // window's focus; w already on screen over it is moved off it now. A
    // null field forgets the one kept.
    static void keep_in_sight(QWidget* w, QWidget* field);
    // Widens what is kept in sight with field (keep_in_sight) to area, in
    // the coordinates of field's parent, as far as the parent shows it: a
    // cell being typed into keeps the column it belongs to in sight, where
    // the next cell the user types into lies. An empty area keeps the field
    // alone.
    static void keep_in_sight_around(QWidget* field, const QRect& area);

    // Where a window whose frame has size goes beside a window whose frame
    // is owner (its content, under its title bar and menus, starting at
    // owner_content_top), within area, covering none of the frames others:
    // right of it, else left of it (tops in line, moved down past others),
    // else below it, else above it (left edges in line, moved right past
    // others), each slid along that side as far as area needs. Where no
    // side has room, at owner's right or left side pushed into area, its top
    // just below owner's menus so they stay in sight and moved down past
    // others: the side clear of others, else the one covering less of owner.
    static QRect beside(const QSize& size, const QRect& owner, int owner_content_top,
                        const QRect& area, const std::vector<QRect>& others = {});

    // Where a window whose frame is `frame` goes when fitted into `area`
    // (both in one coordinate space); `minimum` is the least size it may be
    // given.
    static QRect fitted(const QRect& frame, const QRect& area, const QSize& minimum);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    KRVWindowPlacement() = default;
    // w was resized from before: fitted again when that took it past the
    // edge of the screen it lay wholly on.
    void grown(QWidget* w, const QSize& before);
    // w, a top-level window the rule placed before it was framed, was
    // exposed (exposed true), moved or resized: once its frame is known, it
    // is checked with the frame as drawn (once).
    static void framed(QWidget* w, bool exposed);
};
