#include "bench/GeneratedYear.h"

#include <array>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include <unistd.h>

#include <fmt/format.h>

#include "frameworks/MoviraDatabase/DatabaseMutator.h"
#include "frameworks/MoviraDatabase/PotentiallyMutableDatabase.h"
#include "kit/foundation/Fatal.h"

namespace {

constexpr std::uint64_t kSeed = 20261226;
constexpr double kYearStart = 1767225600.0; // 2026-01-01 00:00:00 UTC
constexpr int kApplications = 30;
constexpr int kBatch = 10'000;

constexpr std::array<char const*, 16> kWords { "Report", "Budget", "Design", "Review", "Invoice", "Roadmap", "Sprint", "Notes",
    "Meeting", "Draft", "Proposal", "Release", "Ticket", "Plan", "Summary", "Chart" };
constexpr std::array<char const*, 8> kClients { "Acme", "Globex", "Initech", "Umbrella", "Hooli", "Stark", "Wayne", "Tyrell" };

void check(kit::Status const& status)
{
    if (!status)
        kit::fatal(status.error().message);
}

std::string titleNumber(int index)
{
    return fmt::format("{} {} – {} #{}", kClients[static_cast<std::size_t>(index) % kClients.size()],
        kWords[static_cast<std::size_t>(index / 8) % kWords.size()], kWords[static_cast<std::size_t>(index / 128) % kWords.size()], index);
}

}

GeneratedYear GeneratedYear::generate()
{
    auto opened = PotentiallyMutableDatabase::openDefault(PotentiallyMutableDatabase::Recovery::None);
    if (!opened)
        kit::fatal(opened.error().message);
    GeneratedYear year;
    year.db = opened->database;
    year.start = kit::Date(kYearStart);
    std::mt19937_64 random(kSeed);

    std::vector<std::int64_t> applications;
    std::vector<std::int64_t> projects;
    check(year.db->mutate([&](DatabaseMutator& m) -> kit::Status {
        for (int index = 0; index < kApplications; ++index) {
            auto application = m.findOrInsertApplication({ .bundleIdentifier = fmt::format("com.example.app{}", index),
                .title = fmt::format("App {}", index) });
            if (!application)
                return application.error();
            applications.push_back(application->id);
        }
        std::array<std::optional<std::int64_t>, 3> memberships {};
        for (int team = 1; team <= 2; ++team) {
            auto teamID = m.insertTeam(fmt::format("Team {}", team));
            if (!teamID)
                return teamID.error();
            auto membership = m.insertTeamMembership(*teamID, "member");
            if (!membership)
                return membership.error();
            memberships[static_cast<std::size_t>(team)] = *membership;
        }
        // Forty top-level projects per list is too many; 40 in all, each with four subprojects.
        for (int top = 0; top < kProjects / 5; ++top) {
            auto membership = memberships[static_cast<std::size_t>(top % 3)];
            auto parent = m.insertProject({ .title = fmt::format("{} {}", kClients[static_cast<std::size_t>(top) % kClients.size()], top),
                .membershipID = membership });
            if (!parent)
                return parent.error();
            projects.push_back(parent->id);
            for (int child = 0; child < 4; ++child) {
                auto sub = m.insertProject({ .title = fmt::format("{} {}", kWords[static_cast<std::size_t>(child + top) % kWords.size()], child),
                    .parentID = parent->id });
                if (!sub)
                    return sub.error();
                projects.push_back(sub->id);
            }
        }
        // Twenty rules: literal comparisons and patterns on titles, addresses and applications.
        for (int rule = 0; rule < kRules; ++rule) {
            using Field = Predicate::Field;
            using Operator = Predicate::Operator;
            auto project = projects[static_cast<std::size_t>(rule * 9 % static_cast<int>(projects.size()))];
            Predicate predicate;
            switch (rule % 4) {
            case 0:
                predicate = Predicate::compare(Field::windowTitle, Operator::contains,
                    fmt::format("{} {}", kClients[static_cast<std::size_t>(rule) % kClients.size()], kWords[static_cast<std::size_t>(rule) % kWords.size()]));
                break;
            case 1:
                predicate = Predicate::compare(Field::windowTitle, Operator::matches, fmt::format(".*#{}[0-9]{{2}}", rule));
                break;
            case 2:
                predicate = Predicate::allOf({ Predicate::compare(Field::bundleIdentifier, Operator::equals, fmt::format("com.example.app{}", rule)),
                    Predicate::compare(Field::url, Operator::matches, fmt::format("https://[a-z]+\\.example\\.com/{}.*", kWords[static_cast<std::size_t>(rule) % kWords.size()])) });
                break;
            default:
                predicate = Predicate::anyOf({ Predicate::compare(Field::application, Operator::equals, fmt::format("App {}", rule)),
                    Predicate::negation(Predicate::compare(Field::windowTitle, Operator::matches, ".*(Draft|Notes).*")) });
                predicate = Predicate::allOf({ Predicate::compare(Field::windowTitle, Operator::beginsWith, kClients[static_cast<std::size_t>(rule) % kClients.size()]), predicate });
            }
            if (auto set = m.setProjectPredicate(project, predicate); !set)
                return set;
            year.projectsWithRules.push_back(project);
        }
        return {};
    }));

    // Activities follow each other through the year with short gaps; titles repeat with a skew,
    // as people return to the same documents.
    std::uniform_int_distribution<int> application(0, kApplications - 1);
    std::exponential_distribution<double> length(1.0 / 40.0);
    std::uniform_real_distribution<double> gap(0, 12);
    std::uniform_int_distribution<int> titleDraw(0, kDistinctTitles - 1);
    double at = kYearStart;
    for (int written = 0; written < kActivities; written += kBatch) {
        check(year.db->mutate([&](DatabaseMutator& m) -> kit::Status {
            for (int i = 0; i < kBatch && written + i < kActivities; ++i) {
                int title = std::min(titleDraw(random), titleDraw(random));
                AppActivity activity;
                // A document mostly lives in one application; now and then another opens it.
                auto app = random() % 10 == 0 ? application(random) : title % kApplications;
                activity.applicationID = applications[static_cast<std::size_t>(app)];
                activity.start = kit::Date(at);
                double seconds = std::min(1 + length(random), 3600.0);
                activity.end = kit::Date(at + seconds);
                activity.windowTitle = titleNumber(title);
                if (title % 3 == 0)
                    activity.url = fmt::format("https://{}.example.com/{}/{}", kClients[static_cast<std::size_t>(title) % kClients.size()],
                        kWords[static_cast<std::size_t>(title / 8) % kWords.size()], title);
                if (title % 5 == 0)
                    activity.pathComponents = { kClients[static_cast<std::size_t>(title) % kClients.size()], kWords[static_cast<std::size_t>(title) % kWords.size()] };
                at += seconds + gap(random);
                if (auto inserted = m.insertAppActivity(activity); !inserted)
                    return inserted.error();
            }
            return {};
        }));
    }
    year.end = kit::Date(at);

    std::uniform_int_distribution<std::size_t> projectDraw(0, projects.size() - 1);
    std::uniform_real_distribution<double> entryStart(kYearStart, at);
    check(year.db->mutate([&](DatabaseMutator& m) -> kit::Status {
        for (int i = 0; i < kTimeEntries; ++i) {
            double start = entryStart(random);
            auto inserted = m.insertTaskActivity({ .start = kit::Date(start), .end = kit::Date(start + 1800),
                .title = fmt::format("Entry {}", i), .projectID = projects[projectDraw(random)] });
            if (!inserted)
                return inserted.error();
        }
        return {};
    }));
    return year;
}

GeneratedYear GeneratedYear::generateInTemporaryHome()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "movira-bench-XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
        kit::fatal("cannot create a temporary folder");
    static std::filesystem::path const root = pattern;
    ::setenv("MOVIRA_HOME", root.c_str(), 1);
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    });
    return generate();
}
