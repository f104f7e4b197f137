#include "kit/ui/KeyValueObserving.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/testing/ManualClock.h"
#include "kit/testing/RxRecorder.h"
#include "kit/testing/TemporaryHome.h"
#include "kit/testing/UIEnvironment.h"
#include "kit/ui/Button.h"
#include "kit/ui/TextField.h"
#include "kit/ui/View.h"
#include "kit/ui/ViewController.h"
#include "kit/ui/Window.h"

namespace {

using kit::testing::RxRecorder;

// An object with keys of its own: a first and last name and a full name that depends on both.
class Person : public kit::Object {
public:
    Person()
    {
        registerKey("first", [this] { return std::any(first); }, [this](std::any const& v) { setFirst(std::any_cast<std::string>(v)); });
        registerKey("last", [this] { return std::any(last); });
        registerKey("fullName", [this] { return std::any(first + " " + last); });
        registerKey("active", [this] { return std::any(active); }, [this](std::any const& v) {
            active = std::any_cast<bool>(v);
            didChangeValueForKey("active");
        });
        registerDependentKey("fullName", { "first", "last" });
    }
    void setFirst(std::string value)
    {
        first = std::move(value);
        didChangeValueForKey("first");
    }
    void setLast(std::string value)
    {
        last = std::move(value);
        didChangeValueForKey("last");
    }
    std::string first = "Ada";
    std::string last = "Byron";
    bool active = false;
};

class KeyValueObservingTest : public ::testing::Test {
protected:
    kit::testing::ManualClock clock;
    kit::testing::UIEnvironment ui;
    std::shared_ptr<Person> person = std::make_shared<Person>();
};

TEST_F(KeyValueObservingTest, WithTheInitialValueItHearsItAtOnceWithoutOnlyChanges)
{
    RxRecorder<std::string> withInitial(kit::observeKey<std::string>(person, "first"));
    RxRecorder<std::string> changesOnly(kit::observeKey<std::string>(person, "first", kit::KeyValueObservingOptions::New));
    EXPECT_EQ(withInitial.values(), (std::vector<std::string> { "Ada" }));
    EXPECT_TRUE(changesOnly.values().empty());

    person->setFirst("Grace");
    EXPECT_EQ(withInitial.values(), (std::vector<std::string> { "Ada", "Grace" }));
    EXPECT_EQ(changesOnly.values(), (std::vector<std::string> { "Grace" }));

    changesOnly.dispose();
    person->setFirst("Alan");
    EXPECT_EQ(changesOnly.values().size(), 1u);
}

TEST_F(KeyValueObservingTest, ADependentKeyReportsItsSourcesChanges)
{
    RxRecorder<kit::KeyValueUpdate<std::string>> full(kit::observeKeyChanges<std::string>(person, "fullName"));
    person->setLast("Lovelace");
    person->setFirst("Augusta");
    ASSERT_EQ(full.values().size(), 2u);
    EXPECT_EQ(full.values()[0].oldValue, "Ada Byron");
    EXPECT_EQ(full.values()[0].newValue, "Ada Lovelace");
    EXPECT_EQ(full.values()[1].newValue, "Augusta Lovelace");
}

TEST_F(KeyValueObservingTest, PlatformKeysReportFrameFirstResponderAndTitle)
{
    auto view = kit::View::make({ 0, 0, 10, 10 });
    RxRecorder<kit::Rect> frames(kit::observeKey<kit::Rect>(view, "frame"));
    view->setFrameSize({ 20, 30 });
    EXPECT_EQ(frames.values(), (std::vector<kit::Rect> { { 0, 0, 10, 10 }, { 0, 0, 20, 30 } }));

    auto controller = std::make_shared<kit::ViewController>();
    RxRecorder<std::string> titles(kit::observeKey<std::string>(controller, "title", kit::KeyValueObservingOptions::New));
    controller->setTitle("Reports");
    EXPECT_EQ(titles.values(), (std::vector<std::string> { "Reports" }));

    auto window = kit::Window::make({ 0, 0, 200, 100 });
    auto field = kit::TextField::make();
    window->contentView()->addSubview(field);
    RxRecorder<std::shared_ptr<kit::Responder>> responders(
        kit::observeKey<std::shared_ptr<kit::Responder>>(window, "firstResponder", kit::KeyValueObservingOptions::New));
    window->makeFirstResponder(field);
    ASSERT_EQ(responders.values().size(), 1u);
    EXPECT_EQ(responders.values()[0], field);
}

TEST_F(KeyValueObservingTest, AWeakObservationEndsWithItsObjectAKeepingOneHoldsIt)
{
    std::weak_ptr<Person> weak = person;
    auto keeping = person->observeValueForKey("first", kit::KeyValueObservingOptions::New, [](kit::KeyValueChange const&) { },
        kit::ObservationRetention::KeepsObject);
    person.reset();
    EXPECT_FALSE(weak.expired());
    keeping.dispose();
    EXPECT_TRUE(weak.expired());
}

TEST_F(KeyValueObservingTest, ABindingCarriesValuesBothWays)
{
    auto field = kit::TextField::make();
    auto checkbox = kit::Button::checkbox("Active");
    auto bag = std::make_unique<kit::rx::DisposeBag>();
    kit::bind(field, kit::BindingName::Value, person, "first").disposedBy(*bag);
    kit::bind(checkbox, kit::BindingName::Value, person, "active").disposedBy(*bag);
    kit::bind(checkbox, kit::BindingName::Hidden, person, "active").disposedBy(*bag);
    EXPECT_EQ(field->stringValue(), "Ada");

    person->setFirst("Grace");
    EXPECT_EQ(field->stringValue(), "Grace");
    field->setStringValue("Edsger");
    field->sendAction();
    EXPECT_EQ(person->first, "Edsger");

    checkbox->performClick();
    EXPECT_TRUE(person->active);
    EXPECT_TRUE(checkbox->isHidden());

    bag.reset();
    person->setFirst("Barbara");
    EXPECT_EQ(field->stringValue(), "Edsger");
}

TEST(KeyValueObservingDefaults, ADefaultsKeyGivesItsValueAtOnceAndEachChange)
{
    kit::testing::TemporaryHome home;
    auto defaults = kit::UserDefaults::standard();
    defaults->set("Mode", kit::Value(1LL));
    RxRecorder<kit::Value> values(kit::observeDefaultsKey(defaults, "Mode"));
    defaults->set("Mode", kit::Value(2LL));
    EXPECT_EQ(values.values(), (std::vector<kit::Value> { kit::Value(1LL), kit::Value(2LL) }));
}

}
