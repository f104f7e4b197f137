#include "frameworks/MoviraUI/StoryboardInstantiatable.h"

#include <gtest/gtest.h>

#include "kit/testing/ManualClock.h"
#include "kit/testing/UIEnvironment.h"
#include "kit/ui/Storyboard.h"
#include "kit/ui/ViewController.h"

namespace {

class ExampleListController : public kit::ViewController, public StoryboardInstantiatable<ExampleListController> {
public:
    static constexpr auto kStoryboardName = "ExampleListController";
    void awakeFromNib() override { awoken = true; }
    bool awoken = false;
};

class MisnamedController : public kit::ViewController, public StoryboardInstantiatable<MisnamedController> {
public:
    static constexpr auto kStoryboardName = "MisnamedController";
};

class StoryboardInstantiatableTest : public ::testing::Test {
protected:
    kit::testing::ManualClock clock;
    kit::testing::UIEnvironment ui;
};

}

TEST_F(StoryboardInstantiatableTest, EachCallBuildsANewControllerFromTheStoryboardNamedAfterTheClass)
{
    int built = 0;
    kit::Storyboard::registerController("ExampleListController", "ExampleListController", [&](kit::Storyboard const&) {
        ++built;
        return std::make_shared<ExampleListController>();
    });
    auto first = ExampleListController::fromStoryboard();
    auto second = ExampleListController::fromStoryboard();
    ASSERT_TRUE(first && second);
    EXPECT_NE(first, second);
    EXPECT_TRUE(first->awoken);
    EXPECT_EQ(built, 2);
}

TEST_F(StoryboardInstantiatableTest, AMissingSceneOrASceneOfAnotherClassStops)
{
    EXPECT_DEATH(ExampleListController::fromStoryboard(), "ExampleListController");
    kit::Storyboard::registerController("MisnamedController", "MisnamedController",
        [](kit::Storyboard const&) { return std::make_shared<ExampleListController>(); });
    EXPECT_DEATH(MisnamedController::fromStoryboard(), "another class");
}
