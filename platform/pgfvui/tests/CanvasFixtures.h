#pragma once
// Drawings in the store for the canvas tests, made by code, and a fixture
// that empties the store after each test and fails on a misuse of its
// counts (a borrow not given back, an unlock without a lock).
#include <gtest/gtest.h>

#include <functional>

#include "platform/drawstore/ztstore/DrawingProvider.h"
#include "platform/drawstore/ztstore/RefDrawing.h"
#include "platform/drawstore/ztstore/tests/DrawingFixtures.h"
#include "platform/rasterkit/AlignedImage.h"

// A processed drawing of w x h at dpi whose bottom-left corner lies at
// origin (field units), put into the store; answers its id.
inline int store_drawing(int w, int h, double dpi, const Vector2& origin,
                         const std::function<bool(int, int)>& line, ChangeMngr* undo = nullptr) {
    auto* image = new AlignedImage(make_grey_pixmap(w, h, line), true, test_alignment(dpi, origin));
    return DrawingProvider::adopt(new RefDrawing(&image, nullptr, undo, nullptr));
}

class CanvasStoreTest : public ::testing::Test {
  protected:
    void SetUp() override { m_reports = DrawingProvider::inq_count_reports(); }
    void TearDown() override {
        DrawingProvider::delete_our_objects();
        EXPECT_EQ(DrawingProvider::inq_count_reports(), m_reports)
            << "the store reported a misuse of its counts";
    }

  private:
    int m_reports = 0;
};
