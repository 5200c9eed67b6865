#pragma once
// KRVHelpWindow: the program's own window for its Help pages, so Help works
// on a desktop without a web browser or an opener for local files. It shows
// one installed page at a time, follows the links between the pages
// (anchors included) and steps back and forward through the pages seen.
// Its title is the page's title. It first opens beside the main frame, off
// its menus.

#include <QWidget>
#include <string>

class QTextBrowser;
class QToolButton;

class KRVHelpWindow : public QWidget {
  public:
    KRVHelpWindow();
    ~KRVHelpWindow() override;

    // Shows the page at path (an HTML file) and brings the window to the
    // front. False, with *why saying what to do, when the file cannot be
    // read; the window then stays as it was.
    bool show_page(const QString& path, std::string* why);

    QTextBrowser* inq_browser() const { return m_browser; }
    // The file of the page shown, empty before the first.
    QString inq_page() const;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QTextBrowser* m_browser = nullptr;
    QToolButton* m_back = nullptr;
    QToolButton* m_forward = nullptr;
};
