#include "frameworks/MoviraUI/EmptyTimelineExplainerView.h"

#include <gtest/gtest.h>

#include "frameworks/MoviraUI/MainAppPreferencesExtensions.h"
#include "tests/frameworks/MoviraUI/MoviraUITestSupport.h"

namespace {

class CountingDelegate : public EmptyTimelineExplainerViewDelegate {
public:
    void emptyTimelineExplainerViewDidChangeVisibility(EmptyTimelineExplainerView& view) override
    {
        ++calls;
        seen = &view;
    }
    int calls = 0;
    EmptyTimelineExplainerView* seen = nullptr;
};

TEST(EmptyTimelineExplainerViewTest, TheButtonHidesTheExplainerForGoodAndTellsTheDelegate)
{
    movirauitest::TemporaryHome home;
    auto preferences = MainAppPreferences::sharedInstance();
    EXPECT_FALSE(shouldHideHintAboutMissingTimeline(*preferences));
    auto view = EmptyTimelineExplainerView::make(preferences);
    auto delegate = std::make_shared<CountingDelegate>();
    view->delegate = delegate;

    view->hideButton()->performClick();
    EXPECT_TRUE(shouldHideHintAboutMissingTimeline(*preferences));
    EXPECT_EQ(delegate->calls, 1);
    EXPECT_EQ(delegate->seen, view.get());

    // Without a delegate the setting still changes.
    setShouldHideHintAboutMissingTimeline(*preferences, false);
    delegate.reset();
    view->hideButton()->performClick();
    EXPECT_TRUE(shouldHideHintAboutMissingTimeline(*preferences));
}

}
