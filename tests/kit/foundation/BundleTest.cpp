#include "kit/foundation/Bundle.h"

#include <gtest/gtest.h>

#include <fstream>

#include "kit/foundation/Localization.h"
#include "kit/testing/TemporaryHome.h"

using kit::Bundle;

namespace {

class BundleTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        Bundle::resetForTesting();
        kit::Localization::resetForTesting();
    }

    void write(std::filesystem::path const& file, std::string const& text)
    {
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
    }

    kit::testing::TemporaryHome m_home;
    std::filesystem::path m_folder = m_home.root();
};

}

TEST_F(BundleTest, ReadsItsDescriptionFromInfoJson)
{
    write(m_folder / "Info.json", R"({
        "CFBundleIdentifier": "info.quenfold.MoviraHelper",
        "CFBundleName": "MoviraHelper",
        "CFBundleDisplayName": "Movira Tracker",
        "CFBundleShortVersionString": "2.4.1",
        "CFBundleVersion": "2041",
        "CFBundleExecutable": "MoviraHelper",
        "LSUIElement": true,
        "MinimumWindowWidth": 640
    })");
    write(m_folder / "Resources" / "StatusMenu.json", "{}");

    auto bundle = Bundle::atPath(m_folder);
    ASSERT_TRUE(bundle);
    EXPECT_EQ(bundle->bundleIdentifier(), "info.quenfold.MoviraHelper");
    EXPECT_EQ(bundle->version(), "2.4.1");
    EXPECT_EQ(bundle->build(), "2041");
    EXPECT_EQ(bundle->name(), "Movira Tracker");
    EXPECT_EQ(bundle->bundlePath(), m_folder);
    EXPECT_EQ(bundle->executablePath(), m_folder / "MoviraHelper");
    EXPECT_EQ(bundle->resourcePath(), m_folder / "Resources");
    EXPECT_EQ(bundle->objectForInfoDictionaryKey("LSUIElement"), kit::Value(true));
    EXPECT_EQ(bundle->objectForInfoDictionaryKey("MinimumWindowWidth").asInteger(), 640);
    EXPECT_TRUE(bundle->objectForInfoDictionaryKey("NoSuchKey").isNone());
    EXPECT_EQ(bundle->infoDictionary().size(), 8u);

    EXPECT_EQ(bundle->pathForResource("StatusMenu", "json"), m_folder / "Resources" / "StatusMenu.json");
    EXPECT_FALSE(bundle->pathForResource("StatusMenu", "xml"));
    EXPECT_FALSE(bundle->pathForResource("", "json"));
    EXPECT_FALSE(bundle->pathForResource("../Info", "json"));
    EXPECT_EQ(Bundle::atPath(m_folder), bundle);
}

TEST_F(BundleTest, AMissingOrBrokenDescriptionLeavesDefaults)
{
    EXPECT_FALSE(Bundle::atPath(m_folder / "missing"));

    auto empty = Bundle::atPath(m_folder);
    ASSERT_TRUE(empty);
    EXPECT_FALSE(empty->bundleIdentifier());
    EXPECT_FALSE(empty->executablePath());
    EXPECT_EQ(empty->name(), m_folder.filename().string());

    write(m_folder / "Info.json", "{ not json");
    auto broken = Bundle::atPath(m_folder);
    ASSERT_TRUE(broken);
    EXPECT_TRUE(broken->infoDictionary().empty());

    write(m_folder / "Info.json", R"({"CFBundleIdentifier": 12, "CFBundleName": "Movira", "CFBundleExecutable": "movira"})");
    auto wrongType = Bundle::atPath(m_folder);
    EXPECT_FALSE(wrongType->bundleIdentifier());
    EXPECT_EQ(wrongType->name(), "Movira");
}

TEST_F(BundleTest, MainDescribesTheRunningProgramAndItsRegistration)
{
    auto before = Bundle::main();
    auto executable = std::filesystem::read_symlink("/proc/self/exe");
    EXPECT_EQ(before.executablePath(), executable);
    EXPECT_EQ(before.bundlePath(), executable.parent_path());
    EXPECT_EQ(before.name(), executable.filename().string());

    Bundle::registerMain("info.quenfold.Movira2", "Movira", "2.4.1", "2041");
    auto registered = Bundle::main();
    EXPECT_EQ(registered.bundleIdentifier(), "info.quenfold.Movira2");
    EXPECT_EQ(registered.name(), "Movira");
    EXPECT_EQ(registered.version(), "2.4.1");
    EXPECT_EQ(registered.build(), "2041");

    Bundle::registerMain("info.quenfold.MoviraHelper", "MoviraHelper", "3.0");
    EXPECT_EQ(Bundle::main().build(), "3.0");
}

TEST_F(BundleTest, MainCanBeReplacedForTests)
{
    Bundle fake(m_folder, { { Bundle::kIdentifierKey, "info.quenfold.MoviraHelper" } });
    Bundle::setMainForTesting(fake);
    EXPECT_EQ(Bundle::main().bundleIdentifier(), "info.quenfold.MoviraHelper");
    EXPECT_EQ(Bundle::main().bundlePath(), m_folder);
    Bundle::setMainForTesting(std::nullopt);
    EXPECT_NE(Bundle::main().bundlePath(), m_folder);
}

TEST_F(BundleTest, LocalizedNameUsesTheCurrentLanguage)
{
    write(m_folder / "Resources" / "Localization" / "de.strings", "Movira Tracker=Movira-Erfassung\n");
    Bundle::setMainForTesting(Bundle(m_folder, { { Bundle::kDisplayNameKey, "Movira Tracker" } }));
    kit::Localization::setLanguage("de");
    EXPECT_EQ(Bundle::main().localizedName(), "Movira-Erfassung");
    kit::Localization::setLanguage("fr");
    EXPECT_EQ(Bundle::main().localizedName(), "Movira Tracker");
}
