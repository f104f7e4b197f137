#include "MoviraHelper/calls/RunningCallDetectorSettings.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <string_view>

#include "frameworks/MoviraLegacy/HelperPreferences.h"
#include "kit/foundation/OnceValue.h"
#include "kit/foundation/Value.h"

namespace {

constexpr std::string_view kBuiltInAppsWithCallTrackingDisabled[] = {
    "com.apple.Spotlight",
    "com.macility.typinator2",
    "com.guidedways.TodoMac",
    "com.guidedways.TodoMac-parvex",
    "com.apple.dt.Xcode",
    "com.apple.preference.sound.remoteservice",
    "com.apple.preference.security.remoteservice",
    "WSG985FR47.net.telestream.screenflowhelper",
    "net.telestream.screenflowhelper",
    "com.electron.ava.helper",
    "com.stack.io.helper",
    "com.apple.MobileSMS",
    "com.macpaw.CleanMyMac",
    "com.macpaw.CleanMyMac-parvex",
    "com.smileonmymac.textexpander",
    "com.stairways.keyboardmaestro.engine",
    "com.loom.desktop.helper",
    "com.apple.loginwindow",
    "tw.ogdesign.eagle.helper",
    "com.runningwithcrayons.Alfred",
    "com.parvex.DesktopClient",
    "com.parallels.vm",
    "com.apple.Virtualization.VirtualMachine",
    "EKT6323JY3.com.guidedways.TodoMac.Helper",
    "com.descript.beachcube.helper",
    "com.bensoftware.SecuritySpy",
    "com.apple.QuickTimePlayerX",
    "com.colliderli.iina",
    "org.videolan.vlc",
    "com.apple.Music",
    "com.apple.iTunes",
    "com.spotify.client",
    "com.tidal.desktop.player",
    "com.anghami.anghami.helper",
    "com.bearisdriving.BGM.App",
    "com.movist.movist-parvex",
    "com.eltima.elmedia-parvex",
    "pl.growapps.Silenz-parvex",
    "pl.growapps.Silenz",
    "com.blizzard.starcraft2",
    "com.epicgames.EpicWebHelper",
    "com.nvidia.gfnpc.mall",
    "com.globaldelight.Boom3D",
    "com.globaldelight.Boom3DMAS",
    "com.globaldelight.Boom3D-parvex",
    "com.globaldelight.Boom2MAS",
    "com.globaldelight.Boom2",
    "ai.krisp.krispMac",
    "com.rogueamoeba.audiohijack3",
    "com.rogueamoeba.Airfoil",
    "com.reincubate.macos.cam",
    "com.elgato.WaveLink",
    "com.apple.logic10",
    "com.ableton.live",
    "com.uaudio.luna",
    "com.cockos.reaper",
    "com.izotope.RX8",
    "com.apple.garageband10",
    "com.apple.mainstage3",
    "com.adobe.Audition",
    "com.apple.FinalCut",
    "com.apple.FinalCutTrial",
    "com.apple.iMovieApp",
    "com.avid.ProTools",
    "com.adobe.AfterEffects",
    "com.DSP-Q.DSP-Quattro",
    "net.sourceforge.supercollider",
    "com.twistedwave.TwistedWave",
    "com.cycling74.Max",
    "com.celemony.melodyne.standalone",
    "com.ocenaudio",
    "com.thecargocult.envyeditor",
    "org.audacityteam.audacity",
    "com.image-line.flstudio",
    "net.steinberg.WaveLab-Elements-10",
    "net.steinberg.WaveLab-Elements-11",
    "net.steinberg.WaveLab-Elements-12",
    "com.arobas-music.guitarpro6",
    "com.arobas-music.guitarpro7",
    "com.arobas-music.guitarpro8",
    "com.serato.seratodj",
};

// Applications that put their major version into the bundle identifier.
struct VersionedIdentifier {
    std::string_view prefix;
    int first;
    int last;
};
constexpr VersionedIdentifier kVersionedAppsWithCallTrackingDisabled[] = {
    { "com.ikmultimedia.AmpliTube", 4, 8 },
    { "net.telestream.screenflow", 9, 15 },
    { "com.adobe.PremierePro.", 10, 30 },
    { "com.adobe.ame.application.", 10, 30 },
    { "com.techsmith.camtasia", 2018, 2030 },
    { "com.techsmith.snagit.capturehelper", 2018, 2030 },
    { "com.makemusic.Finale", 20, 30 },
};

constexpr std::pair<std::string_view, std::string_view> kBuiltInExtraApps[] = {
    { "us.zoom.xos", "Zoom" },
    { "com.skype.skype", "Skype" },
    { "com.microsoft.teams", "Teams" },
    { "com.microsoft.teams.helper", "Teams" },
    { "com.tinyspeck.slackmacgap", "Slack" },
    { "Jabber", "Jabber" },
    { "jabber", "Jabber" },
    { "com.webex.meetingmanager", "Cisco Webex" },
    { "Cisco-Systems.Spark", "Cisco Webex" },
    { "im.riot.app", "Element" },
    { "com.logmein.GoToMeeting", "GoToMeeting" },
    { "com.bluejeansnet.Blue", "BlueJeans" },
    { "com.alibaba.DingTalkMac", "DingTalk" },
    { "com.tencent.meeting", "TencentMeeting" },
    { "ru.keepcoder.Telegram", "Telegram" },
    { "com.tdesktop.Telegram", "Telegram" },
    { "com.hnc.Discord", "Discord" },
    { "WhatsApp", "WhatsApp" },
    { "jp.naver.line.mac", "LINE" },
    { "com.tencent.xinWeChat", "WeChat" },
};

HelperPreferences& preferences()
{
    return *HelperPreferences::sharedInstance();
}

// The texts of a stored list; entries of another type are passed over.
std::vector<std::string> storedTexts(std::string const& key)
{
    std::vector<std::string> texts;
    auto stored = preferences().object(key);
    auto const* array = stored.arrayPointer();
    if (!array)
        return texts;
    for (auto const& entry : *array) {
        if (auto const* text = entry.textPointer())
            texts.push_back(*text);
    }
    return texts;
}

std::vector<std::string> splitAtColons(std::string const& text)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        auto colon = text.find(':', start);
        if (colon == std::string::npos) {
            parts.push_back(text.substr(start));
            return parts;
        }
        parts.push_back(text.substr(start, colon - start));
        start = colon + 1;
    }
}

struct OnceValues {
    bool requiresSeparateAudioAssertions = true;
    double threshold = RunningCallDetectorSettings::kDefaultThresholdForConsideringACallToBeOver;
    std::set<std::string> appsWithCallTrackingDisabled;
    RunningCallDetectorSettings::ExtraApps extraApps;
};

OnceValues readOnceValues()
{
    OnceValues values;
    values.requiresSeparateAudioAssertions
        = preferences().getBool(RunningCallDetectorSettings::kCallDetectionRequiresSeparateAudioAssertionsKey).value_or(true);
    values.threshold = preferences()
                           .getDouble(RunningCallDetectorSettings::kThresholdForConsideringACallToBeOverKey)
                           .value_or(RunningCallDetectorSettings::kDefaultThresholdForConsideringACallToBeOver);

    values.appsWithCallTrackingDisabled = RunningCallDetectorSettings::builtInAppsWithCallTrackingDisabled();
    for (auto& identifier : storedTexts(RunningCallDetectorSettings::kAppsWithCallTrackingDisabledKey))
        values.appsWithCallTrackingDisabled.insert(std::move(identifier));

    auto extraApps = RunningCallDetectorSettings::builtInExtraAppsForCallTracking();
    for (auto const& text : storedTexts(RunningCallDetectorSettings::kExtraAppsForCallTrackingKey)) {
        auto parts = splitAtColons(text);
        // An empty fragment occurs in every identifier: it would make every application a call.
        if (parts.size() != 2 || parts[0].empty())
            continue;
        auto known = std::find_if(extraApps.begin(), extraApps.end(), [&](auto const& entry) { return entry.first == parts[0]; });
        if (known != extraApps.end())
            known->second = std::move(parts[1]);
        else
            extraApps.emplace_back(std::move(parts[0]), std::move(parts[1]));
    }
    // A fixed order, so that an identifier holding two fragments always gets the more specific one.
    std::stable_sort(extraApps.begin(), extraApps.end(),
        [](auto const& a, auto const& b) { return a.first.size() > b.first.size(); });
    values.extraApps = std::move(extraApps);
    return values;
}

kit::OnceValue<OnceValues> g_onceValues;

OnceValues const& onceValues()
{
    return g_onceValues.get(readOnceValues);
}

}

bool RunningCallDetectorSettings::pmAssertionBasedCallDetectionEnabled()
{
    return preferences().getBool(kPMAssertionBasedCallDetectionEnabledKey).value_or(true);
}

bool RunningCallDetectorSettings::browserBasedCallDetectionEnabled()
{
    return preferences().getBool(kBrowserBasedCallDetectionEnabledKey).value_or(true);
}

bool RunningCallDetectorSettings::callDetectionEnabledForUnknownApps()
{
    return preferences().getBool(kCallDetectionEnabledForUnknownAppsKey).value_or(true);
}

double RunningCallDetectorSettings::minimumCallDurationForNotifying()
{
    return preferences().getDouble(kMinimumCallDurationForNotifyingKey).value_or(kDefaultMinimumCallDurationForNotifying);
}

bool RunningCallDetectorSettings::immediatelySaveTimeEntriesForCalls()
{
    return preferences().getBool(kImmediatelySaveTimeEntriesForCallsKey).value_or(false);
}

double RunningCallDetectorSettings::maximumPMAssertionAge()
{
    return preferences().getDouble(kMaximumPMAssertionAgeKey).value_or(kDefaultMaximumPMAssertionAge);
}

void RunningCallDetectorSettings::setLastDetectedCallDate(kit::Date date)
{
    preferences().setObject(kit::Value(date), kLastDetectedCallDateKey);
}

bool RunningCallDetectorSettings::callDetectionRequiresSeparateAudioAssertions()
{
    return onceValues().requiresSeparateAudioAssertions;
}

double RunningCallDetectorSettings::thresholdForConsideringACallToBeOver()
{
    return onceValues().threshold;
}

std::set<std::string> const& RunningCallDetectorSettings::appsWithCallTrackingDisabled()
{
    return onceValues().appsWithCallTrackingDisabled;
}

RunningCallDetectorSettings::ExtraApps const& RunningCallDetectorSettings::extraAppsForCallTracking()
{
    return onceValues().extraApps;
}

std::set<std::string> RunningCallDetectorSettings::builtInAppsWithCallTrackingDisabled()
{
    std::set<std::string> identifiers;
    for (auto identifier : kBuiltInAppsWithCallTrackingDisabled)
        identifiers.emplace(identifier);
    for (auto const& versioned : kVersionedAppsWithCallTrackingDisabled) {
        for (int version = versioned.first; version <= versioned.last; ++version)
            identifiers.insert(std::string(versioned.prefix) + std::to_string(version));
    }
    return identifiers;
}

RunningCallDetectorSettings::ExtraApps RunningCallDetectorSettings::builtInExtraAppsForCallTracking()
{
    ExtraApps apps;
    for (auto const& [fragment, serviceName] : kBuiltInExtraApps)
        apps.emplace_back(fragment, serviceName);
    return apps;
}
