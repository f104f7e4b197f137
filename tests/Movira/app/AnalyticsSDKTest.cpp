#include "Movira/app/AnalyticsSDK.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using Class = AnalyticsSDK::Class;
using Instance = AnalyticsSDK::Instance;
using Channel = AnalyticsSDK::Channel;

// The SDK with every link, each of which a case can take away.
struct Links {
    bool sharedInstanceAccessor = true;
    bool instance = true;
    bool criticalChannelAccessor = true;
    bool channel = true;
    bool flushOperation = true;
};

Class makeSDK(Links links, int& flushes)
{
    Class sdk;
    if (!links.sharedInstanceAccessor)
        return sdk;
    sdk.sharedInstance = [links, &flushes]() -> std::optional<Instance> {
        if (!links.instance)
            return std::nullopt;
        Instance instance;
        if (!links.criticalChannelAccessor)
            return instance;
        instance.criticalChannel = [links, &flushes]() -> std::optional<Channel> {
            if (!links.channel)
                return std::nullopt;
            Channel channel;
            if (links.flushOperation)
                channel.flush = [&flushes] { ++flushes; };
            return channel;
        };
        return instance;
    };
    return sdk;
}

TEST(AnalyticsSDKTest, AMissingLinkEndsTheFlushQuietly)
{
    struct Case {
        char const* name;
        Links links;
        int flushes;
    };
    Case const cases[] = {
        { "every link", {}, 1 },
        { "no shared-instance accessor", { .sharedInstanceAccessor = false }, 0 },
        { "no shared instance", { .instance = false }, 0 },
        { "no critical-channel accessor", { .criticalChannelAccessor = false }, 0 },
        { "no critical channel", { .channel = false }, 0 },
        { "no flush operation", { .flushOperation = false }, 0 },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        int flushes = 0;
        EXPECT_EQ(AnalyticsSDK::flushCriticalChannel(makeSDK(c.links, flushes)), c.flushes == 1);
        EXPECT_EQ(flushes, c.flushes);
    }
}

TEST(AnalyticsSDKTest, TheInstalledLinksReachTheAnalyticsWrapper)
{
    AnalyticsSDK::resetForTesting();
    EXPECT_TRUE(AnalyticsSDK::flushCriticalChannel(AnalyticsSDK::installed()));
    AnalyticsSDK::installed() = Class {};
    EXPECT_FALSE(AnalyticsSDK::flushCriticalChannel(AnalyticsSDK::installed()));
    AnalyticsSDK::resetForTesting();
    EXPECT_TRUE(AnalyticsSDK::flushCriticalChannel(AnalyticsSDK::installed()));
}

}
