#include "kit/ui/SearchField.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/testing/ManualClock.h"
#include "kit/testing/RxRecorder.h"
#include "kit/testing/UIEnvironment.h"
#include "tests/kit/ui/TextFieldTestSupport.h"

namespace {

using kit::TextField;
using kit::TextMovement;

class SearchFieldTest : public textfieldtest::TextFieldFixture { };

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

TEST_F(SearchFieldTest, ClearingTheSearchIsAChangeOfTheText)
{
    auto search = kit::SearchField::make("Search");
    kit::testing::RxRecorder<std::string> texts(search->textProperty());
    kit::testing::RxRecorder<kit::rx::Unit> events(search->controlEvent());
    search->enterText("Pro");
    search->cancelSearch();
    search->cancelSearch();
    EXPECT_EQ(texts.values(), (std::vector<std::string> { "", "Pro", "" }));
    EXPECT_EQ(events.values().size(), 2u) << "each keystroke and the clearing send the action";
}

}
