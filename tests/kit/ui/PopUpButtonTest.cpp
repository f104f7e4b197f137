#include "kit/ui/PopUpButton.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/rx/BehaviorRelay.h"
#include "kit/rx/DisposeBag.h"
#include "kit/testing/ManualClock.h"
#include "kit/testing/RxRecorder.h"
#include "kit/testing/UIEnvironment.h"
#include "kit/ui/Menu.h"
#include "kit/ui/MenuItem.h"

namespace {

class ChoiceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (auto action : { "unitChanged:", "customRange:" })
            target->addAction(action, [this, action](std::shared_ptr<kit::Object> const&) { log.push_back(action); });
    }
    kit::testing::ManualClock clock;
    kit::testing::UIEnvironment ui;
    std::shared_ptr<kit::Object> target = std::make_shared<kit::Object>();
    std::vector<std::string> log;
};

using PopUpButtonTest = ChoiceTest;

TEST_F(PopUpButtonTest, TheFirstItemIsSelectedAndTitlesAreUnique)
{
    auto popUp = kit::PopUpButton::make({ "Day", "Week", "Month" });
    EXPECT_EQ(popUp->indexOfSelectedItem(), 0);
    EXPECT_EQ(popUp->titleOfSelectedItem(), "Day");
    popUp->addItem("Day");
    EXPECT_EQ(popUp->itemTitles(), (std::vector<std::string> { "Week", "Month", "Day" }));
    EXPECT_TRUE(popUp->selectItemWithTitle("Month"));
    EXPECT_EQ(popUp->stringValue(), "Month");
    EXPECT_EQ(popUp->itemWithTitle("Month")->state(), kit::ControlStateValue::On);
    EXPECT_EQ(popUp->itemWithTitle("Week")->state(), kit::ControlStateValue::Off);
    EXPECT_FALSE(popUp->selectItemWithTitle("Year"));
    popUp->removeItemAt(1);
    EXPECT_EQ(popUp->indexOfSelectedItem(), 0);
}

TEST_F(PopUpButtonTest, ChoosingSendsTheItemsActionElseTheButtons)
{
    auto popUp = kit::PopUpButton::make({ "Day", "Week", "Custom…" });
    popUp->setTarget(target);
    popUp->setAction("unitChanged:");
    auto custom = popUp->itemAt(2);
    custom->setTarget(target);
    custom->setAction("customRange:");

    EXPECT_TRUE(popUp->chooseItem(1));
    EXPECT_TRUE(popUp->chooseItem(2));
    EXPECT_EQ(log, (std::vector<std::string> { "unitChanged:", "customRange:" }));
    EXPECT_EQ(popUp->titleOfSelectedItem(), "Custom…");

    popUp->itemAt(0)->setEnabled(false);
    EXPECT_FALSE(popUp->chooseItem(0));
    EXPECT_FALSE(popUp->menu()->isOpen());
    EXPECT_EQ(popUp->indexOfSelectedItem(), 2);
}

TEST_F(PopUpButtonTest, EachChoiceIsAnEventAndAChangeOfTheSelectedIndex)
{
    auto popUp = kit::PopUpButton::make({ "Day", "Week", "Custom…" });
    auto custom = popUp->itemAt(2);
    custom->setTarget(target);
    custom->setAction("customRange:");
    kit::testing::RxRecorder<long> indexes(popUp->selectedIndexProperty());
    kit::testing::RxRecorder<kit::rx::Unit> events(popUp->controlEvent());

    popUp->chooseItem(1);
    popUp->selectItemAt(0);
    popUp->chooseItem(2);
    popUp->itemAt(0)->setEnabled(false);
    popUp->chooseItem(0);
    EXPECT_EQ(indexes.values(), (std::vector<long> { 0, 1, 2 }));
    EXPECT_EQ(events.values().size(), 2u) << "the item's own action counts as the button's event";
    EXPECT_EQ(log, std::vector<std::string> { "customRange:" });

    kit::rx::BehaviorRelay<long> unit(1);
    kit::rx::DisposeBag bag;
    unit.asObservable().bind(popUp->selectedIndexProperty()).disposedBy(bag);
    EXPECT_EQ(popUp->titleOfSelectedItem(), "Week");
}

}
