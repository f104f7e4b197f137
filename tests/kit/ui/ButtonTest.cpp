#include "kit/ui/Button.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/rx/BehaviorRelay.h"
#include "kit/rx/DisposeBag.h"
#include "kit/testing/ManualClock.h"
#include "kit/testing/RxRecorder.h"
#include "kit/testing/UIEnvironment.h"
#include "kit/ui/Application.h"
#include "kit/ui/Window.h"

namespace {

using kit::Button;
using kit::ControlStateValue;

class ButtonTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        target->addAction("changed:", [this](std::shared_ptr<kit::Object> const& sender) { senders.push_back(sender); });
    }
    kit::testing::ManualClock clock;
    kit::testing::UIEnvironment ui;
    std::shared_ptr<kit::Object> target = std::make_shared<kit::Object>();
    std::vector<std::shared_ptr<kit::Object>> senders;
};

TEST_F(ButtonTest, ACheckboxClickTogglesItsStateThenSendsTheAction)
{
    auto checkbox = Button::checkbox("Launch at login", "changed:", target);
    ControlStateValue seen = ControlStateValue::Off;
    target->addAction("changed:", [&](std::shared_ptr<kit::Object> const&) { seen = checkbox->state(); });
    checkbox->performClick();
    EXPECT_EQ(seen, ControlStateValue::On);
    checkbox->performClick();
    EXPECT_EQ(checkbox->state(), ControlStateValue::Off);

    checkbox->setAllowsMixedState(true);
    checkbox->setState(ControlStateValue::Mixed);
    checkbox->performClick();
    EXPECT_EQ(checkbox->state(), ControlStateValue::On);
    checkbox->setAllowsMixedState(false);
    checkbox->setState(ControlStateValue::Mixed);
    EXPECT_EQ(checkbox->state(), ControlStateValue::On);
}

TEST_F(ButtonTest, RadioButtonsWithTheSameActionExcludeEachOther)
{
    auto group = kit::View::make();
    auto daily = Button::radio("Daily", "changed:", target);
    auto weekly = Button::radio("Weekly", "changed:", target);
    auto other = Button::radio("Other group", "other:");
    for (auto const& b : { daily, weekly, other })
        group->addSubview(b);
    other->setState(ControlStateValue::On);
    daily->performClick();
    weekly->performClick();
    EXPECT_EQ(daily->state(), ControlStateValue::Off);
    EXPECT_EQ(weekly->state(), ControlStateValue::On);
    EXPECT_EQ(other->state(), ControlStateValue::On);
}

TEST_F(ButtonTest, ADisabledButtonSendsNothing)
{
    auto button = Button::make("Quit", "changed:", target);
    button->setEnabled(false);
    button->performClick();
    EXPECT_TRUE(senders.empty());
    button->setEnabled(true);
    button->performClick();
    EXPECT_EQ(senders, std::vector<std::shared_ptr<kit::Object>> { button });
}

TEST_F(ButtonTest, TheKeyEquivalentClicksTheButtonInTheKeyWindow)
{
    auto window = kit::Window::make({ 0, 0, 300, 200 });
    auto button = Button::make("OK", "changed:", target);
    button->setKeyEquivalent("\r");
    window->contentView()->addSubview(button);
    window->makeKeyAndOrderFront();
    auto app = kit::Application::shared();
    EXPECT_FALSE(app->performKeyEquivalent(kit::Event::keyDown("\r", kit::ModifierFlags::Command)));
    EXPECT_TRUE(app->performKeyEquivalent(kit::Event::keyDown("\r")));
    EXPECT_EQ(senders.size(), 1u);
    button->setHidden(true);
    EXPECT_FALSE(app->performKeyEquivalent(kit::Event::keyDown("\r")));
}

TEST_F(ButtonTest, TheIntrinsicSizeHoldsTitleImageAndBezel)
{
    auto font = kit::Font::systemFont();
    auto push = Button::make("Quit");
    EXPECT_DOUBLE_EQ(push->intrinsicContentSize().width, font.widthOf("Quit") + 24);
    auto checkbox = Button::checkbox("Quit");
    EXPECT_DOUBLE_EQ(checkbox->intrinsicContentSize().width, font.widthOf("Quit") + 18);
    push->setImage(kit::Image::make("icon", { 16, 16 }));
    push->setImagePosition(kit::ImagePosition::ImageLeft);
    EXPECT_DOUBLE_EQ(push->intrinsicContentSize().width, font.widthOf("Quit") + 16 + 4 + 24);
}

TEST_F(ButtonTest, AnAttributedTitleGivesTheTitleItsText)
{
    auto button = Button::make("Plain");
    button->setAttributedTitle(kit::AttributedString("12:30 · Project", { .font = kit::Font::monospacedDigitSystemFont(13), .foregroundColor = {} }));
    EXPECT_EQ(button->title(), "12:30 · Project");
    button->setTitle("Plain again");
    EXPECT_FALSE(button->attributedTitle().has_value());
}

TEST_F(ButtonTest, ACheckboxsClicksAndStateAreStreams)
{
    auto checkbox = Button::checkbox("Launch at login", "changed:", target);
    kit::testing::RxRecorder<ControlStateValue> states(checkbox->stateProperty());
    std::vector<std::string> order;
    target->addAction("changed:", [&](std::shared_ptr<kit::Object> const&) { order.push_back("action"); });
    kit::rx::DisposeBag bag;
    checkbox->tap()
        .subscribe([&, weak = std::weak_ptr<Button>(checkbox)](kit::rx::Unit) {
            order.push_back("tap " + kit::stateDescription(weak.lock()->state()));
        })
        .disposedBy(bag);

    checkbox->performClick();
    checkbox->setState(ControlStateValue::Off);
    checkbox->setEnabled(false);
    checkbox->performClick();
    checkbox->setEnabled(true);
    checkbox->performClick();

    EXPECT_EQ(states.values(), (std::vector<ControlStateValue> { ControlStateValue::Off, ControlStateValue::On, ControlStateValue::On }))
        << "the value at subscription, then each click; a state set by code is not announced";
    EXPECT_EQ(order, (std::vector<std::string> { "action", "tap on", "action", "tap on" }));
}

TEST_F(ButtonTest, AButtonWithoutActionStillTapsAndItsStreamsEndWithIt)
{
    auto button = Button::make("Save");
    kit::testing::RxRecorder<kit::rx::Unit> taps(button->tap());
    kit::testing::RxRecorder<ControlStateValue> states(button->stateProperty());
    auto property = button->stateProperty();
    button->performClick();
    EXPECT_EQ(taps.values().size(), 1u);
    EXPECT_EQ(states.values().size(), 1u) << "a push button's click moves no state";

    std::weak_ptr<Button> watched = button;
    button.reset();
    EXPECT_TRUE(watched.expired()) << "no stream or binder keeps the button";
    EXPECT_TRUE(taps.isCompleted());
    EXPECT_TRUE(states.isCompleted());
    property.binder().onNext(ControlStateValue::On);
    kit::testing::RxRecorder<ControlStateValue> late(property);
    EXPECT_TRUE(late.values().empty());
    EXPECT_TRUE(late.isCompleted());
}

TEST_F(ButtonTest, AStreamBoundToTheStateSetsItWithoutAnnouncingIt)
{
    auto checkbox = Button::checkbox("Show labels");
    kit::rx::BehaviorRelay<ControlStateValue> relay(ControlStateValue::On);
    kit::testing::RxRecorder<ControlStateValue> states(checkbox->stateProperty());
    kit::rx::DisposeBag bag;
    relay.asObservable().bind(checkbox->stateProperty()).disposedBy(bag);
    EXPECT_EQ(checkbox->state(), ControlStateValue::On);
    relay.accept(ControlStateValue::Off);
    EXPECT_EQ(checkbox->state(), ControlStateValue::Off);
    EXPECT_EQ(states.values(), std::vector<ControlStateValue> { ControlStateValue::Off });
}

}
