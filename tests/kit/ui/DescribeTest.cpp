#include "kit/ui/Describe.h"

#include <gtest/gtest.h>

#include "kit/testing/ManualClock.h"
#include "kit/testing/UIEnvironment.h"
#include "kit/ui/Button.h"
#include "kit/ui/Label.h"
#include "kit/ui/Menu.h"
#include "kit/ui/MenuItem.h"
#include "kit/ui/PopUpButton.h"
#include "kit/ui/ProgressIndicator.h"
#include "kit/ui/SearchField.h"
#include "kit/ui/View.h"
#include "kit/ui/Window.h"

namespace {

TEST(DescribeTest, AWindowTreeReadsAsIndentedText)
{
    kit::testing::ManualClock clock;
    kit::testing::UIEnvironment ui;
    auto window = kit::Window::make({ 0, 0, 400, 300 });
    window->setTitle("Preferences");
    auto content = window->contentView();
    auto group = kit::View::make({ 10, 10, 380, 200 });
    group->setIdentifier("general");
    content->addSubview(group);
    auto launch = kit::Button::checkbox("Launch at login");
    launch->setState(kit::ControlStateValue::On);
    group->addSubview(launch);
    auto version = kit::Label::make("Version 2.0");
    version->setHidden(true);
    group->addSubview(version);
    auto unit = kit::PopUpButton::make({ "Day", "Week" });
    unit->setEnabled(false);
    group->addSubview(unit);
    group->addSubview(kit::SearchField::make("Search"));
    auto spinner = kit::ProgressIndicator::make(kit::ProgressIndicatorStyle::Spinning);
    spinner->startAnimation();
    group->addSubview(spinner);

    EXPECT_EQ(kit::describe(window),
        "Window \"Preferences\" hidden\n"
        "  View\n"
        "    View #general\n"
        "      Checkbox \"Launch at login\" state=on\n"
        "      Label \"Version 2.0\" hidden\n"
        "      PopUpButton \"Day\" items=2 disabled\n"
        "      SearchField \"\" placeholder=\"Search\"\n"
        "      ProgressIndicator animating\n");

    launch->setFrame({ 20, 150.5, 200, 18 });
    EXPECT_EQ(kit::describe(launch, { .frames = true }), "Checkbox \"Launch at login\" state=on frame=(20 150.5 200 18)\n");
    EXPECT_EQ(kit::describe(std::shared_ptr<kit::View>()), "(none)\n");
}

TEST(DescribeTest, AMenuListsItsItemsAndSubmenus)
{
    kit::testing::UIEnvironment ui;
    auto menu = kit::Menu::make("Status");
    auto start = menu->addItem("Start Timer…", "startTask:", "T");
    start->setKeyEquivalentModifierMask(kit::ModifierFlags::Command | kit::ModifierFlags::Option);
    menu->addItem(kit::MenuItem::separator());
    auto pause = menu->addItem("Pause App Tracking for…", "pauseTrackingForContainer:");
    auto durations = kit::Menu::make("Pause");
    auto five = durations->addItem("5 minutes", "pauseTrackingFor:");
    five->setTag(300);
    five->setState(kit::ControlStateValue::On);
    pause->setSubmenu(durations);
    auto sync = menu->addItem("Sync Status", "syncStatus:");
    sync->setEnabled(false);
    sync->setHidden(true);

    EXPECT_EQ(kit::describe(menu),
        "Menu \"Status\"\n"
        "  MenuItem \"Start Timer…\" action=startTask: key=⌥⇧⌘T\n"
        "  Separator\n"
        "  MenuItem \"Pause App Tracking for…\" action=pauseTrackingForContainer:\n"
        "    Menu \"Pause\"\n"
        "      MenuItem \"5 minutes\" action=pauseTrackingFor: tag=300 state=on\n"
        "  MenuItem \"Sync Status\" action=syncStatus: disabled hidden\n");
}

}
