#include "kit/ui/Storyboard.h"

#include <gtest/gtest.h>

#include "kit/testing/UIEnvironment.h"
#include "kit/ui/ViewController.h"
#include "kit/ui/WindowController.h"

namespace {

class MainWindowController : public kit::WindowController {
public:
    void awakeFromNib() override { ++awakenings; }
    int awakenings = 0;
};

class StoryboardTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        kit::Storyboard::registerController("Main", "MainWindowController", [](kit::Storyboard const& storyboard) {
            EXPECT_EQ(storyboard.name(), "Main");
            return std::make_shared<MainWindowController>();
        });
        kit::Storyboard::registerController("Main", "Sidebar", [](kit::Storyboard const&) { return std::make_shared<kit::ViewController>(); });
        kit::Storyboard::setInitialController("Main", "MainWindowController");
    }
    kit::testing::UIEnvironment ui;
};

TEST_F(StoryboardTest, AControllerComesFromItsFactoryAndAwakes)
{
    kit::Storyboard storyboard("Main");
    auto controller = storyboard.instantiateController("MainWindowController");
    auto typed = std::dynamic_pointer_cast<MainWindowController>(controller);
    ASSERT_NE(typed, nullptr);
    EXPECT_EQ(typed->awakenings, 1);
    // Each instantiation builds a new controller.
    EXPECT_NE(storyboard.instantiateController("MainWindowController"), controller);
    // The result's type is what the factory made, so type tests are real.
    EXPECT_EQ(storyboard.instantiateControllerOf<MainWindowController>("Sidebar"), nullptr);
    EXPECT_NE(std::dynamic_pointer_cast<MainWindowController>(storyboard.instantiateInitialController()), nullptr);
}

TEST_F(StoryboardTest, AMissingStoryboardOrSceneStopsTheProgram)
{
    EXPECT_FALSE(kit::Storyboard::exists("Preferences"));
    EXPECT_DEATH(kit::Storyboard("Preferences"), "no storyboard named \"Preferences\"");
    EXPECT_DEATH(kit::Storyboard("Main").instantiateController("Nope"), "no controller with identifier \"Nope\"");
}

}
