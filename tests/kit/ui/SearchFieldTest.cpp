#include "kit/ui/SearchField.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/testing/ManualClock.h"
#include "kit/testing/UIEnvironment.h"

namespace {

using kit::TextField;
using kit::TextMovement;

class SearchFieldTest : public ::testing::Test {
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
    std::shared_ptr<kit::Object> target = std::make_shared<kit::Object>();
};

TEST_F(SearchFieldTest, ASearchFieldSendsAsTheUserTypesUnlessItWaitsForTheWholeString)
{
    auto search = kit::SearchField::make("Search");
    search->setTarget(target);
    search->setAction("rename:");
    search->enterText("Pro");
    search->enterText("Project");
    EXPECT_EQ(log, (std::vector<std::string> { "action Pro", "action Project" }));

    log.clear();
    search->setSendsWholeSearchString(true);
    search->enterText("Project A");
    EXPECT_TRUE(log.empty());
    search->endEditing(TextMovement::Return);
    EXPECT_EQ(log, std::vector<std::string> { "action Project A" });

    log.clear();
    search->cancelSearch();
    EXPECT_EQ(log, std::vector<std::string> { "action " });
    search->cancelSearch();
    EXPECT_EQ(log.size(), 1u);
}

}
