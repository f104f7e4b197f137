#include "kit/ui/TextField.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/foundation/NotificationCenter.h"
#include "kit/rx/BehaviorRelay.h"
#include "kit/rx/DisposeBag.h"
#include "kit/testing/ManualClock.h"
#include "kit/testing/RxRecorder.h"
#include "kit/testing/UIEnvironment.h"
#include "kit/ui/Window.h"
#include "tests/kit/ui/TextFieldTestSupport.h"

namespace {

using kit::TextField;
using kit::TextMovement;

class TextFieldTest : public textfieldtest::TextFieldFixture { };

TEST_F(TextFieldTest, EditingTellsTheDelegateAndReturnSendsTheAction)
{
    auto window = kit::Window::make({ 0, 0, 300, 100 });
    auto field = TextField::make("Old");
    field->setDelegate(delegate);
    field->setTarget(target);
    field->setAction("rename:");
    window->contentView()->addSubview(field);

    field->enterText("New name");
    EXPECT_EQ(window->firstResponder(), field);
    EXPECT_TRUE(field->isEditing());
    field->endEditing(TextMovement::Return);
    EXPECT_EQ(log, (std::vector<std::string> { "begin Old", "change New name", "end New name 16", "action New name" }));
}

TEST_F(TextFieldTest, WhichEndsOfEditingSendTheAction)
{
    struct Case {
        char const* name;
        bool sendsOnEnd;
        TextMovement movement;
        bool sent;
    };
    Case const cases[] = {
        { "return", false, TextMovement::Return, true },
        { "tab", false, TextMovement::Tab, false },
        { "tab, sending on end", true, TextMovement::Tab, true },
        { "cancel, sending on end", true, TextMovement::Cancel, false },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        auto field = TextField::make();
        field->setTarget(target);
        field->setAction("rename:");
        field->setSendsActionOnEndEditing(c.sendsOnEnd);
        field->enterText("x");
        field->endEditing(c.movement);
        EXPECT_EQ(!log.empty(), c.sent);
    }
}

TEST_F(TextFieldTest, TheEndOfEditingIsPostedWithTheMovement)
{
    auto field = TextField::make();
    long movement = 0;
    kit::DisposeBag observation;
    kit::NotificationCenter::defaultCenter().addObserver(
        TextField::kTextDidEndEditingNotification,
        [&](kit::Notification const& n) { movement = n.userInfo["NSTextMovement"].asInteger().value_or(-1); }, field.get()).disposedBy(observation);
    field->enterText("x");
    field->endEditing(TextMovement::Tab);
    EXPECT_EQ(movement, 0x11);
}

TEST_F(TextFieldTest, TheTextIsAStreamOfTheUsersChangesAndReturnIsItsEvent)
{
    auto field = TextField::make("Old");
    kit::testing::RxRecorder<std::string> texts(field->textProperty());
    kit::testing::RxRecorder<kit::rx::Unit> events(field->controlEvent());
    field->enterText("New");
    field->setStringValue("Set by code");
    field->enterText("Newer");
    field->endEditing(TextMovement::Tab);
    EXPECT_TRUE(events.values().empty()) << "Tab sends no action";
    field->beginEditing();
    field->endEditing(TextMovement::Return);
    EXPECT_EQ(texts.values(), (std::vector<std::string> { "Old", "New", "Newer" }));
    EXPECT_EQ(events.values().size(), 1u);

    kit::rx::BehaviorRelay<std::string> name("From the model");
    kit::rx::DisposeBag bag;
    name.asObservable().bind(field->textProperty()).disposedBy(bag);
    EXPECT_EQ(field->stringValue(), "From the model");
    EXPECT_EQ(texts.values().size(), 3u);
}

}
