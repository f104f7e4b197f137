#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include "kit/foundation/Date.h"

class PotentiallyMutableDatabase;

// One fixed-seed year of history for the benchmarks: 600,000 app activities over about 20,000
// distinct window titles in 30 applications, 200 projects with subprojects in the private list
// and two teams' lists (20 of them with rules), and 5,000 time entries. The same seed gives the
// same database on every machine, so figures of different runs compare.
struct GeneratedYear {
    static constexpr int kActivities = 600'000;
    static constexpr int kDistinctTitles = 20'000;
    static constexpr int kProjects = 200;
    static constexpr int kRules = 20;
    static constexpr int kTimeEntries = 5'000;

    std::shared_ptr<PotentiallyMutableDatabase> db;
    kit::Date start;
    kit::Date end;
    std::vector<std::int64_t> projectsWithRules;

    // Writes the year into a fresh database in the current MOVIRA_HOME.
    static GeneratedYear generate();
    // The same in a temporary MOVIRA_HOME of its own, removed when the program exits.
    static GeneratedYear generateInTemporaryHome();
};
