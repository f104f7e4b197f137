#include "frameworks/MoviraUI/NewsletterOnboardingController.h"

#include <gtest/gtest.h>

#include "frameworks/MoviraLegacy/MainAppPreferences.h"
#include "frameworks/MoviraUI/OnboardingWindowControllerV2.h"
#include "frameworks/MoviraUI/VendorWebsite.h"
#include "kit/testing/InstalledDesktop.h"
#include "kit/testing/UIEnvironment.h"
#include "kit/ui/Button.h"
#include "tests/frameworks/MoviraUI/MoviraUITestSupport.h"

namespace {

class RecordingDelegate final : public OnboardingWindowControllerV2Delegate {
public:
    void onboardingWindowDidClose(OnboardingWindowControllerV2&, bool, std::optional<AnalyticsWrapper::Attributes> attributes) override
    {
        last = attributes.value_or(AnalyticsWrapper::Attributes {});
    }
    AnalyticsWrapper::Attributes last;
};

TEST(NewsletterOnboardingControllerTest, TheButtonOpensTheSignUpFormOnTheSiteAndTheCloseReportSaysSo)
{
    kit::testing::ManualClock clock;
    movirauitest::TemporaryHome home;
    kit::testing::InstalledDesktop desktop;
    kit::testing::UIEnvironment ui;
    MainAppPreferences::sharedInstance()->setString("https://mirror.example.org", VendorWebsite::kWebsiteAddressKey);

    auto page = std::make_shared<NewsletterOnboardingController>();
    auto window = OnboardingWindowControllerV2::create();
    auto delegate = std::make_shared<RecordingDelegate>();
    window->setViewControllers({ page });
    window->setDelegate(delegate);
    window->showWindow();

    page->signUpButton()->performClick();
    EXPECT_EQ(desktop->openedURLs(), std::vector<std::string> { "https://mirror.example.org/newsletter" });
    EXPECT_EQ(NewsletterOnboardingController::quickStartGuideURL(), "https://mirror.example.org/help/quickStartGuide");
    window->close();
    EXPECT_EQ(delegate->last[NewsletterOnboardingController::kSignedUpAttribute], kit::Value(true));
}

}
