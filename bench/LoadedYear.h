#pragma once

#include <memory>

#include "frameworks/MoviraDatabase/ProjectsHolder.h"
#include "frameworks/MoviraUI/ActivityTreeBuilder.h"

// The generated year (GeneratedYear) as the lists are given it: written once per run into a
// temporary MOVIRA_HOME that is removed at exit, its rules applied once, and read back.
struct LoadedYear {
    AppActivityList appActivities;
    TaskActivityList taskActivities;
    std::shared_ptr<CombinedProjectsHolder const> projects;

    static LoadedYear const& shared();
};
