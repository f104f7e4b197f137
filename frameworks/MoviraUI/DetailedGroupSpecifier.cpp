#include "frameworks/MoviraUI/DetailedGroupSpecifier.h"

#include <algorithm>
#include <cmath>

#include "kit/foundation/DateFormatter.h"
#include "kit/foundation/Localization.h"

namespace {

template<typename... Fs>
struct Overloaded : Fs... {
    using Fs::operator()...;
};
template <class... Fs>
Overloaded(Fs...) -> Overloaded<Fs...>;

std::int64_t wholeSeconds(kit::Date date) { return static_cast<std::int64_t>(std::floor(date.timeIntervalSince1970())); }

std::string formatted(kit::Date date, std::string_view skeleton)
{
    kit::DateFormatter formatter;
    formatter.setLocalizedDateFormatFromTemplate(skeleton);
    return formatter.string(date);
}

std::string orUntitled(std::string const& text)
{
    return text.empty() ? kit::localized("(no title)", "Title of a group whose activities have no title.") : text;
}

}

std::size_t GroupSpecifierKey::hash() const
{
    std::size_t seed = std::hash<std::string> {}(text);
    seed ^= std::hash<std::int64_t> {}(number) + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
    seed ^= static_cast<std::size_t>(caseIndex) + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
    return seed;
}

GroupSpecifierKey DetailedGroupSpecifier::key() const
{
    using namespace groupspecifier;
    GroupSpecifierKey key { caseIndex(), 0, {} };
    std::visit(Overloaded {
                   [&](ProjectGroup const& p) { key.number = p.project ? p.project->projectID().value_or(-1) : -1; },
                   [&](Title const& t) { key.text = t.title ? t.title->title : std::string(); key.number = t.title ? 1 : 0; },
                   [&](TimeEntry const& t) { key.number = t.taskActivity ? t.taskActivity->id : -1; },
                   [&](ApplicationGroup const& a) { key.number = a.application.id; },
                   [&](WindowTitle const& w) { key.text = w.windowTitle; },
                   [&](Document const& d) { key.text = d.path; },
                   [&](Domain const& d) { key.text = d.host; },
                   [&](Address const& a) { key.text = a.url; },
                   [&](PathComponent const& p) { key.number = static_cast<std::int64_t>(p.level); key.text = p.component; },
                   [&](TitleReference const& r) { key.text = r.entry ? r.entry->title : std::string(); key.number = r.entry ? 1 : 0; },
                   [&](Day const& d) { key.number = wholeSeconds(d.start); },
                   [&](TimeEntryInContext const& t) { key.number = t.taskActivity.id; },
                   [&](Hour const& h) { key.number = wholeSeconds(h.start); },
                   [&](DeviceGroup const& d) { key.number = d.deviceID.value_or(-1); },
                   [&](Keyword const& k) { key.text = k.keyword; },
                   [&](PrivateWindows const&) { },
                   [&](DocumentTitle const& d) { key.text = d.title; },
                   [&](SingleAppActivity const& a) { key.number = a.activity.id; },
                   [&](BundleIdentifier const& b) { key.text = b.bundleIdentifier; },
                   [&](FullScreen const&) { },
                   [&](Kind const& k) { key.number = static_cast<int>(k.type); },
               },
        m_value);
    return key;
}

std::string DetailedGroupSpecifier::title() const
{
    using namespace groupspecifier;
    return std::visit(Overloaded {
                          [](ProjectGroup const& p) {
                              if (p.project && p.project->backingEntity)
                                  return p.project->joinedTitleChain.empty() ? p.project->backingEntity->title
                                                                             : p.project->joinedTitleChain;
                              return kit::localized("No Project", "Title of the group of activities without a project.");
                          },
                          [](Title const& t) { return orUntitled(t.title ? t.title->title : std::string()); },
                          [](TimeEntry const& t) { return orUntitled(t.taskActivity ? t.taskActivity->title.value_or("") : ""); },
                          [](ApplicationGroup const& a) {
                              return a.application.title.value_or(a.application.bundleIdentifier.value_or(a.application.executable.value_or("")));
                          },
                          [](WindowTitle const& w) { return orUntitled(w.windowTitle); },
                          [](Document const& d) { return d.path; },
                          [](Domain const& d) { return d.host; },
                          [](Address const& a) { return a.url; },
                          [](PathComponent const& p) { return orUntitled(p.component); },
                          [](TitleReference const& r) { return orUntitled(r.entry ? r.entry->title : std::string()); },
                          [](Day const& d) { return formatted(d.start, "EEEE d MMMM"); },
                          [](TimeEntryInContext const& t) { return orUntitled(t.taskActivity.title.value_or("")); },
                          [](Hour const& h) { return formatted(h.start, "jj:mm"); },
                          [](DeviceGroup const& d) {
                              return d.deviceID ? std::to_string(*d.deviceID)
                                                : kit::localized("This Device", "Title of the group of activities recorded here.");
                          },
                          [](Keyword const& k) { return k.keyword; },
                          [](PrivateWindows const&) { return kit::localized("Private Windows", "Title of the group of private windows."); },
                          [](DocumentTitle const& d) { return orUntitled(d.title); },
                          [](SingleAppActivity const& a) { return orUntitled(a.activity.windowTitle.value_or("")); },
                          [](BundleIdentifier const& b) { return b.bundleIdentifier; },
                          [](FullScreen const&) { return kit::localized("Full Screen", "Title of the group of full-screen activities."); },
                          [](Kind const& k) {
                              return k.type == ActivityType::taskActivity
                                  ? kit::localized("Time Entries", "Title of the group of time entries in an activity list.")
                                  : kit::localized("App Activities", "Title of the group of recorded activities in an activity list.");
                          },
                      },
        m_value);
}

bool DetailedGroupSpecifier::isPlaceholder() const
{
    using namespace groupspecifier;
    if (auto project = as<ProjectGroup>())
        return !project->project || !project->project->backingEntity;
    if (auto title = as<Title>())
        return !title->title || title->title->title.empty();
    if (auto window = as<WindowTitle>())
        return window->windowTitle.empty();
    return false;
}

DetailedGroupSpecifierWithHash::DetailedGroupSpecifierWithHash(DetailedGroupSpecifier specifier)
    : specifier(std::move(specifier))
    , key(this->specifier.key())
    , hash(key.hash())
{
}

DetailedGroupSpecifierChain DetailedGroupSpecifierChain::appending(std::vector<DetailedGroupSpecifierWithHash> types) const
{
    auto link = std::make_shared<Link>();
    link->parent = m_link;
    link->hash = hash();
    link->depth = m_link ? m_link->depth + 1 : 1;
    for (auto const& type : types)
        link->hash ^= type.hash + 0x9e3779b97f4a7c15ULL + (link->hash << 6) + (link->hash >> 2);
    link->types = std::move(types);
    DetailedGroupSpecifierChain chain;
    chain.m_link = std::move(link);
    return chain;
}

std::vector<DetailedGroupSpecifierWithHash> const& DetailedGroupSpecifierChain::lastTypes() const
{
    static std::vector<DetailedGroupSpecifierWithHash> const none;
    return m_link ? m_link->types : none;
}

std::vector<GroupSpecifierKey> DetailedGroupSpecifierChain::keys() const
{
    std::vector<Link const*> links;
    for (auto link = m_link.get(); link; link = link->parent.get())
        links.push_back(link);
    std::vector<GroupSpecifierKey> keys;
    for (auto link = links.rbegin(); link != links.rend(); ++link) {
        for (auto const& type : (*link)->types)
            keys.push_back(type.key);
    }
    return keys;
}

bool DetailedGroupSpecifierChain::operator==(DetailedGroupSpecifierChain const& other) const
{
    if (hash() != other.hash())
        return false;
    auto a = m_link.get();
    auto b = other.m_link.get();
    // Chains of the same groups may be split into links differently (a row that absorbed its
    // child holds both groups in one link), so they are compared key by key when links differ.
    auto sameKeys = [](Link const& x, Link const& y) {
        return std::equal(x.types.begin(), x.types.end(), y.types.begin(), y.types.end(),
            [](DetailedGroupSpecifierWithHash const& p, DetailedGroupSpecifierWithHash const& q) { return p.key == q.key; });
    };
    while (a && b && a != b) {
        if (a->depth != b->depth || !sameKeys(*a, *b))
            return keys() == other.keys();
        a = a->parent.get();
        b = b->parent.get();
    }
    return a == b;
}
