#include "kit/foundation/Pasteboard.h"

#include <gtest/gtest.h>

using kit::Pasteboard;
using kit::PasteboardItem;
using kit::Value;

namespace {

constexpr auto kActivityType = "info.quenfold.movira.activity-ids";

class PasteboardTest : public ::testing::Test {
protected:
    void TearDown() override { Pasteboard::resetForTesting(); }
};

PasteboardItem linkItem(std::string const& title, std::string const& url)
{
    PasteboardItem item;
    item.setString(title, kit::kPasteboardTypeString);
    item.setString(url, kit::kPasteboardTypeURL);
    return item;
}

}

TEST_F(PasteboardTest, GeneralAndNamedPasteboardsAreSharedByName)
{
    EXPECT_EQ(Pasteboard::general(), Pasteboard::general());
    EXPECT_EQ(Pasteboard::general(), Pasteboard::withName(Pasteboard::kGeneralName));
    EXPECT_NE(Pasteboard::general(), Pasteboard::withName(Pasteboard::kDragName));

    Pasteboard::withName("find")->clearContents();
    Pasteboard::withName("find")->setString("needle", kit::kPasteboardTypeString);
    EXPECT_EQ(Pasteboard::withName("find")->stringForType(kit::kPasteboardTypeString), "needle");
    EXPECT_FALSE(Pasteboard::general()->stringForType(kit::kPasteboardTypeString));
}

TEST_F(PasteboardTest, ClearingMovesTheChangeCountOn)
{
    auto pasteboard = Pasteboard::general();
    EXPECT_EQ(pasteboard->changeCount(), 0);
    EXPECT_EQ(pasteboard->clearContents(), 1);
    pasteboard->setString("one", kit::kPasteboardTypeString);
    // Writing does not move it; only the next clearing does.
    EXPECT_EQ(pasteboard->changeCount(), 1);
    EXPECT_EQ(pasteboard->clearContents(), 2);
    EXPECT_FALSE(pasteboard->stringForType(kit::kPasteboardTypeString));
    EXPECT_TRUE(pasteboard->types().empty());
}

TEST_F(PasteboardTest, ItemsWithSeveralRepresentations)
{
    auto pasteboard = Pasteboard::general();
    pasteboard->clearContents();
    PasteboardItem activities;
    activities.setPropertyList(Value(Value::Array { 12, 14 }), kActivityType);
    activities.setString("Mail, Safari", kit::kPasteboardTypeString);
    ASSERT_TRUE(pasteboard->writeObjects({ linkItem("Report", "https://example.com/r"), activities }));

    auto items = pasteboard->pasteboardItems();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].types(), (std::vector<std::string> { kit::kPasteboardTypeString, kit::kPasteboardTypeURL }));
    EXPECT_EQ(pasteboard->types(),
        (std::vector<std::string> { kit::kPasteboardTypeString, kit::kPasteboardTypeURL, kActivityType }));

    // Readers take the first item that offers the type.
    EXPECT_EQ(pasteboard->stringForType(kit::kPasteboardTypeString), "Report");
    EXPECT_EQ(pasteboard->stringForType(kit::kPasteboardTypeURL), "https://example.com/r");
    EXPECT_EQ(pasteboard->propertyListForType(kActivityType), Value(Value::Array { 12, 14 }));
    EXPECT_EQ(items[1].stringForType(kit::kPasteboardTypeString), "Mail, Safari");
    EXPECT_FALSE(pasteboard->stringForType(kit::kPasteboardTypeFileURL));

    EXPECT_EQ(pasteboard->availableType({ kit::kPasteboardTypeFileURL, kActivityType, kit::kPasteboardTypeString }),
        kActivityType);
    EXPECT_FALSE(pasteboard->availableType({ kit::kPasteboardTypeFileURL }));
    EXPECT_EQ(items[0].availableType({ kActivityType, kit::kPasteboardTypeURL }), kit::kPasteboardTypeURL);
}

TEST_F(PasteboardTest, RepresentationsConvert)
{
    PasteboardItem item;
    item.setString("Grüße", "text");
    item.setData({ 0x48, 0x69 }, "ascii-data");
    item.setData({ 0xFF, 0xFE }, "binary");
    item.setPropertyList(Value(Value::Dictionary { { "ids", Value(Value::Array { 1, 2 }) } }), "plist");
    item.setPropertyList(Value("a text"), "plist-text");
    item.setData({ '[', '1', ',', '2', ']' }, "json-data");

    EXPECT_EQ(item.dataForType("text"), (Value::Bytes { 'G', 'r', 0xC3, 0xBC, 0xC3, 0x9F, 'e' }));
    EXPECT_EQ(item.stringForType("ascii-data"), "Hi");
    EXPECT_FALSE(item.stringForType("binary"));
    EXPECT_EQ(item.dataForType("binary"), (Value::Bytes { 0xFF, 0xFE }));
    EXPECT_EQ(item.stringForType("plist-text"), "a text");
    EXPECT_FALSE(item.stringForType("plist"));

    auto plistData = item.dataForType("plist");
    ASSERT_TRUE(plistData);
    PasteboardItem copy;
    copy.setData(*plistData, "plist");
    EXPECT_EQ(copy.propertyListForType("plist"), item.propertyListForType("plist"));
    EXPECT_EQ(item.propertyListForType("json-data"), Value(Value::Array { 1, 2 }));
    EXPECT_FALSE(item.propertyListForType("binary"));
    EXPECT_EQ(item.propertyListForType("text"), Value("Grüße"));
}

TEST_F(PasteboardTest, SettingATypeAgainReplacesItInPlace)
{
    auto pasteboard = Pasteboard::general();
    pasteboard->clearContents();
    pasteboard->setString("first", kit::kPasteboardTypeString);
    pasteboard->setString("file:///tmp/a", kit::kPasteboardTypeFileURL);
    pasteboard->setString("second", kit::kPasteboardTypeString);
    auto items = pasteboard->pasteboardItems();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].types(), (std::vector<std::string> { kit::kPasteboardTypeString, kit::kPasteboardTypeFileURL }));
    EXPECT_EQ(pasteboard->stringForType(kit::kPasteboardTypeString), "second");
}
