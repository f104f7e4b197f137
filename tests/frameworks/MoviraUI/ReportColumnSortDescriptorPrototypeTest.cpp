#include "frameworks/MoviraUI/ReportColumnSortDescriptorPrototype.h"

#include <gtest/gtest.h>

#include "frameworks/MoviraUI/ReportColumnGrouping.h"

namespace {

using Kind = ReportColumnType;
using Prototypes = ReportColumnSortDescriptorPrototypes;

std::string describe(std::vector<ReportSortDescriptor> const& descriptors)
{
    std::string out;
    for (auto const& descriptor : descriptors)
        out += std::string(name(descriptor.kind())) + (descriptor.descending() ? "-" : "+") + " ";
    return out;
}

TEST(ReportColumnTypeTest, ColumnIdentifiersNameTheirKindAndNothingElse)
{
    struct Case {
        std::string identifier;
        std::optional<Kind> kind;
    };
    std::vector<Case> cases = {
        { "report_duration", Kind::duration },
        { "report_project", Kind::project },
        { "report_title", Kind::title },
        { "report_notes", Kind::notes },
        { "report_timespan", Kind::timespan },
        { "duration", std::nullopt },
        { "details", std::nullopt },
        { "report_", std::nullopt },
        { "report_Duration", std::nullopt },
        { "", std::nullopt },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.identifier);
        EXPECT_EQ(reportColumnTypeForColumnIdentifier(c.identifier), c.kind);
    }
    for (auto kind : kAllReportColumnTypes)
        EXPECT_EQ(reportColumnTypeForColumnIdentifier(columnIdentifier(kind)), kind);
    EXPECT_EQ(static_cast<int>(Kind::timespan), 4);
}

TEST(ReportColumnSortDescriptorPrototypeTest, TableFormKeysByColumnIdentifier)
{
    EXPECT_EQ((ReportColumnSortDescriptorPrototype { Kind::duration, true }.asNSSortDescriptor()),
        (kit::SortDescriptor { "report_duration", false, {} }));
    EXPECT_EQ((ReportColumnSortDescriptorPrototype { Kind::title, false }.asNSSortDescriptor()),
        (kit::SortDescriptor { "report_title", true, {} }));
}

TEST(ReportColumnSortDescriptorPrototypeTest, ListsSurviveJSONUnchanged)
{
    std::vector<Prototypes> lists = {
        {},
        { { Kind::duration, true }, { Kind::project, false }, { Kind::title, false } },
        { { Kind::timespan, false }, { Kind::notes, true }, { Kind::duration, false }, { Kind::title, true }, { Kind::project, true } },
    };
    for (auto const& list : lists) {
        auto decoded = decodeSortDescriptorPrototypes(encodeSortDescriptorPrototypes(list));
        ASSERT_TRUE(decoded) << decoded.error().message;
        EXPECT_EQ(*decoded, list);
    }
    EXPECT_EQ(encodeSortDescriptorPrototypes({ { Kind::duration, true } }), R"([{"descending":true,"kind":"duration"}])");
}

TEST(ReportColumnSortDescriptorPrototypeTest, EditedDataIsAnErrorNeverAPartialList)
{
    struct Case {
        std::string name;
        std::string json;
    };
    std::vector<Case> cases = {
        { "not JSON", "[{\"kind\":" },
        { "empty text", "" },
        { "an object", R"({"kind":"duration","descending":true})" },
        { "unknown kind after a good one", R"([{"kind":"duration","descending":true},{"kind":"client","descending":false}])" },
        { "repeated kind", R"([{"kind":"title","descending":true},{"kind":"title","descending":false}])" },
        { "missing direction", R"([{"kind":"title"}])" },
        { "direction as text", R"([{"kind":"title","descending":"yes"}])" },
        { "kind as number", R"([{"kind":0,"descending":true}])" },
        { "extra field", R"([{"kind":"title","descending":true,"x":1}])" },
        { "element not an object", R"([1])" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(decodeSortDescriptorPrototypes(c.json));
    }
}

TEST(ReportColumnSortDescriptorPrototypeTest, RestrictedToKeepsTheChosenKindsInOrder)
{
    Prototypes stored { { Kind::duration, true }, { Kind::project, false }, { Kind::title, false }, { Kind::notes, true } };
    struct Case {
        std::set<Kind> kinds;
        Prototypes expected;
    };
    std::vector<Case> cases = {
        { { Kind::duration, Kind::project, Kind::title, Kind::notes }, stored },
        { { Kind::title, Kind::duration }, { { Kind::duration, true }, { Kind::title, false } } },
        { { Kind::notes }, { { Kind::notes, true } } },
        { { Kind::timespan }, {} },
        { {}, {} },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.expected.size());
        EXPECT_EQ(restrictedTo(stored, c.kinds), c.expected);
    }
    EXPECT_TRUE(restrictedTo({}, { Kind::duration }).empty());
}

TEST(ReportColumnSortDescriptorPrototypeTest, InstantiateUsesTheColumnsThereAre)
{
    auto const& all = ReportColumnGrouping::allColumnsByType();
    auto onlyDuration = std::map<Kind, std::shared_ptr<ReportColumn const>> { { Kind::duration, all.at(Kind::duration) } };
    struct Case {
        Prototypes prototypes;
        std::map<Kind, std::shared_ptr<ReportColumn const>> columns;
        std::string expected;
    };
    std::vector<Case> cases = {
        { { { Kind::duration, true }, { Kind::project, false }, { Kind::title, false } }, all, "duration- project+ title+ " },
        { { { Kind::title, true }, { Kind::duration, false } }, all, "title- duration+ " },
        { { { Kind::project, false }, { Kind::duration, true } }, onlyDuration, "duration- " },
        { {}, all, "" },
        { { { Kind::notes, false } }, {}, "" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(describe(instantiate(c.prototypes, c.columns)), c.expected);
    }
}

}
