#include "kit/ui/Label.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/foundation/NotificationCenter.h"
#include "kit/testing/ManualClock.h"
#include "kit/testing/UIEnvironment.h"
#include "tests/kit/ui/TextFieldTestSupport.h"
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
    auto label = kit::Label::make("Movira Tracker is running");
    label->setLineBreakMode(kit::LineBreakMode::ByTruncatingTail);
    label->setFrameSize({ label->font().characterAdvance() * 10, 16 });
    EXPECT_EQ(label->displayedStringValue(), "Movira Tr…");
}

}
