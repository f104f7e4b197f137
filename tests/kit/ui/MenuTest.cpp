#include "kit/ui/Menu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/testing/ManualClock.h"
#include "kit/testing/UIEnvironment.h"
#include "kit/ui/Application.h"
#include "kit/ui/Describe.h"
#include "kit/ui/MenuItem.h"
#include "kit/ui/UserInterfaceValidation.h"
#include "kit/ui/Window.h"
#include "kit/ui/WindowController.h"

namespace {

using kit::Menu;
using kit::MenuItem;

// An application delegate that answers the status menu's actions and validates them.
class StatusMenuDelegate : public kit::Object, public kit::ApplicationDelegate, public kit::MenuItemValidation, public kit::MenuDelegate {
public:
    explicit StatusMenuDelegate(std::vector<std::string>& log) : m_log(log)
    {
        for (auto action : { "startTask:", "stopTask:", "toggleTracking:", "askToQuit:" })
            addAction(action, [this, action](std::shared_ptr<kit::Object> const&) { m_log.push_back(std::string("action ") + action); });
    }

    bool validateMenuItem(MenuItem& item) override
    {
        m_log.push_back("validate " + item.action().name());
        if (item.action() == kit::Selector("toggleTracking:"))
            item.setTitle(tracking ? "Pause until Tomorrow" : "Resume App Tracking");
        if (item.action() == kit::Selector("stopTask:"))
            item.setHidden(!timerRuns);
        if (item.action() == kit::Selector("startTask:") || item.action() == kit::Selector("stopTask:"))
            return taskButtonsEnabled;
        return true;
    }

    void menuNeedsUpdate(Menu&) override { m_log.push_back("menuNeedsUpdate"); }
    void menuWillOpen(Menu& menu) override
    {
        m_log.push_back("menuWillOpen");
        if (optionHeldWhenOpening)
            *optionHeldWhenOpening = kit::hasFlags(kit::Event::currentModifierFlags(), kit::ModifierFlags::Option);
        if (insertOnOpen)
            menu.insertItem(MenuItem::make("Quick Start", "startTask:"), 0);
    }
    void menuDidClose(Menu&) override { m_log.push_back("menuDidClose"); }

    bool tracking = true;
    bool timerRuns = false;
    bool taskButtonsEnabled = true;
    bool insertOnOpen = false;
    bool* optionHeldWhenOpening = nullptr;

private:
    std::vector<std::string>& m_log;
};

class MenuTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        delegate = std::make_shared<StatusMenuDelegate>(log);
        kit::Application::shared()->setDelegate(delegate);
        menu = Menu::make("Status");
        menu->setDelegate(delegate);
        start = menu->addItem("Start Timer…", "startTask:", "t");
        stop = menu->addItem("Stop Timer", "stopTask:");
        toggle = menu->addItem("Pause", "toggleTracking:");
        menu->addItem(MenuItem::separator());
        quit = menu->addItem("Quit", "askToQuit:", "q");
    }

    kit::testing::ManualClock clock;
    kit::testing::UIEnvironment ui;
    std::vector<std::string> log;
    std::shared_ptr<StatusMenuDelegate> delegate;
    std::shared_ptr<Menu> menu;
    std::shared_ptr<MenuItem> start, stop, toggle, quit;
};

TEST_F(MenuTest, OpeningAsksTheDelegateThenValidatesEveryItemIncludingHiddenOnes)
{
    stop->setHidden(true);
    menu->open();
    EXPECT_EQ(log, (std::vector<std::string> { "menuNeedsUpdate", "menuWillOpen", "validate startTask:", "validate stopTask:",
                       "validate toggleTracking:", "validate askToQuit:" }));
    EXPECT_TRUE(menu->isOpen());
}

TEST_F(MenuTest, TheEnabledStateComesFromValidateMenuItemOfTheTargetAlongTheChain)
{
    delegate->taskButtonsEnabled = false;
    delegate->tracking = false;
    menu->open();
    EXPECT_FALSE(start->isEnabled());
    EXPECT_TRUE(toggle->isEnabled());
    EXPECT_EQ(toggle->title(), "Resume App Tracking");
    EXPECT_TRUE(stop->isHidden());

    menu->close();
    delegate->taskButtonsEnabled = true;
    delegate->timerRuns = true;
    menu->open();
    EXPECT_TRUE(start->isEnabled());
    EXPECT_FALSE(stop->isHidden());
}

TEST_F(MenuTest, AFirstResponderThatAnswersTheActionValidatesInsteadOfTheDelegate)
{
    class Controller : public kit::WindowController, public kit::MenuItemValidation {
    public:
        Controller() { addAction("toggleTracking:", [](std::shared_ptr<kit::Object> const&) { }); }
        bool validateMenuItem(MenuItem&) override
        {
            ++asked;
            return false;
        }
        int asked = 0;
    };
    auto controller = std::make_shared<Controller>();
    controller->setWindow(kit::Window::make({ 0, 0, 300, 200 }));
    controller->showWindow();

    menu->open();
    EXPECT_EQ(controller->asked, 1);
    EXPECT_FALSE(toggle->isEnabled());
    EXPECT_EQ(std::count(log.begin(), log.end(), "validate toggleTracking:"), 0);
}

TEST_F(MenuTest, TheRulesForItemsWithoutAValidator)
{
    class InterfaceValidator : public kit::Object, public kit::UserInterfaceValidation {
    public:
        InterfaceValidator() { addAction("copy:", [](std::shared_ptr<kit::Object> const&) { }); }
        bool validateUserInterfaceItem(kit::ValidatedUserInterfaceItem const& item) override { return item.tag() == 7; }
    };
    auto validator = std::make_shared<InterfaceValidator>();
    auto plainTarget = std::make_shared<kit::Object>();
    plainTarget->addAction("paste:", [](std::shared_ptr<kit::Object> const&) { });

    struct Case {
        char const* name;
        std::shared_ptr<MenuItem> item;
        bool enabled;
    };
    auto withTarget = [](std::shared_ptr<MenuItem> item, std::shared_ptr<kit::Object> const& target, long tag = 0) {
        item->setTarget(target);
        item->setTag(tag);
        return item;
    };
    auto submenuHolder = MenuItem::make("More");
    submenuHolder->setSubmenu(Menu::make("More"));
    std::vector<Case> cases {
        { "no action, no submenu", MenuItem::make("Info"), false },
        { "no action, with a submenu", submenuHolder, true },
        { "an action nobody answers", MenuItem::make("Nothing", "nobodyAnswers:"), false },
        { "a target that does not answer the action", withTarget(MenuItem::make("Copy", "paste:"), validator), false },
        { "a target without a validator", withTarget(MenuItem::make("Paste", "paste:"), plainTarget), true },
        { "validateUserInterfaceItem says yes", withTarget(MenuItem::make("Copy", "copy:"), validator, 7), true },
        { "validateUserInterfaceItem says no", withTarget(MenuItem::make("Copy", "copy:"), validator, 8), false },
    };
    auto other = Menu::make();
    for (auto const& c : cases)
        other->addItem(c.item);
    other->open();
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.item->isEnabled(), c.enabled);
    }
}

TEST_F(MenuTest, WithoutAutoenablingItemsKeepTheirOwnState)
{
    menu->setAutoenablesItems(false);
    start->setEnabled(false);
    menu->open();
    EXPECT_FALSE(start->isEnabled());
    EXPECT_TRUE(std::none_of(log.begin(), log.end(), [](auto const& line) { return line.starts_with("validate"); }));
}

TEST_F(MenuTest, ItemsInsertedWhileOpeningAreValidatedToo)
{
    delegate->insertOnOpen = true;
    delegate->taskButtonsEnabled = false;
    menu->open();
    EXPECT_EQ(menu->itemAt(0)->title(), "Quick Start");
    EXPECT_FALSE(menu->itemAt(0)->isEnabled());
}

TEST_F(MenuTest, ChoosingAnItemClosesTheMenuThenSendsItsAction)
{
    menu->open();
    log.clear();
    EXPECT_TRUE(menu->chooseItem(toggle));
    EXPECT_FALSE(menu->isOpen());
    EXPECT_EQ(log, (std::vector<std::string> { "menuDidClose", "action toggleTracking:" }));
}

TEST_F(MenuTest, ADisabledOrHiddenItemCannotBeChosen)
{
    delegate->taskButtonsEnabled = false;
    menu->open();
    log.clear();
    EXPECT_FALSE(menu->chooseItem(start));
    EXPECT_FALSE(menu->chooseItem(stop));
    EXPECT_TRUE(menu->isOpen());
    EXPECT_TRUE(log.empty());
}

TEST_F(MenuTest, ChoosingInASubmenuClosesBothMenus)
{
    auto pause = MenuItem::make("Pause App Tracking for…", "toggleTracking:");
    auto submenu = Menu::make("Pause");
    auto fiveMinutes = submenu->addItem("5 minutes", "toggleTracking:");
    fiveMinutes->setTag(300);
    pause->setSubmenu(submenu);
    menu->addItem(pause);
    EXPECT_EQ(submenu->supermenu(), menu);

    menu->open();
    submenu->open();
    log.clear();
    EXPECT_TRUE(submenu->chooseItem(fiveMinutes));
    EXPECT_FALSE(submenu->isOpen());
    EXPECT_FALSE(menu->isOpen());
    EXPECT_EQ(log, (std::vector<std::string> { "menuDidClose", "action toggleTracking:" }));
}

TEST_F(MenuTest, AKeyEquivalentFiresOnlyWhenItsItemValidates)
{
    EXPECT_TRUE(menu->performKeyEquivalent(kit::Event::keyDown("q", kit::ModifierFlags::Command)));
    EXPECT_EQ(log, (std::vector<std::string> { "validate askToQuit:", "action askToQuit:" }));

    log.clear();
    delegate->taskButtonsEnabled = false;
    EXPECT_FALSE(menu->performKeyEquivalent(kit::Event::keyDown("t", kit::ModifierFlags::Command)));
    EXPECT_EQ(log, (std::vector<std::string> { "validate startTask:" }));

    log.clear();
    EXPECT_FALSE(menu->performKeyEquivalent(kit::Event::keyDown("q", kit::ModifierFlags::Command | kit::ModifierFlags::Shift)));
    EXPECT_TRUE(log.empty());
}

TEST_F(MenuTest, AHiddenItemsKeyEquivalentWorksOnlyWhenAllowed)
{
    quit->setHidden(true);
    EXPECT_FALSE(menu->performKeyEquivalent(kit::Event::keyDown("q", kit::ModifierFlags::Command)));
    quit->setAllowsKeyEquivalentWhenHidden(true);
    EXPECT_TRUE(menu->performKeyEquivalent(kit::Event::keyDown("q", kit::ModifierFlags::Command)));
}

TEST_F(MenuTest, TheApplicationOffersKeyEquivalentsToTheMainMenu)
{
    kit::Application::shared()->setMainMenu(menu);
    EXPECT_TRUE(kit::Application::shared()->performKeyEquivalent(kit::Event::keyDown("q", kit::ModifierFlags::Command)));
    EXPECT_EQ(log.back(), "action askToQuit:");
}

TEST_F(MenuTest, AnAlternateItemShowsWhileItsModifiersAreHeld)
{
    auto plain = MenuItem::make("Open Movira", "toggleTracking:");
    auto alternate = MenuItem::make("Open Movira and Pause", "toggleTracking:");
    alternate->setAlternate(true);
    alternate->setKeyEquivalentModifierMask(kit::ModifierFlags::Option);
    auto other = Menu::make();
    other->addItem(plain);
    other->addItem(alternate);
    other->addItem("Quit", "askToQuit:");

    EXPECT_EQ(other->displayedItems(kit::ModifierFlags::None).front(), plain);
    EXPECT_EQ(other->displayedItems(kit::ModifierFlags::Option).front(), alternate);
    EXPECT_EQ(other->displayedItems(kit::ModifierFlags::Option).size(), 2u);
    // Keys outside the key-equivalent modifiers do not count.
    EXPECT_EQ(other->displayedItems(kit::ModifierFlags::Option | kit::ModifierFlags::CapsLock).front(), alternate);
}

TEST_F(MenuTest, TheDelegateReadsTheModifierKeysHeldWhenTheMenuOpens)
{
    bool optionHeld = false;
    delegate->optionHeldWhenOpening = &optionHeld;
    kit::Event::setCurrentModifierFlags(kit::ModifierFlags::Option);
    EXPECT_EQ(kit::rawValue(kit::ModifierFlags::Option), 0x80000u);
    menu->open();
    EXPECT_TRUE(optionHeld);
}

TEST_F(MenuTest, AWeakTargetThatIsGoneFallsBackToTheChain)
{
    auto target = std::make_shared<kit::Object>();
    int calls = 0;
    target->addAction("startTask:", [&](std::shared_ptr<kit::Object> const&) { ++calls; });
    start->setTarget(target);
    menu->open();
    menu->chooseItem(start);
    EXPECT_EQ(calls, 1);

    target.reset();
    menu->open();
    log.clear();
    menu->chooseItem(start);
    EXPECT_EQ(log.back(), "action startTask:");
}

TEST_F(MenuTest, ItemsBelongToOneMenu)
{
    auto other = Menu::make();
    EXPECT_DEATH(other->addItem(start), "one menu only");
    menu->removeItem(start);
    other->addItem(start);
    EXPECT_EQ(start->menu(), other);
    EXPECT_EQ(menu->indexOfItem(*start), -1);
}

}
