/*
 * Builds test pixmaps from a formula, reads their samples back, and starts and stops a whole
 * Tessary around each test. The fixture's tests can rely on a splice window being open, since
 * SetUp checks for it.
 */
#include "scan/tessary/tests/TessaryTestSupport.h"

#include "platform/rasterkit/KRVPixmap.h"
#include "platform/rasterkit/TiledMipMap.h"
#include "scan/tessary/SpliceInterface.h"
#include "scan/tessary/TessaryApp_PBC.h"

namespace tsytest {

// Samples of a pixel lie side by side, so with spp 4, sample 1 of pixel 2 is at index 2 * 4 + 1 =
// 9, counted in 16-bit units when bps is 16 and in bytes otherwise. Values are cut to the sample
// size: 300 is stored as 44 in 8 bits.
KRVPixmap* make_pixmap(int width, int height, int spp, int bps, double dpi,
                       const std::function<int(int, int, int)>& value) {
    auto* pixmap = new KRVPixmap(width, height, spp, bps);
    for (int y = 0; y < height; ++y) {
        unsigned char* row = pixmap->inq_row(y);
        for (int x = 0; x < width; ++x) {
            for (int s = 0; s < spp; ++s) {
                const int v = value(x, y, s);
                if (bps == 16) {
                    reinterpret_cast<std::uint16_t*>(row)[x * spp + s] =
                        static_cast<std::uint16_t>(v);
                } else {
                    row[x * spp + s] = static_cast<unsigned char>(v);
                }
            }
        }
    }
    pixmap->set_dpi(dpi, 1.0);
    return pixmap;
}

// Two or four samples per pixel mean the last one is alpha: grey 100 with spp 4 and bps 8 gives
// 100, 100, 100, 255.
KRVPixmap* flat_pixmap(int width, int height, int spp, int bps, double dpi, int grey) {
    const int full = bps == 16 ? 65535 : 255;
    const bool alpha = spp == 2 || spp == 4;
    return make_pixmap(width, height, spp, bps, dpi,
                       [=](int, int, int s) { return alpha && s == spp - 1 ? full : grey; });
}

TiledMipMap* tiled(KRVPixmap* pixmap) {
    return new TiledMipMap(pixmap, true);
}

int sample(const KRVPixmap& pixmap, int x, int y, int s) {
    const unsigned char* row = pixmap.inq_row_RO(y);
    const int spp = pixmap.inq_samples_per_pixel();
    if (pixmap.inq_bits_per_sample() == 16) {
        return reinterpret_cast<const std::uint16_t*>(row)[x * spp + s];
    }
    return row[x * spp + s];
}

// A failed ASSERT here makes googletest skip the test body, though TearDown still runs.
void TessaryTest::SetUp() {
    harness = std::make_unique<KRVAppTestHarness>();
    app = std::make_unique<TestTessary>();
    ASSERT_TRUE(harness->start(*app));
    ASSERT_NE(TessaryApp_PBC::inq_splice_window(), nullptr);
}

// The application goes before the harness it was started on.
void TessaryTest::TearDown() {
    app.reset();
    harness.reset();
    SpliceInterface::unload();
}

std::vector<std::string> TessaryTest::alert_messages() const {
    std::vector<std::string> messages;
    for (const auto& q : harness->ui().inq_questions()) {
        if (q.kind == KRVScriptedUIServices::Kind::alert) {
            messages.push_back(q.message.str());
        }
    }
    return messages;
}

}  // namespace tsytest
