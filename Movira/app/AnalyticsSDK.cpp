#include "Movira/app/AnalyticsSDK.h"

#include "frameworks/MoviraLegacy/AnalyticsWrapper.h"

AnalyticsSDK::Class AnalyticsSDK::wrapperLinks()
{
    return Class {
        .sharedInstance = [] {
            return std::optional<Instance>(Instance {
                .criticalChannel = [] { return std::optional<Channel>(Channel { .flush = [] { AnalyticsWrapper::flush(); } }); },
            });
        },
    };
}

AnalyticsSDK::Class& AnalyticsSDK::installed()
{
    static Class links = wrapperLinks();
    return links;
}

void AnalyticsSDK::resetForTesting()
{
    installed() = wrapperLinks();
}

bool AnalyticsSDK::flushCriticalChannel(Class const& analytics)
{
    if (!analytics.sharedInstance)
        return false;
    auto instance = analytics.sharedInstance();
    if (!instance || !instance->criticalChannel)
        return false;
    auto channel = instance->criticalChannel();
    if (!channel || !channel->flush)
        return false;
    channel->flush();
    return true;
}
