#include "frameworks/MoviraLegacy/MVBadgeOutlineViewRowView.h"

#include <gtest/gtest.h>

#include "kit/testing/ManualClock.h"
#include "kit/testing/UIEnvironment.h"
#include "kit/ui/Describe.h"
#include "kit/ui/Image.h"

namespace {

class MVBadgeOutlineViewRowViewTest : public ::testing::Test {
protected:
    kit::testing::ManualClock clock;
    // Fixed metrics: an 11-point medium character is 6.05 points wide.
    kit::testing::UIEnvironment ui { kit::TextMeasurement::FixedMetrics };
};

int inkedColumns(kit::Image const& image, int fromX, int toX)
{
    int inked = 0;
    for (int x = fromX; x < toX; ++x) {
        for (int y = 0; y < image.pixelHeight(); ++y) {
            if (image.pixelAt(x, y).alpha > 0) {
                ++inked;
                break;
            }
        }
    }
    return inked;
}

}

TEST_F(MVBadgeOutlineViewRowViewTest, TheBadgeIsAsWideAsItsTextAtTheRowsRightEnd)
{
    auto row = MVBadgeOutlineViewRowView::make({ 0, 0, 200, 24 });
    EXPECT_EQ(row->badgeSize(), 0) << "no badge yet";
    EXPECT_TRUE(row->badgeRect().isEmpty());

    struct Case {
        char const* text;
        double width;
    };
    Case const cases[] = {
        { "3", 6.05 + 2 * MVBadgeOutlineViewRowView::kBadgePadding },
        { "2 h 15 min", 10 * 6.05 + 2 * MVBadgeOutlineViewRowView::kBadgePadding },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.text);
        row->setBadgeValue(c.text);
        EXPECT_NEAR(row->badgeSize(), c.width, 1e-9);
        auto rect = row->badgeRect();
        EXPECT_NEAR(rect.maxX(), 200 - MVBadgeOutlineViewRowView::kTrailingInset, 1e-9);
        EXPECT_NEAR(rect.minY(), 4, 1e-9);
    }
    auto drawn = row->renderedImage(1);
    ASSERT_TRUE(drawn.ok());
    EXPECT_GT(inkedColumns(*drawn, 130, 194), 50) << "the badge is drawn where it is said to be";
    EXPECT_EQ(inkedColumns(*drawn, 0, 120), 0);
    EXPECT_NE(kit::describe(*row).find("badge=\"2 h 15 min\""), std::string::npos);

    row->setBadgeValue("");
    EXPECT_EQ(row->badgeValue(), std::nullopt) << "an empty text is no badge";
    row->setBadgeValue("4");
    row->setBadgeValue(std::nullopt);
    EXPECT_EQ(row->badgeSize(), 0);
    drawn = row->renderedImage(1);
    ASSERT_TRUE(drawn.ok());
    EXPECT_EQ(inkedColumns(*drawn, 0, 200), 0);
}
