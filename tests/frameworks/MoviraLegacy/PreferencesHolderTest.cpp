#include "frameworks/MoviraLegacy/PreferencesHolder.h"

#include <gtest/gtest.h>

#include "kit/foundation/UserDefaults.h"
#include "tests/frameworks/MoviraLegacy/TemporaryHome.h"

using kit::Value;

namespace {

constexpr auto kDomain = "info.quenfold.MoviraLegacyTest";

class PreferencesHolderTest : public ::testing::Test {
protected:
    TemporaryHome m_home;
    PreferencesHolder m_holder { kDomain };
};

TEST_F(PreferencesHolderTest, MissingKeyIsNoneForEveryGetter)
{
    EXPECT_EQ(m_holder.getBool("absent"), std::nullopt);
    EXPECT_EQ(m_holder.getInt("absent"), std::nullopt);
    EXPECT_EQ(m_holder.getDouble("absent"), std::nullopt);
    EXPECT_EQ(m_holder.getString("absent"), std::nullopt);
    EXPECT_EQ(m_holder.getData("absent"), std::nullopt);
    EXPECT_EQ(m_holder.getDate("absent"), std::nullopt);
    EXPECT_TRUE(m_holder.object("absent").isNone());
}

TEST_F(PreferencesHolderTest, FalseAndZeroAreStoredValuesNotMissingOnes)
{
    m_holder.setBool(false, "flag");
    m_holder.setInt(0, "count");
    m_holder.setDouble(0.0, "seconds");
    m_holder.setString("", "text");

    EXPECT_EQ(m_holder.getBool("flag"), std::optional<bool>(false));
    EXPECT_EQ(m_holder.getInt("count"), std::optional<long long>(0));
    EXPECT_EQ(m_holder.getDouble("seconds"), std::optional<double>(0.0));
    EXPECT_EQ(m_holder.getString("text"), std::optional<std::string>(""));
}

TEST_F(PreferencesHolderTest, ValueOfAnotherTypeIsNoneSoTheCallerDefaultApplies)
{
    m_holder.setInt(1, "flag");
    m_holder.setBool(true, "count");
    m_holder.setString("5", "seconds");

    EXPECT_EQ(m_holder.getBool("flag"), std::nullopt);
    EXPECT_EQ(m_holder.getInt("count"), std::nullopt);
    EXPECT_EQ(m_holder.getDouble("seconds"), std::nullopt);
    // The untyped read still shows what is there.
    EXPECT_EQ(m_holder.object("flag"), Value(1));
}

TEST_F(PreferencesHolderTest, DoubleGetterAlsoReadsAnInteger)
{
    m_holder.setInt(15, "initialSyncDelay");
    EXPECT_EQ(m_holder.getDouble("initialSyncDelay"), std::optional<double>(15.0));
}

TEST_F(PreferencesHolderTest, ValuesReachTheDomainFileAndSurviveANewProcessView)
{
    m_holder.setBool(true, "flag");
    m_holder.setData({ 1, 2, 3 }, "blob");
    m_holder.setObject(Value(Value::Array { Value("a"), Value("b") }), "list");
    m_holder.setObject(kit::Date(1797843600.0), "when");

    // Forget every cached domain, as a restarted program would.
    kit::UserDefaults::resetForTesting();
    PreferencesHolder reread(kDomain);
    EXPECT_EQ(reread.getBool("flag"), std::optional<bool>(true));
    EXPECT_EQ(reread.getData("blob"), std::optional<Value::Bytes>(Value::Bytes { 1, 2, 3 }));
    EXPECT_EQ(reread.object("list"), Value(Value::Array { Value("a"), Value("b") }));
    EXPECT_EQ(reread.getDate("when"), std::optional<kit::Date>(kit::Date(1797843600.0)));
}

TEST_F(PreferencesHolderTest, StoringNoneOrRemovingMakesTheKeyMissingAgain)
{
    m_holder.setBool(true, "one");
    m_holder.setBool(true, "two");
    m_holder.setObject(Value(), "one");
    m_holder.removeObject("two");
    EXPECT_EQ(m_holder.getBool("one"), std::nullopt);
    EXPECT_EQ(m_holder.getBool("two"), std::nullopt);
}

TEST_F(PreferencesHolderTest, SharesTheDomainWithItsUserDefaults)
{
    kit::UserDefaults::forDomain(kDomain)->set("written", Value(true));
    EXPECT_EQ(m_holder.getBool("written"), std::optional<bool>(true));
    EXPECT_EQ(m_holder.defaults()->domainName(), kDomain);
}

TEST_F(PreferencesHolderTest, FallbackDomainIsTheNameWithTheSuffix)
{
    EXPECT_EQ(PreferencesHolder::fallbackDomainSuffix(), ".fallback");
    EXPECT_EQ(m_holder.fallbackDomainName(), std::string(kDomain) + ".fallback");
    // A value only in the fallback copy is not read back through the store.
    kit::UserDefaults::forDomain(m_holder.fallbackDomainName())->set("flag", Value(true));
    EXPECT_EQ(m_holder.getBool("flag"), std::nullopt);
}

}
