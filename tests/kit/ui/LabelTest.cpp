#include "kit/ui/Label.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/foundation/NotificationCenter.h"
#include "kit/testing/ManualClock.h"
#include "kit/testing/UIEnvironment.h"
#include "kit/ui/Window.h"

namespace {

using kit::TextField;
using kit::TextMovement;

class RecordingFieldDelegate : public kit::TextFieldDelegate {
public:
    explicit RecordingFieldDelegate(std::vector<std::string>& log) : m_log(log) { }
    void controlTextDidBeginEditing(TextField& f) override { m_log.push_back("begin " + f.stringValue()); }
    void controlTextDidChange(TextField& f) override { m_log.push_back("change " + f.stringValue()); }
    void controlTextDidEndEditing(TextField& f, TextMovement movement) override
    {
        m_log.push_back("end " + f.stringValue() + " " + std::to_string(static_cast<long>(movement)));
    }

private:
    std::vector<std::string>& m_log;
};

class LabelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        target->addAction("rename:", [this](std::shared_ptr<kit::Object> const& sender) {
            log.push_back("action " + std::static_pointer_cast<TextField>(sender)->stringValue());
        });
    }
    kit::testing::ManualClock clock;
    kit::testing::UIEnvironment ui;
    std::vector<std::string> log;
    std::shared_ptr<RecordingFieldDelegate> delegate = std::make_shared<RecordingFieldDelegate>(log);
    std::shared_ptr<kit::Object> target = std::make_shared<kit::Object>();
};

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
