#include "kit/ui/Label.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "kit/foundation/NotificationCenter.h"
#include "kit/testing/ManualClock.h"
#include "kit/testing/UIEnvironment.h"
#include "tests/kit/ui/TextFieldTestSupport.h"
#include "kit/ui/TextRenderer.h"
#include "kit/ui/Window.h"

namespace {

using kit::TextField;
using kit::TextMovement;

class LabelTest : public textfieldtest::TextFieldFixture { };

TEST_F(LabelTest, ALabelCannotBeEdited)
{
    auto label = kit::Label::make("Version 2.0");
    label->setDelegate(delegate);
    label->enterText("Changed");
    EXPECT_EQ(label->stringValue(), "Version 2.0");
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(label->acceptsFirstResponder());
}

TEST_F(LabelTest, ALongLabelIsCutToItsWidth)
{
    // Counted in characters of the fixed metrics.
    ui.setTextMeasurement(kit::TextMeasurement::FixedMetrics);
    auto label = kit::Label::make("Movira Tracker is running");
    label->setLineBreakMode(kit::LineBreakMode::ByTruncatingTail);
    label->setFrameSize({ label->font().characterAdvance() * 10, 16 });
    EXPECT_EQ(label->displayedStringValue(), "Movira Tr…");
}

TEST_F(LabelTest, AFittingSizeIsMeasuredByPangoAndFollowsTheFont)
{
    auto label = kit::Label::make("Illinois Wharf");
    auto font = label->font();
    EXPECT_EQ(label->fittingSize().width, std::ceil(kit::TextRenderer::widthOf("Illinois Wharf", font)));
    // Not the fixed metrics: the narrow letters make it far shorter than 14 equal advances.
    EXPECT_LT(label->fittingSize().width, 14 * font.characterAdvance() - 10);
    double regular = label->fittingSize().width;
    label->setFont(kit::Font::boldSystemFont(13));
    EXPECT_GT(label->fittingSize().width, regular);
    label->setFont(kit::Font::systemFont(26));
    EXPECT_NEAR(label->fittingSize().width, 2 * regular, 2);
    EXPECT_GT(label->fittingSize().height, 26);
}

TEST_F(LabelTest, ATruncatedTitleEndsInAnEllipsisWithinItsWidth)
{
    auto label = kit::Label::make("Quarterly report for the whole organisation");
    label->setLineBreakMode(kit::LineBreakMode::ByTruncatingTail);
    label->setFrameSize({ 120, 16 });
    std::string shown = label->displayedStringValue();
    ASSERT_GE(shown.size(), 3u);
    EXPECT_EQ(shown.substr(shown.size() - 3), "…");
    EXPECT_LE(label->font().widthOf(shown), 120);
    EXPECT_GT(shown.size(), 4u);
}

}
