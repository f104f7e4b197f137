#include "kit/charts/ChartDataSet.h"

#include <gtest/gtest.h>

#include "kit/charts/ChartData.h"

namespace {

using namespace kit::charts;

// A program's data set with a field of its own, as a subclass copies it.
class TaggedDataSet : public BarChartDataSet {
public:
    using BarChartDataSet::BarChartDataSet;
    TaggedDataSet(TaggedDataSet const&) = default;
    std::string tag;

protected:
    std::shared_ptr<ChartDataSet> clone() const override { return std::make_shared<TaggedDataSet>(*this); }
};

TEST(ChartDataSetTest, ACopyIsIndependentAndOfTheSameKind)
{
    auto entry = BarChartDataEntry::stacked(0, { 1, 2 }, std::string("payload"));
    auto original = std::make_shared<TaggedDataSet>(std::vector { entry }, std::nullopt);
    original->tag = "icons";
    original->setStackLabels({ "A", "B" });
    original->setColors({ kit::Color::rgb(1, 0, 0), kit::Color::rgb(0, 1, 0) });

    auto copy = std::dynamic_pointer_cast<TaggedDataSet>(original->copy());
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->tag, "icons");
    EXPECT_EQ(copy->stackLabels(), original->stackLabels());
    EXPECT_EQ(copy->entry(0), entry);
    EXPECT_FALSE(copy->label().has_value()) << "no label stays no label";
    copy->setStackLabels({ "C" });
    copy->setLabel("");
    EXPECT_EQ(original->stackLabels(), (std::vector<std::string> { "A", "B" }));
    EXPECT_FALSE(original->label().has_value());
    EXPECT_EQ(std::any_cast<std::string>(copy->entry(0)->data()), "payload");
}

TEST(ChartDataSetTest, StackedEntriesSumTheirPresentParts)
{
    auto entry = BarChartDataEntry::stacked(2, { 3, -1, std::numeric_limits<double>::quiet_NaN(), 4 });
    EXPECT_EQ(entry->y(), 6);
    EXPECT_EQ(entry->positiveSum(), 7);
    EXPECT_EQ(entry->negativeSum(), -1);
    EXPECT_TRUE(entry->isPresent());
    EXPECT_FALSE(BarChartDataEntry::make(0, std::numeric_limits<double>::infinity())->isPresent());
}

TEST(ChartDataSetTest, DataSettingsReachEveryDataSet)
{
    auto first = BarChartDataSet::make({ BarChartDataEntry::make(0, 1) });
    auto second = BarChartDataSet::make({ BarChartDataEntry::make(1, 2) });
    auto data = BarChartData::make({ first, second });
    auto formatter = std::make_shared<DefaultValueFormatter>(0);
    data->setValueFormatter(formatter);
    data->setDrawValues(false);
    data->setValueFont(kit::Font::systemFont(9));
    for (auto const& set : { first, second }) {
        EXPECT_EQ(set->valueFormatter(), formatter);
        EXPECT_FALSE(set->drawValuesEnabled());
        EXPECT_EQ(set->valueFont().pointSize(), 9);
    }
    EXPECT_EQ(data->entryCount(), 2u);
    EXPECT_EQ(first->color(5), first->color(0)) << "colours repeat";
    EXPECT_EQ(formatter->stringForValue(-0.2, nullptr, 0, nullptr), "0");
}

}
