#include "kit/ui/CollectionView.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "kit/testing/ManualClock.h"
#include "kit/testing/UIEnvironment.h"
#include "kit/ui/Describe.h"

namespace {

using kit::IndexPath;

// Two sections of cards: the first with a header; each card as wide as asked.
class Cards : public kit::CollectionViewDataSource, public kit::CollectionViewDelegate {
public:
    long numberOfSections(kit::CollectionView&) override { return static_cast<long>(widths.size()); }
    long numberOfItemsInSection(kit::CollectionView&, long section) override { return static_cast<long>(widths[static_cast<std::size_t>(section)].size()); }
    std::shared_ptr<kit::CollectionViewItem> itemForRepresentedObjectAtIndexPath(kit::CollectionView& view, IndexPath path) override
    {
        auto item = view.makeItem("Card", path);
        item->setRepresentedObject(std::string("card ") + std::to_string(path.section) + "." + std::to_string(path.item));
        return item;
    }
    std::shared_ptr<kit::View> viewForSupplementaryElementOfKind(kit::CollectionView& view, std::string const& kind, IndexPath path) override
    {
        return view.makeSupplementaryView(kind, "Header", path);
    }
    std::optional<kit::Size> sizeForItemAtIndexPath(kit::CollectionView&, kit::CollectionViewLayout&, IndexPath path) override
    {
        asked.push_back(path);
        return kit::Size { widths[static_cast<std::size_t>(path.section)][static_cast<std::size_t>(path.item)], 40 };
    }
    std::optional<kit::Size> referenceSizeForHeaderInSection(kit::CollectionView&, kit::CollectionViewLayout&, long section) override
    {
        return kit::Size { 0, section == 0 ? 20.0 : 0.0 };
    }
    void didEndDisplayingItem(kit::CollectionView&, kit::CollectionViewItem& item, IndexPath) override
    {
        ended.push_back(std::any_cast<std::string>(item.representedObject()));
        item.setRepresentedObject({});
    }

    std::vector<std::vector<double>> widths { { 100, 100, 100 }, { 250 } };
    std::vector<IndexPath> asked;
    std::vector<std::string> ended;
};

class CollectionViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        layout->setSectionInset({ 10, 10, 10, 10 });
        view->setCollectionViewLayout(layout);
        view->registerItem("Card", [this] {
            ++itemsMade;
            auto item = std::make_shared<kit::CollectionViewItem>();
            item->setView(kit::View::make());
            return item;
        });
        view->registerSupplementaryView(kit::kCollectionElementKindSectionHeader, "Header", [] { return kit::View::make(); });
        view->setDataSource(cards);
        view->setDelegate(cards);
        view->reloadData();
    }
    kit::Rect frameOf(long section, long item) { return view->itemAtIndexPath({ section, item })->view()->frame(); }

    kit::testing::ManualClock clock;
    kit::testing::UIEnvironment ui;
    std::shared_ptr<Cards> cards = std::make_shared<Cards>();
    std::shared_ptr<kit::CollectionViewFlowLayout> layout = kit::CollectionViewFlowLayout::make();
    std::shared_ptr<kit::CollectionView> view = kit::CollectionView::make({ 0, 0, 340, 300 });
    int itemsMade = 0;
};

TEST_F(CollectionViewTest, TheFlowLayoutWrapsRowsAtTheWidthBelowTheSectionHeader)
{
    // 10 + 100 + 10 + 100 + 10 + 100 = 330 fits in 340 - 10.
    EXPECT_EQ(frameOf(0, 0), (kit::Rect { 10, 30, 100, 40 }));
    EXPECT_EQ(frameOf(0, 2), (kit::Rect { 230, 30, 100, 40 }));
    EXPECT_EQ(frameOf(1, 0), (kit::Rect { 10, 90, 250, 40 }));
    EXPECT_EQ(layout->collectionViewContentSize(), (kit::Size { 340, 140 }));

    view->setFrameSize({ 300, 300 });
    EXPECT_EQ(frameOf(0, 2), (kit::Rect { 10, 80, 100, 40 }));
}

TEST_F(CollectionViewTest, AfterInvalidationTheDelegateIsAskedForEveryItemSize)
{
    cards->asked.clear();
    layout->invalidateLayout();
    EXPECT_EQ(cards->asked, (std::vector<IndexPath> { { 0, 0 }, { 0, 1 }, { 0, 2 }, { 1, 0 } }));

    cards->asked.clear();
    view->setFrameOrigin({ 5, 5 });
    EXPECT_TRUE(cards->asked.empty()) << "a move keeps the layout";
    view->setFrameSize({ 500, 300 });
    EXPECT_EQ(cards->asked.size(), 4u);
}

TEST_F(CollectionViewTest, AReloadEndsTheDisplayedItemsAndReusesThem)
{
    EXPECT_EQ(itemsMade, 4);
    cards->widths = { { 100 }, { 100, 100 } };
    view->reloadData();
    EXPECT_EQ(cards->ended, (std::vector<std::string> { "card 0.0", "card 0.1", "card 0.2", "card 1.0" }));
    EXPECT_EQ(itemsMade, 4);
    EXPECT_EQ(std::any_cast<std::string>(view->itemAtIndexPath({ 1, 1 })->representedObject()), "card 1.1");
    EXPECT_EQ(kit::describe(*view), "CollectionView sections=2 items=3\n  View #Header\n  View\n  View\n  View\n");
}

}
