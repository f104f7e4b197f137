#include "frameworks/MoviraLegacy/MVColorDrawingHelper.h"

#include <gtest/gtest.h>

#include <limits>

#include "kit/testing/ManualClock.h"
#include "kit/testing/UIEnvironment.h"

namespace {

using Pixel = kit::Image::Pixel;

class MVColorDrawingHelperTest : public ::testing::Test {
protected:
    kit::testing::ManualClock clock;
    kit::testing::UIEnvironment ui;
};

// Whether any pixel of the row (from the top) is inked.
bool rowIsInked(kit::Image const& image, int y)
{
    for (int x = 0; x < image.pixelWidth(); ++x) {
        if (image.pixelAt(x, y).alpha > 0)
            return true;
    }
    return false;
}

}

TEST_F(MVColorDrawingHelperTest, TheDotIsRoundInItsColourWithTheOffsetsRoomAboveOrBelow)
{
    struct Case {
        char const* name;
        double yOffset;
        int firstInkedRow, lastInkedRow;
    };
    // At scale 2: an 8-point dot is 16 pixels; an offset of 1 point is 2 pixels of room.
    Case const cases[] = {
        { "no offset", 0, 0, 15 },
        { "lowered", -1, 2, 17 },
        { "raised", 2, 0, 15 },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        auto image = MVColorDrawingHelper::imageWithDotOfColor(kit::Color::rgb(1, 0, 0), 8, c.yOffset);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->size(), (kit::Size { 8, 8 + std::abs(c.yOffset) }));
        ASSERT_EQ(image->pixelWidth(), 16);
        EXPECT_FALSE(image->isTemplate());
        for (int y = 0; y < image->pixelHeight(); ++y)
            EXPECT_EQ(rowIsInked(*image, y), y >= c.firstInkedRow && y <= c.lastInkedRow) << "row " << y;
        int middle = (c.firstInkedRow + c.lastInkedRow + 1) / 2;
        EXPECT_EQ(image->pixelAt(8, middle), (Pixel { 255, 0, 0, 255 }));
        EXPECT_EQ(image->pixelAt(0, c.firstInkedRow).alpha, 0) << "round: the corners stay clear";
    }
}

TEST_F(MVColorDrawingHelperTest, ASizeOrOffsetThatIsNotUsableGivesNone)
{
    double const nan = std::numeric_limits<double>::quiet_NaN();
    double const infinity = std::numeric_limits<double>::infinity();
    for (auto [dimensions, offset] : { std::pair { 0.0, 0.0 }, { -3.0, 0.0 }, { nan, 0.0 }, { infinity, 0.0 }, { 8.0, nan }, { 8.0, infinity } })
        EXPECT_FALSE(MVColorDrawingHelper::imageWithDotOfColor(kit::Color::black(), dimensions, offset)) << dimensions << " " << offset;
}
