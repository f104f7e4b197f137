#include "kit/ui/ImageView.h"

#include <gtest/gtest.h>

#include "kit/testing/UIEnvironment.h"

namespace {

TEST(ImageViewTest, TheImageIsScaledIntoTheFrameByItsScaling)
{
    kit::testing::UIEnvironment ui;
    auto view = kit::ImageView::make(kit::Image::make("AppIcon", { 64, 32 }));
    view->setFrameSize({ 32, 32 });
    struct Case {
        kit::ImageScaling scaling;
        kit::Size drawn;
    };
    Case const cases[] = {
        { kit::ImageScaling::ProportionallyDown, { 32, 16 } },
        { kit::ImageScaling::AxesIndependently, { 32, 32 } },
        { kit::ImageScaling::None, { 64, 32 } },
    };
    for (auto const& c : cases) {
        view->setImageScaling(c.scaling);
        EXPECT_EQ(view->drawnImageSize(), c.drawn);
    }
    view->setFrameSize({ 256, 256 });
    view->setImageScaling(kit::ImageScaling::ProportionallyDown);
    EXPECT_EQ(view->drawnImageSize(), (kit::Size { 64, 32 }));
    view->setImageScaling(kit::ImageScaling::ProportionallyUpOrDown);
    EXPECT_EQ(view->drawnImageSize(), (kit::Size { 256, 128 }));
}

}
