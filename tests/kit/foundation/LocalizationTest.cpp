#include "kit/foundation/Localization.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "kit/foundation/Bundle.h"
#include "kit/testing/TemporaryHome.h"

using kit::Localization;
using kit::localized;
using kit::localizedFormat;

namespace {

class LocalizationTest : public ::testing::Test {
protected:
    void SetUp() override { Localization::resetForTesting(); }
    void TearDown() override
    {
        Localization::resetForTesting();
        kit::Bundle::setMainForTesting(std::nullopt);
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

TEST_F(LocalizationTest, WithoutATableTheTextStandsForItself)
{
    Localization::setTablesFolder(m_folder);
    Localization::setLanguage("de");
    EXPECT_EQ(localized("(Unknown)", "Title of the current selection."), "(Unknown)");
    EXPECT_FALSE(Localization::lookUp("(Unknown)"));
}

TEST_F(LocalizationTest, LooksUpTheCurrentLanguageThenItsBase)
{
    write(m_folder / "de.strings", "# Deutsch\n\n(Unknown)=(Unbekannt)\nTo: %@=An: %@\r\n");
    write(m_folder / "pt.strings", "(Unknown)=(Desconhecido)\nTo: %@=Para: %@\n");
    write(m_folder / "pt_BR.strings", "To: %@=Pra: %@\n");
    Localization::setTablesFolder(m_folder);

    struct Case {
        char const* language;
        char const* key;
        char const* expected;
    };
    Case const cases[] = {
        { "de", "(Unknown)", "(Unbekannt)" },
        { "de", "To: %@", "An: %@" },
        { "de", "Not translated", "Not translated" },
        { "pt_BR", "To: %@", "Pra: %@" },
        { "pt_BR", "(Unknown)", "(Desconhecido)" },
        { "pt-BR", "To: %@", "Pra: %@" },
        { "fr", "(Unknown)", "(Unknown)" },
        { "de/../de", "(Unknown)", "(Unknown)" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(std::string(c.language) + " " + c.key);
        Localization::setLanguage(c.language);
        EXPECT_EQ(localized(c.key, "comment"), c.expected);
    }
}

TEST_F(LocalizationTest, LanguageComesFromTheLocale)
{
    write(m_folder / "de.strings", "Stop=Anhalten\n");
    Localization::setTablesFolder(m_folder);
    Localization::setCurrentLocaleForTesting("de_AT");
    EXPECT_EQ(Localization::currentLocaleIdentifier(), "de_AT");
    EXPECT_EQ(Localization::currentLanguage(), "de");
    EXPECT_EQ(localized("Stop", "Button title."), "Anhalten");
}

TEST_F(LocalizationTest, EscapesInKeysAndValues)
{
    write(m_folder / "de.strings",
        "a\\=b=c\\=d\n"
        "Two\\nlines=Zwei\\nZeilen\n"
        "Back\\\\slash=Rück\\\\strich\n"
        "Subject: (.+), Sender: ([^,]+),=Betreff: (.+), Absender: ([^,]+),\n"
        "no separator here\n"
        "=empty key\n");
    Localization::setTablesFolder(m_folder);
    Localization::setLanguage("de");
    EXPECT_EQ(localized("a=b", ""), "c=d");
    EXPECT_EQ(localized("Two\nlines", ""), "Zwei\nZeilen");
    EXPECT_EQ(localized("Back\\slash", ""), "Rück\\strich");
    EXPECT_EQ(localized("Subject: (.+), Sender: ([^,]+),", ""), "Betreff: (.+), Absender: ([^,]+),");
    EXPECT_EQ(localized("no separator here", ""), "no separator here");
}

TEST_F(LocalizationTest, ChangingTheFolderDropsLoadedTables)
{
    write(m_folder / "one" / "de.strings", "Pause=Pause eins\n");
    write(m_folder / "two" / "de.strings", "Pause=Pause zwei\n");
    Localization::setLanguage("de");
    Localization::setTablesFolder(m_folder / "one");
    EXPECT_EQ(localized("Pause", ""), "Pause eins");
    Localization::setTablesFolder(m_folder / "two");
    EXPECT_EQ(localized("Pause", ""), "Pause zwei");
}

TEST_F(LocalizationTest, TablesComeFromTheMainBundleByDefault)
{
    write(m_folder / "Resources" / "Localization" / "de.strings", "Quit=Beenden\n");
    kit::Bundle::setMainForTesting(kit::Bundle(m_folder, {}));
    Localization::setLanguage("de");
    EXPECT_EQ(localized("Quit", "Menu item."), "Beenden");
}

TEST(LocalizedFormatTest, FillsPlaceholders)
{
    struct Case {
        char const* name;
        std::string result;
        char const* expected;
    };
    Case const cases[] = {
        { "texts in order", localizedFormat("%@ call has ended (%@)", "Zoom", "12 min"), "Zoom call has ended (12 min)" },
        { "whole percent", localizedFormat("%d %%", 42), "42 %" },
        { "long modifiers", localizedFormat("pos=%ld len=%lld", 3L, 4LL), "pos=3 len=4" },
        { "unsigned", localizedFormat("%u/%lu", 7u, 8ul), "7/8" },
        { "number as text", localizedFormat("%@ rules", 5), "5 rules" },
        { "real as text", localizedFormat("%@", 0.5), "0.5" },
        { "real with f", localizedFormat("Call Duration: %f s", 61.5), "Call Duration: 61.500000 s" },
        { "real with lf and g", localizedFormat("%lf|%g|%g", 0.25, 2.0, 1e6), "0.250000|2|1e+06" },
        { "real as whole number", localizedFormat("%d", 41.9), "41" },
        { "text as number", localizedFormat("%d Filters", "3"), "3 Filters" },
        { "fewer placeholders than arguments", localizedFormat("Stop '%@'", "Work", "extra", 3), "Stop 'Work'" },
        { "more placeholders than arguments", localizedFormat("From: %@, To: %@", "Anna"), "From: Anna, To: " },
        { "no arguments", localizedFormat("%@ and %d"), " and " },
        { "by position", localizedFormat("%2$@ before %1$@", "one", "two"), "two before one" },
        { "position beyond the arguments", localizedFormat("[%3$@]", "one"), "[]" },
        { "position zero stays", localizedFormat("%0$@", "one"), "%0$@" },
        { "unknown placeholder stays", localizedFormat("%s and %x %@", "a"), "%s and %x a" },
        { "trailing percent", localizedFormat("100%", 1), "100%" },
        { "trailing modifier", localizedFormat("%l", 1), "%l" },
        { "percent escape is not a placeholder", localizedFormat("%%@ %@", "x"), "%@ x" },
        { "huge real as number", localizedFormat("%d", 1e300), "9200000000000000000" },
        { "negative number", localizedFormat("%d", -12), "-12" },
        { "utf-8 untouched", localizedFormat("Größe: %@ – %d", "groß", 2), "Größe: groß – 2" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.result, c.expected);
    }
}
