#include "kit/foundation/UUID.h"

#include <gtest/gtest.h>

#include <set>
#include <unordered_set>

using kit::UUID;

TEST(UUIDTest, NewIdentifiersAreRandomVersion4)
{
    std::set<std::string> seen;
    for (int i = 0; i < 200; ++i) {
        UUID uuid;
        auto text = uuid.uuidString();
        ASSERT_EQ(text.size(), 36u);
        EXPECT_EQ(text[14], '4') << text;
        EXPECT_NE(std::string("89AB").find(text[19]), std::string::npos) << text;
        for (char c : text)
            EXPECT_TRUE(c == '-' || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F')) << text;
        seen.insert(text);
    }
    EXPECT_EQ(seen.size(), 200u);
}

TEST(UUIDTest, ParsesEitherCaseAndWritesUpperCase)
{
    auto lower = UUID::parse("e621e1f8-c36c-495a-93fc-0c247a3e6e5f");
    auto upper = UUID::parse("E621E1F8-C36C-495A-93FC-0C247A3E6E5F");
    ASSERT_TRUE(lower);
    ASSERT_TRUE(upper);
    EXPECT_EQ(*lower, *upper);
    EXPECT_EQ(lower->uuidString(), "E621E1F8-C36C-495A-93FC-0C247A3E6E5F");
    EXPECT_EQ(lower->bytes()[0], 0xE6);
    EXPECT_EQ(lower->bytes()[15], 0x5F);

    UUID fresh;
    EXPECT_EQ(UUID::parse(fresh.uuidString()), fresh);
}

TEST(UUIDTest, RefusesMalformedText)
{
    for (auto text : { "", "E621E1F8C36C495A93FC0C247A3E6E5F", "E621E1F8-C36C-495A-93FC-0C247A3E6E5", "E621E1F8-C36C-495A-93FC-0C247A3E6E5F0",
             "E621E1F8-C36C-495A-93FC_0C247A3E6E5F", "G621E1F8-C36C-495A-93FC-0C247A3E6E5F", "E621E1F8--36C-495A-93FC-0C247A3E6E5F",
             "{E621E1F8-C36C-495A-93FC-0C247A3E6E5}" }) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(UUID::parse(text));
    }
}

TEST(UUIDTest, OrderingAndHashFollowTheBytes)
{
    auto small = *UUID::parse("00000000-0000-4000-8000-000000000001");
    auto large = *UUID::parse("00000000-0000-4000-8000-000000000002");
    EXPECT_LT(small, large);
    EXPECT_NE(small, large);
    std::unordered_set<UUID> set { small, large, small };
    EXPECT_EQ(set.size(), 2u);
    EXPECT_TRUE(set.contains(*UUID::parse("00000000-0000-4000-8000-000000000002")));
}
