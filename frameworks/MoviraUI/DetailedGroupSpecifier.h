#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "frameworks/MoviraDatabase/Application.h"
#include "frameworks/MoviraDatabase/AppActivity.h"
#include "frameworks/MoviraDatabase/ProjectWrapper.h"
#include "frameworks/MoviraDatabase/TaskActivity.h"
#include "frameworks/MoviraUI/ActivityType.h"
#include "kit/foundation/Date.h"

// What one level of an activity tree groups by. The position of each case in the variant is
// part of its meaning: the lists and the timer suggestions identify cases by position (project
// 0, title 1, time entry 2, title held by reference 9, time entry in context 11, activity kind
// 20), so new cases go at the end. Every payload is a value; a group compares by its key (an
// id or a text, never by titles that the user may rename), which keeps node ids stable.
struct GroupedTitle {
    std::string title {};
    bool operator==(GroupedTitle const&) const = default;
};

namespace groupspecifier {

struct ProjectGroup { std::optional<ProjectWrapper> project {}; };
struct Title { std::optional<GroupedTitle> title {}; };
struct TimeEntry { std::optional<TaskActivity> taskActivity {}; };
struct ApplicationGroup { Application application {}; };
struct WindowTitle { std::string windowTitle {}; };
struct Document { std::string path {}; };
struct Domain { std::string host {}; };
struct Address { std::string url {}; };
struct PathComponent { std::size_t level = 0; std::string component {}; };
struct TitleReference { std::shared_ptr<GroupedTitle const> entry {}; };
struct Day { kit::Date start {}; };
struct TimeEntryInContext { TaskActivity taskActivity {}; kit::Date context {}; };
struct Hour { kit::Date start {}; };
struct DeviceGroup { std::optional<std::int64_t> deviceID {}; };
struct Keyword { std::string keyword {}; };
struct PrivateWindows { };
struct DocumentTitle { std::string title {}; };
struct SingleAppActivity { AppActivity activity {}; };
struct BundleIdentifier { std::string bundleIdentifier {}; };
struct FullScreen { };
struct Kind { ActivityType type = ActivityType::appActivity; };

}

// The key a group is compared and hashed by: its case, and an id or a text.
struct GroupSpecifierKey {
    int caseIndex = 0;
    std::int64_t number = 0;
    std::string text {};

    bool operator==(GroupSpecifierKey const&) const = default;
    std::size_t hash() const;
};

class DetailedGroupSpecifier {
public:
    using Value = std::variant<groupspecifier::ProjectGroup, groupspecifier::Title, groupspecifier::TimeEntry,
        groupspecifier::ApplicationGroup, groupspecifier::WindowTitle, groupspecifier::Document, groupspecifier::Domain,
        groupspecifier::Address, groupspecifier::PathComponent, groupspecifier::TitleReference, groupspecifier::Day,
        groupspecifier::TimeEntryInContext, groupspecifier::Hour, groupspecifier::DeviceGroup, groupspecifier::Keyword,
        groupspecifier::PrivateWindows, groupspecifier::DocumentTitle, groupspecifier::SingleAppActivity,
        groupspecifier::BundleIdentifier, groupspecifier::FullScreen, groupspecifier::Kind>;

    static constexpr int kProjectCase = 0;
    static constexpr int kTitleCase = 1;
    static constexpr int kTimeEntryCase = 2;
    static constexpr int kTitleReferenceCase = 9;
    static constexpr int kTimeEntryInContextCase = 11;
    static constexpr int kKindCase = 20;
    static_assert(std::is_same_v<std::variant_alternative_t<kProjectCase, Value>, groupspecifier::ProjectGroup>);
    static_assert(std::is_same_v<std::variant_alternative_t<kTitleCase, Value>, groupspecifier::Title>);
    static_assert(std::is_same_v<std::variant_alternative_t<kTimeEntryCase, Value>, groupspecifier::TimeEntry>);
    static_assert(std::is_same_v<std::variant_alternative_t<kTitleReferenceCase, Value>, groupspecifier::TitleReference>);
    static_assert(std::is_same_v<std::variant_alternative_t<kTimeEntryInContextCase, Value>, groupspecifier::TimeEntryInContext>);
    static_assert(std::is_same_v<std::variant_alternative_t<kKindCase, Value>, groupspecifier::Kind>);

    template<typename Payload>
    DetailedGroupSpecifier(Payload payload) : m_value(std::move(payload)) { }

    Value const& value() const { return m_value; }
    int caseIndex() const { return static_cast<int>(m_value.index()); }
    template<typename Payload>
    Payload const* as() const { return std::get_if<Payload>(&m_value); }

    GroupSpecifierKey key() const;
    // The row's text for this group ("Safari", "No Project", "Tuesday 3 March").
    std::string title() const;
    // Whether the title stands in for a missing value ("No Project", "(no title)").
    bool isPlaceholder() const;

    // Two groups are equal when their keys are.
    bool operator==(DetailedGroupSpecifier const& other) const { return key() == other.key(); }

    // The group of activities without a project, which the lists expand by default.
    static DetailedGroupSpecifier unassigned() { return groupspecifier::ProjectGroup {}; }
    // The group of time entries that the lists leave closed when it is a single child.
    static DetailedGroupSpecifier taskActivityGroup() { return groupspecifier::Kind { ActivityType::taskActivity }; }

private:
    Value m_value;
};

// A group with its key's hash worked out once, as the nodes keep them.
struct DetailedGroupSpecifierWithHash {
    explicit DetailedGroupSpecifierWithHash(DetailedGroupSpecifier specifier);

    DetailedGroupSpecifier specifier;
    GroupSpecifierKey key;
    std::size_t hash = 0;

    bool operator==(DetailedGroupSpecifierWithHash const& other) const { return hash == other.hash && key == other.key; }
};

// A node's place in a tree: the keys of its own and its ancestors' groups, from the top. The
// same groups give the same chain however often the tree is rebuilt. A chain shares its
// ancestors' part, so making one for a child copies nothing of its parent's.
class DetailedGroupSpecifierChain {
public:
    DetailedGroupSpecifierChain() = default;
    DetailedGroupSpecifierChain appending(std::vector<DetailedGroupSpecifierWithHash> types) const;
    // The groups the last link added (none for the empty chain).
    std::vector<DetailedGroupSpecifierWithHash> const& lastTypes() const;

    // Every key from the top.
    std::vector<GroupSpecifierKey> keys() const;
    std::size_t hash() const { return m_link ? m_link->hash : 0; }
    bool operator==(DetailedGroupSpecifierChain const& other) const;

private:
    // A link keeps its groups whole, so that a node's groups and its id are one copy.
    struct Link {
        std::shared_ptr<Link const> parent;
        std::vector<DetailedGroupSpecifierWithHash> types;
        std::size_t hash = 0;
        std::size_t depth = 0;
    };
    std::shared_ptr<Link const> m_link;
};

template<>
struct std::hash<DetailedGroupSpecifierChain> {
    std::size_t operator()(DetailedGroupSpecifierChain const& chain) const { return chain.hash(); }
};
