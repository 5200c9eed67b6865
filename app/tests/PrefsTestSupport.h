#pragma once
// Shared pieces of the preference and layout tests: a settings folder of
// the test's own, and a watcher that records what it hears.

#include <ostream>
#include <string>
#include <vector>

#include "app/OrvanePrefsWatcher.h"
#include "platform/krvlib/KRVColour.h"
#include "platform/krvlib/KRVRectangle.h"

// Readable values in test failures.
inline void PrintTo(const KRVRectangle& r, std::ostream* os) {
    *os << "(" << r.inq_left() << ", " << r.inq_bottom() << ") " << r.inq_width() << " x "
        << r.inq_height();
}
inline void PrintTo(const KRVColour& c, std::ostream* os) {
    *os << "(" << c.inq_red() << ", " << c.inq_green() << ", " << c.inq_blue() << ", "
        << c.inq_alpha() << ")";
}

namespace orvanetest {

// Points CELVAN_HOME at a fresh folder for the test's life and puts the
// old value back afterwards.
class ScopedHome {
  public:
    explicit ScopedHome(const std::string& name);
    ScopedHome(const ScopedHome&) = delete;
    ScopedHome& operator=(const ScopedHome&) = delete;
    ~ScopedHome();
    const std::string& path() const { return m_path; }

  private:
    std::string m_path;
    std::string m_old;
    bool m_had_old = false;
};

// Records each notice as a text: "colour 3", "columns", "frames".
class RecordingWatcher : public OrvanePrefsWatcher {
  public:
    void selected_column_colour_changed() override { heard.push_back("columns"); }
    void selected_frame_colour_changed() override { heard.push_back("frames"); }
    void colour_changed(int index) override { heard.push_back("colour " + std::to_string(index)); }
    std::vector<std::string> heard;
};

}  // namespace orvanetest
