#pragma once
// One shot taken through the suite as a studio takes it, in stages: the
// drawings scanned into a level (Folvane), painted and exported (Pigmora),
// timed and moved in a scene (Orvane). Each stage runs in a process of its
// own, as each program does, on the shot's folder; the test that strings
// them together then renders the scene with corvane.

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/krvlib/KRVUIServices.h"
#include "tests/fixtures/FolderPanelHand.h"

namespace shot {

namespace fs = std::filesystem;

// The drawings: 96 x 72 pixels, one-pixel black lines on white paper.
constexpr int width = 96;
constexpr int height = 72;
constexpr int drawings = 6;
// The drawing whose outline is left open until Gap Fix closes it.
constexpr int gapped = 4;

// In page pixels (rows counted from the top): the outline is the rectangle (8, 8)-(87, 63); a wall
// splits it at x = wall(n), and a small square (14, 40)-(24, 54) lies in the left part. So every
// drawing has three closed areas to paint: left, right and the square, and the left part widens
// from drawing to drawing.
inline int wall(int n) {
    return 30 + 6 * (n - 1);
}
// The gap: two pixels of the top edge, in the right part.
inline bool in_gap(int n, int x, int y) {
    return n == gapped && y == 8 && (x == 70 || x == 71);
}
inline bool is_line(int n, int x, int y) {
    if (in_gap(n, x, y)) {
        return false;
    }
    const bool outline =
        x >= 8 && x <= 87 && y >= 8 && y <= 63 && (x == 8 || x == 87 || y == 8 || y == 63);
    const bool split = x == wall(n) && y >= 8 && y <= 63;
    const bool square =
        x >= 14 && x <= 24 && y >= 40 && y <= 54 && (x == 14 || x == 24 || y == 40 || y == 54);
    return outline || split || square;
}

// Places to click, in page pixels (rows from the top): inside each area, and
// on the outline.
struct Spot {
    int x, y;
};
inline Spot left_area(int) {
    return {11, 20};
}
inline Spot right_area(int n) {
    return {wall(n) + 10, 30};
}
inline Spot square_area(int) {
    return {19, 47};
}
inline Spot outline(int) {
    return {8, 30};
}

// The palette colours the painter makes, 0-255 each: the left part, the
// right part, the square, and the ink of the lines.
struct Rgb {
    int r, g, b;
};
constexpr Rgb left_colour{230, 40, 40};
constexpr Rgb right_colour{40, 170, 60};
constexpr Rgb square_colour{250, 200, 30};
constexpr Rgb ink_colour{30, 60, 220};

// The shot's folder and the names in it.
inline fs::path pages(const fs::path& root) {
    return root / "paper";
}
inline fs::path model(const fs::path& root) {
    return root / "bounce.crm";
}
inline fs::path level(const fs::path& root) {
    return root / "B.lvl";
}
inline fs::path exported(const fs::path& root) {
    return root / "B.seq";
}
inline fs::path scene(const fs::path& root) {
    return root / "bounce.scene";
}

// Scripted answers as a person gives them: a folder document (level, model,
// scene) is chosen in the real folder panel by the queued hand; an image
// panel is answered with every file of the folder set for it that the panel
// lists, in name order, so a file the panel hides is never chosen.
class ShotHand : public panel_hand::PanelHandServices {
  public:
    void list_images_from(const fs::path& folder) { m_images = folder; }
    // The titles of the image panels answered, in order.
    std::vector<std::string> image_panels;

    bool run_file_open_panel(const FilePanel& panel, std::vector<KRVString>& chosen) override {
        if (!m_images.empty()) {
            image_panels.push_back(panel.title.str());
            std::vector<std::string> listed;
            std::error_code ec;
            for (const auto& entry : fs::directory_iterator(m_images, ec)) {
                if (entry.is_regular_file() && panel.offers(KRVString(entry.path().string()))) {
                    listed.push_back(entry.path().string());
                }
            }
            std::sort(listed.begin(), listed.end());
            m_images.clear();
            if (listed.empty()) {
                return false;
            }
            chosen.clear();
            for (const std::string& path : listed) {
                chosen.emplace_back(path);
            }
            return true;
        }
        return panel_hand::PanelHandServices::run_file_open_panel(panel, chosen);
    }

  private:
    fs::path m_images;
};

// A hand that types the document's whole path into the panel and presses
// Return.
inline ShotHand::Hand typed_path(const fs::path& path) {
    const QString text = QString::fromStdString(path.string());
    return [text](KRVFolderDocumentDialog& panel) {
        panel_hand::type_into(panel.inq_path_field(), text);
        panel_hand::key(panel.inq_path_field(), Qt::Key_Return);
    };
}

}  // namespace shot
