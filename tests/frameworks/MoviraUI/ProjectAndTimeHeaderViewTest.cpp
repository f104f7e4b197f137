#include "frameworks/MoviraUI/ProjectAndTimeHeaderView.h"

#include <gtest/gtest.h>

#include "kit/rx/BehaviorRelay.h"
#include "kit/testing/ModalResponder.h"
#include "kit/testing/UIEnvironment.h"
#include "kit/ui/Window.h"
#include "tests/frameworks/MoviraUI/MoviraUITestSupport.h"

namespace {

using Header = ProjectAndTimeHeaderView;

class ProjectAndTimeHeaderViewTest : public movirauitest::DatabaseTest {
protected:
    void prepare()
    {
        window->setContentViewController(host);
        header->prepare(db, total.asObservable(), projects.asObservable(), dateRange.asObservable(), timeFilter.asObservable(),
            enabled.asObservable(), preview.asObservable(), accessory.asObservable(), host);
    }

    static std::shared_ptr<GroupingListElement> project(std::string title)
    {
        return std::make_shared<VirtualGroupingListElement>(VirtualGroupingListElement::RepresentedGroup {}, std::nullopt, std::move(title));
    }

    BatchTaskSuggestionViewController::Preview twoProposals() const
    {
        std::vector<TaskActivityDescriptor> proposals { { .start = at(0), .end = at(600) }, { .start = at(1200), .end = at(1500) } };
        return { proposals, 900 };
    }

    std::size_t entryCount()
    {
        auto entries = TaskActivity::fetchInRange(*db, at(-86400), at(86400), TaskActivity::IncludeDeleted::No);
        return entries.ok() ? entries->size() : 0;
    }

    kit::testing::UIEnvironment ui;
    kit::testing::ModalResponder responder;
    std::shared_ptr<kit::Window> window = kit::Window::make({ 100, 100, 600, 400 });
    std::shared_ptr<kit::ViewController> host = std::make_shared<kit::ViewController>();
    std::shared_ptr<Header> header = Header::make();
    kit::rx::BehaviorRelay<Header::TotalVisibleDuration> total { { 5400.0, { ActivityType::appActivity } } };
    kit::rx::BehaviorRelay<GroupingListElement::Elements> projects { {} };
    kit::rx::BehaviorRelay<DateRangeHolder> dateRange { DateRangeHolder { at(0), at(86400) } };
    kit::rx::BehaviorRelay<std::optional<DateRangeHolder>> timeFilter { std::nullopt };
    kit::rx::BehaviorRelay<bool> enabled { false };
    kit::rx::BehaviorRelay<BatchTaskSuggestionViewController::Preview> preview { {} };
    kit::rx::BehaviorRelay<std::shared_ptr<kit::View>> accessory { nullptr };
};

TEST_F(ProjectAndTimeHeaderViewTest, ShowsTheSelectedProjectsAndTheRangeOrTheTimeFilterWithTheTotal)
{
    prepare();
    EXPECT_EQ(header->projectsText(), "All Projects");
    EXPECT_NE(header->timeText().find(" · 1 h 30 min"), std::string::npos) << header->timeText();
    auto const rangeText = header->timeText();

    projects.accept({ project("Website"), project("Support") });
    EXPECT_EQ(header->projectsText(), "Website, Support");
    timeFilter.accept(DateRangeHolder { at(0), at(3600) });
    EXPECT_NE(header->timeText(), rangeText) << "the selected span replaces the range";
    timeFilter.accept(std::nullopt);
    EXPECT_EQ(header->timeText(), rangeText);
    total.accept({ std::nullopt, {} });
    EXPECT_EQ(header->timeText().find(" · "), std::string::npos) << "no total, no separator";
}

TEST_F(ProjectAndTimeHeaderViewTest, TheHeightFollowsThePreviewAndTheAccessoryAndEachChangeIsPostedOnce)
{
    movirauitest::NotificationRecorder posts(Header::sizeChangedNotification);
    prepare();
    EXPECT_EQ(posts.count(), 0u);
    EXPECT_DOUBLE_EQ(header->height(), Header::kBaseHeight);

    preview.accept(twoProposals());
    EXPECT_TRUE(header->previewButton()->isHidden()) << "not while the layout does not want it";
    enabled.accept(true);
    EXPECT_FALSE(header->previewButton()->isHidden());
    EXPECT_DOUBLE_EQ(header->height(), Header::kBaseHeight + Header::kPreviewHeight);
    ASSERT_EQ(posts.count(), 1u);
    EXPECT_EQ(posts.posts()[0].sender, header.get());

    preview.accept(twoProposals());
    EXPECT_EQ(posts.count(), 1u) << "the same height is not posted again";

    accessory.accept(kit::View::make({ 0, 0, 100, 70 }));
    EXPECT_DOUBLE_EQ(header->height(), 70 + Header::kPreviewHeight);
    EXPECT_EQ(posts.count(), 2u);
    preview.accept({});
    EXPECT_DOUBLE_EQ(header->height(), 70);
    EXPECT_EQ(posts.count(), 3u);
}

TEST_F(ProjectAndTimeHeaderViewTest, ThePreviewButtonOffersTheProposalsInASheetThatCreatesThem)
{
    prepare();
    enabled.accept(true);
    preview.accept(twoProposals());
    header->previewButton()->performClick();
    ASSERT_EQ(host->presentedViewControllers().size(), 1u);
    auto sheet = std::dynamic_pointer_cast<BatchTaskSuggestionViewController>(host->presentedViewControllers().front());
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->preview(), twoProposals());
    sheet->createButton()->performClick();
    clock.runUntilIdle();
    EXPECT_EQ(entryCount(), 2u);
}

}
