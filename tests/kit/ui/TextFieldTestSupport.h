#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "kit/testing/ManualClock.h"
#include "kit/testing/UIEnvironment.h"
#include "kit/ui/TextField.h"

namespace textfieldtest {

// Writes each editing callback into a log, with the field's text at that moment.
class RecordingFieldDelegate : public kit::TextFieldDelegate {
public:
    explicit RecordingFieldDelegate(std::vector<std::string>& log) : m_log(log) { }
    void controlTextDidBeginEditing(kit::TextField& f) override { m_log.push_back("begin " + f.stringValue()); }
    void controlTextDidChange(kit::TextField& f) override { m_log.push_back("change " + f.stringValue()); }
    void controlTextDidEndEditing(kit::TextField& f, kit::TextMovement movement) override
    {
        m_log.push_back("end " + f.stringValue() + " " + std::to_string(static_cast<long>(movement)));
    }

private:
    std::vector<std::string>& m_log;
};

// A fresh UI on a manual clock, a target whose "rename:" action logs the sender's text, and a
// recording delegate writing into the same log.
class TextFieldFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        target->addAction("rename:", [this](std::shared_ptr<kit::Object> const& sender) {
            log.push_back("action " + std::static_pointer_cast<kit::TextField>(sender)->stringValue());
        });
    }
    kit::testing::ManualClock clock;
    kit::testing::UIEnvironment ui;
    std::vector<std::string> log;
    std::shared_ptr<RecordingFieldDelegate> delegate = std::make_shared<RecordingFieldDelegate>(log);
    std::shared_ptr<kit::Object> target = std::make_shared<kit::Object>();
};

}
