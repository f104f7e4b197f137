#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Which units of a folder include which: a unit is a header and its source, named by stem.
using Graph = std::map<std::string, std::set<std::string>>;

Graph includeGraph(fs::path const& folder, std::string const& includePrefix)
{
    std::regex const include("^\\s*#\\s*include\\s+\"" + includePrefix + "(\\w+)\\.h\"");
    Graph graph;
    for (auto const& entry : fs::directory_iterator(folder)) {
        auto extension = entry.path().extension();
        if (extension != ".h" && extension != ".cpp")
            continue;
        auto unit = entry.path().stem().string();
        auto& uses = graph[unit];
        std::ifstream file(entry.path());
        std::smatch match;
        for (std::string line; std::getline(file, line);) {
            if (std::regex_search(line, match, include) && match[1] != unit)
                uses.insert(match[1]);
        }
    }
    return graph;
}

// A chain of units that leads back to its first one, or none when the graph has no cycle.
std::optional<std::vector<std::string>> findCycle(Graph const& graph)
{
    enum class Mark { Open, Done };
    std::map<std::string, Mark> marks;
    std::vector<std::string> path;
    std::optional<std::vector<std::string>> found;
    std::function<void(std::string const&)> visit = [&](std::string const& unit) {
        marks[unit] = Mark::Open;
        path.push_back(unit);
        if (auto uses = graph.find(unit); uses != graph.end()) {
            for (auto const& used : uses->second) {
                if (found)
                    return;
                auto mark = marks.find(used);
                if (mark == marks.end()) {
                    visit(used);
                } else if (mark->second == Mark::Open) {
                    found.emplace(std::find(path.begin(), path.end(), used), path.end());
                    found->push_back(used);
                    return;
                }
            }
        }
        path.pop_back();
        marks[unit] = Mark::Done;
    };
    for (auto const& [unit, uses] : graph) {
        if (!marks.contains(unit) && !found)
            visit(unit);
    }
    return found;
}

std::string describe(std::vector<std::string> const& chain)
{
    std::string text;
    for (auto const& unit : chain)
        text += (text.empty() ? "" : " -> ") + unit;
    return text;
}

TEST(UnitDependencyTest, TheUnitsOfMoviraUIIncludeEachOtherWithoutACycle)
{
    auto graph = includeGraph(fs::path(MOVIRA_SOURCE_DIR) / "frameworks" / "MoviraUI", "frameworks/MoviraUI/");
    ASSERT_TRUE(graph.contains("SyncManager")) << "the framework's sources were not found";
    ASSERT_TRUE(graph["ActivityWriter"].contains("SyncManager")) << "the include pattern no longer matches";
    auto cycle = findCycle(graph);
    EXPECT_FALSE(cycle) << describe(*cycle);
}

TEST(UnitDependencyTest, ACycleIsFoundAndNamed)
{
    struct Case {
        char const* name;
        Graph graph;
        std::optional<std::string> cycle;
    };
    for (auto const& c : std::vector<Case> {
             { "a chain", { { "A", { "B" } }, { "B", { "C" } }, { "C", {} } }, std::nullopt },
             { "a diamond", { { "A", { "B", "C" } }, { "B", { "D" } }, { "C", { "D" } }, { "D", {} } }, std::nullopt },
             { "two units", { { "A", { "B" } }, { "B", { "A" } } }, "A -> B -> A" },
             { "through a third", { { "Writer", { "Sync" } }, { "Sync", { "Helper" } }, { "Helper", { "Writer" } } },
                 "Helper -> Writer -> Sync -> Helper" },
         }) {
        SCOPED_TRACE(c.name);
        auto cycle = findCycle(c.graph);
        EXPECT_EQ(cycle ? std::optional<std::string>(describe(*cycle)) : std::nullopt, c.cycle);
    }
}

}
