#include "frameworks/MoviraUI/GroupingCell.h"

#include <gtest/gtest.h>

#include "frameworks/MoviraUI/Appearance.h"
#include "frameworks/MoviraUI/GroupingListElement.h"
#include "kit/testing/UIEnvironment.h"
#include "kit/ui/AttributedString.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Nib.h"
#include "kit/ui/TableView.h"
#include "kit/ui/TextField.h"

namespace {

TEST(GroupingCellTest, ListsMakeItByItsIdentifierAndItShowsTheTitleAfterTheIcon)
{
    kit::testing::UIEnvironment ui;
    auto table = kit::TableView::make();
    GroupingCell::registerIn(*table);
    auto cell = std::dynamic_pointer_cast<GroupingCell>(table->makeViewWithIdentifier(GroupingCell::identifier));
    ASSERT_TRUE(cell);
    cell->setFrame({ 0, 0, 240, 24 });

    cell->show("Client › Website", " (2 rules)", std::nullopt, GroupingCell::Emphasis::dimmed);
    ASSERT_TRUE(cell->textField()->attributedStringValue());
    auto const& title = *cell->textField()->attributedStringValue();
    EXPECT_EQ(title.string(), "Client › Website (2 rules)");
    auto faint = Appearance::colors::brightTextChangingOnSelection();
    ASSERT_EQ(title.runs().size(), 1u) << "an archived project is dimmed as its extra text is";
    EXPECT_EQ(title.runs()[0].attributes.foregroundColor, faint);
    EXPECT_EQ(title.runs()[0].attributes.paragraphStyle->lineBreakMode, kit::LineBreakMode::ByTruncatingMiddle);

    cell->show("Client", " (1 rule)", std::nullopt);
    auto withExtra = *cell->textField()->attributedStringValue();
    ASSERT_EQ(withExtra.runs().size(), 2u);
    EXPECT_EQ(withExtra.textOf(withExtra.runs()[1]), " (1 rule)");
    EXPECT_EQ(withExtra.runs()[0].attributes.foregroundColor, Appearance::colors::textChangingOnSelection());
    EXPECT_EQ(withExtra.runs()[1].attributes.foregroundColor, faint);
    EXPECT_FALSE(cell->textField()->isEditable());

    cell->show("Inbox", std::nullopt, std::nullopt);
    auto plain = *cell->textField()->attributedStringValue();
    ASSERT_EQ(plain.runs().size(), 1u);
    EXPECT_EQ(plain.runs()[0].attributes.foregroundColor, Appearance::colors::textChangingOnSelection());

    Project archived;
    archived.id = 3;
    archived.title = "Old";
    archived.isArchived = true;
    cell->setElement(ProjectGroupingListElement(ProjectWrapper { archived, "Client › Old" }));
    auto element = *cell->textField()->attributedStringValue();
    EXPECT_EQ(element.string(), ProjectGroupingListElement(ProjectWrapper { archived, "Client › Old" }).title());
    EXPECT_EQ(element.runs()[0].attributes.foregroundColor, faint);

    cell->setImageViewLeading(20);
    EXPECT_EQ(cell->imageView()->frame().origin.x, 20);
    EXPECT_EQ(cell->textField()->frame().origin.x, 20 + GroupingCell::kImageSize + GroupingCell::kImageToTextSpacing);
    cell->setImageViewLeading(20 - GroupingCell::kImageSize - GroupingCell::kImageToTextSpacing);
    EXPECT_EQ(cell->textField()->frame().origin.x, 20) << "a heading's title takes the icon's place";

    kit::Nib::unregisterAllForTesting();
    GroupingCell::registerNib();
    auto loaded = kit::Nib::instantiate("GroupingCell", nullptr);
    ASSERT_TRUE(loaded.ok());
    ASSERT_EQ(loaded->size(), 1u);
    EXPECT_TRUE(std::dynamic_pointer_cast<GroupingCell>((*loaded)[0]));
    kit::Nib::unregisterAllForTesting();
}

}
