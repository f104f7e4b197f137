#include "kit/ui/AboutPanel.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "kit/foundation/Bundle.h"
#include "kit/testing/ManualClock.h"
#include "kit/testing/TemporaryHome.h"
#include "kit/testing/UIEnvironment.h"
#include "kit/ui/Application.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/ScrollView.h"

namespace {

class AboutPanelTest : public ::testing::Test {
protected:
    ~AboutPanelTest() override { kit::Bundle::resetForTesting(); }

    // A main bundle in a folder of its own, with these keys beside its identifier and name.
    std::filesystem::path installBundle(kit::Value::Dictionary info)
    {
        auto folder = m_home.root() / "Movira.app";
        std::filesystem::create_directories(folder / "Resources");
        info[kit::Bundle::kIdentifierKey] = "info.quenfold.Movira2";
        info[kit::Bundle::kNameKey] = "Movira";
        kit::Bundle::setMainForTesting(kit::Bundle(folder, std::move(info)));
        return folder;
    }

    static std::shared_ptr<kit::AboutPanel> panel() { return kit::Application::shared()->standardAboutPanel(); }
    static std::shared_ptr<kit::View> subview(char const* identifier)
    {
        for (auto const& view : panel()->contentView()->subviews()) {
            if (view->identifier() == identifier)
                return view;
        }
        ADD_FAILURE() << "no view " << identifier;
        return nullptr;
    }
    static std::shared_ptr<kit::Label> label(char const* identifier) { return std::dynamic_pointer_cast<kit::Label>(subview(identifier)); }

    static kit::AboutPanelOptions withCredits(std::string text)
    {
        return { .credits = kit::AttributedString(std::move(text)) };
    }

    kit::testing::ManualClock m_clock;
    kit::testing::TemporaryHome m_home;
    kit::testing::UIEnvironment m_ui { kit::TextMeasurement::FixedMetrics };
};

TEST_F(AboutPanelTest, ShowsTheBundlesNameVersionAndCopyrightAboveTheCredits)
{
    installBundle({ { kit::Bundle::kShortVersionKey, "2.1" }, { kit::Bundle::kVersionKey, "345" },
        { kit::AboutPanel::kCopyrightKey, "© 2026 Quenfold" } });
    EXPECT_FALSE(panel());
    kit::Application::shared()->orderFrontStandardAboutPanel(withCredits("Made with SQLite."));

    ASSERT_TRUE(panel());
    EXPECT_TRUE(panel()->isVisible());
    EXPECT_TRUE(panel()->isKeyWindow());
    EXPECT_EQ(panel()->title(), "About Movira");
    EXPECT_EQ(label("name")->stringValue(), "Movira");
    EXPECT_EQ(label("version")->stringValue(), "Version 2.1 (345)");
    EXPECT_EQ(label("copyright")->stringValue(), "© 2026 Quenfold");
    auto area = std::dynamic_pointer_cast<kit::ScrollView>(subview("creditsArea"));
    ASSERT_TRUE(area);
    EXPECT_FALSE(area->isHidden());
    auto credits = std::dynamic_pointer_cast<kit::Label>(area->documentView());
    ASSERT_TRUE(credits);
    EXPECT_EQ(credits->attributedStringValue(), kit::AttributedString("Made with SQLite."));

    // Top to bottom: icon, name, version, credits, copyright, none overlapping.
    double previousBottom = panel()->contentView()->frame().height();
    for (auto const* identifier : { "icon", "name", "version", "creditsArea", "copyright" }) {
        SCOPED_TRACE(identifier);
        auto frame = subview(identifier)->frame();
        EXPECT_LE(frame.maxY(), previousBottom);
        EXPECT_GT(frame.height(), 0);
        previousBottom = frame.minY();
    }
    EXPECT_GT(previousBottom, 0);
}

TEST_F(AboutPanelTest, TheVersionLineFollowsWhatTheBundleHolds)
{
    struct Case {
        char const* name;
        kit::Value::Dictionary info;
        char const* line;
    };
    Case const cases[] = {
        { "version and build", { { kit::Bundle::kShortVersionKey, "2.1" }, { kit::Bundle::kVersionKey, "345" } }, "Version 2.1 (345)" },
        { "the same twice", { { kit::Bundle::kShortVersionKey, "2.1" }, { kit::Bundle::kVersionKey, "2.1" } }, "Version 2.1" },
        { "a build alone", { { kit::Bundle::kVersionKey, "345" } }, "Version 345" },
        { "nothing", {}, "" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        installBundle(c.info);
        kit::Application::shared()->orderFrontStandardAboutPanel({});
        EXPECT_EQ(label("version")->stringValue(), c.line);
        EXPECT_EQ(label("version")->isHidden(), std::string(c.line).empty());
        EXPECT_TRUE(label("copyright")->isHidden());
        EXPECT_TRUE(subview("creditsArea")->isHidden());
    }
}

TEST_F(AboutPanelTest, TheIconIsTheBundlesOwnOrAPlaceholder)
{
    auto folder = installBundle({ { kit::AboutPanel::kIconFileKey, "AppIcon" } });
    kit::Application::shared()->orderFrontStandardAboutPanel({});
    auto icon = std::dynamic_pointer_cast<kit::ImageView>(subview("icon"));
    ASSERT_TRUE(icon && icon->image());
    EXPECT_FALSE(icon->image()->hasPixels());

    auto drawn = kit::Image::blank(128, 128, 2.0);
    ASSERT_TRUE(drawn);
    ASSERT_TRUE(drawn->writePNG((folder / "Resources" / "AppIcon.png").string()));
    kit::Application::shared()->orderFrontStandardAboutPanel({});
    ASSERT_TRUE(icon->image());
    EXPECT_TRUE(icon->image()->hasPixels());
    EXPECT_EQ(icon->image()->pixelWidth(), 128);

    // A file that is no PNG falls back to the placeholder.
    installBundle({ { kit::AboutPanel::kIconFileKey, "Broken.png" } });
    std::ofstream(folder / "Resources" / "Broken.png") << "not an image";
    kit::Application::shared()->orderFrontStandardAboutPanel({});
    EXPECT_FALSE(icon->image()->hasPixels());
}

TEST_F(AboutPanelTest, ShowingAgainBringsTheSamePanelToTheFrontWithTheNewCredits)
{
    installBundle({ { kit::Bundle::kShortVersionKey, "2.1" } });
    auto application = kit::Application::shared();
    application->orderFrontStandardAboutPanel(withCredits("First"));
    auto first = panel();
    auto other = kit::Window::make({ 0, 0, 200, 100 });
    other->makeKeyAndOrderFront();
    EXPECT_FALSE(first->isKeyWindow());

    application->orderFrontStandardAboutPanel(withCredits("Second"));
    EXPECT_EQ(panel(), first);
    EXPECT_TRUE(first->isKeyWindow());
    EXPECT_EQ(application->orderedWindows().front(), first);
    EXPECT_EQ(first->credits(), kit::AttributedString("Second"));

    first->performClose();
    EXPECT_FALSE(first->isVisible());
    application->orderFrontStandardAboutPanel(withCredits("Third"));
    EXPECT_EQ(panel(), first);
    EXPECT_TRUE(first->isVisible());
}

TEST_F(AboutPanelTest, LongCreditsScrollInsideABoundedArea)
{
    installBundle({});
    std::string text;
    for (int i = 0; i < 80; ++i)
        text += "Line " + std::to_string(i) + "\n";
    kit::Application::shared()->orderFrontStandardAboutPanel(withCredits(text));
    auto area = std::dynamic_pointer_cast<kit::ScrollView>(subview("creditsArea"));
    ASSERT_TRUE(area);
    EXPECT_EQ(area->frame().height(), kit::AboutPanel::kMaximumCreditsHeight);
    EXPECT_GT(area->documentView()->frame().height(), 4 * kit::AboutPanel::kMaximumCreditsHeight);
    EXPECT_LT(panel()->contentView()->frame().height(), 2 * kit::AboutPanel::kMaximumCreditsHeight);
}

}
