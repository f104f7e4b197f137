#include "MoviraHelper/capture/MicrosoftTeamsInfoExtractor.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/MoviraHelper/capture/CaptureTestSupport.h"
#include "kit/testing/CountingAccessibilityBackend.h"

namespace {

using Path = std::vector<std::string>;

class MicrosoftTeamsInfoExtractorTest : public capture_testing::DesktopTest {
protected:
    std::shared_ptr<kit::SimulatedApplication> m_teams = app("com.microsoft.teams", "Microsoft Teams");
    // Stands for "nothing written": no title yields this path.
    Path const m_untouched { "untouched" };

    std::shared_ptr<MVActivity> activityWithTitle(std::optional<std::string> title)
    {
        auto made = activity(m_teams, { addWindow(m_teams, { { kit::kAXTitleAttribute, title.value_or("") } }) });
        made->details()->setWindowTitle(std::move(title));
        made->details()->setPathComponents(m_untouched);
        return made;
    }
};

TEST_F(MicrosoftTeamsInfoExtractorTest, TheFirstPartOfTheTitleBecomesThePathTeamFirst)
{
    struct Case {
        std::string title;
        Path expected;
    };
    Case const cases[] = {
        { "General (Marketing) | Microsoft Teams", { "Marketing", "General" } },
        { "Microsoft Teams | General (Marketing)", { "Marketing", "General" } },
        { "Calendar | Microsoft Teams", { "Calendar" } },
        { "Chat | Project Alpha | Microsoft Teams", { "Chat" } },
        { "Plan (old) (Design) | Microsoft Teams", { "Design", "Plan (old)" } },
        { "General(Marketing) | Microsoft Teams", { "General(Marketing)" } },
        { "Microsoft Teams", m_untouched },
        { "Microsoft Teams | Microsoft Teams", m_untouched },
        { "microsoft teams", { "microsoft teams" } },
        { "Calendar", { "Calendar" } },
        { "", { "" } },
        { " | Microsoft Teams", { "" } },
        { "Microsoft Teams|Calendar", { "Microsoft Teams|Calendar" } },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.title);
        auto made = activityWithTitle(c.title);
        MicrosoftTeamsInfoExtractor::writeDetailsForActivity(*made);
        EXPECT_EQ(made->details()->pathComponents(), c.expected);
        EXPECT_EQ(made->details()->windowTitle(), c.title);
    }
}

TEST_F(MicrosoftTeamsInfoExtractorTest, WithoutATitleOrDetailsNothingIsWritten)
{
    auto untitled = activityWithTitle(std::nullopt);
    MicrosoftTeamsInfoExtractor::writeDetailsForActivity(*untitled);
    EXPECT_EQ(untitled->details()->pathComponents(), m_untouched);
    EXPECT_EQ(untitled->details()->windowTitle(), std::nullopt);

    auto withoutDetails = activityWithTitle("General (Marketing) | Microsoft Teams");
    withoutDetails->setDetails(nullptr);
    MicrosoftTeamsInfoExtractor::writeDetailsForActivity(*withoutDetails);
    EXPECT_EQ(withoutDetails->details(), nullptr);
}

TEST_F(MicrosoftTeamsInfoExtractorTest, ReadsNothingOfTheApplication)
{
    auto counting = capture_testing::CountingAccessibilityBackend::installOver(m_desktop);
    auto made = activityWithTitle("General (Marketing) | Microsoft Teams");
    counting->counts().reset();
    MicrosoftTeamsInfoExtractor::writeDetailsForActivity(*made);
    EXPECT_EQ(counting->counts().total(), 0);
    EXPECT_EQ(made->details()->pathComponents(), (Path { "Marketing", "General" }));
}

}
