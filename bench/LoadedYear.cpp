#include "bench/LoadedYear.h"

#include <cstdlib>
#include <filesystem>

#include <unistd.h>

#include "bench/GeneratedYear.h"
#include "frameworks/MoviraDatabase/AppActivityWithStrings.h"
#include "frameworks/MoviraDatabase/DatabaseMutator.h"
#include "frameworks/MoviraDatabase/PotentiallyMutableDatabase.h"
#include "frameworks/MoviraDatabase/Project.h"
#include "frameworks/MoviraDatabase/RuleSet.h"
#include "kit/foundation/Fatal.h"

LoadedYear const& LoadedYear::shared()
{
    namespace fs = std::filesystem;
    static LoadedYear const loaded = [] {
        std::string pattern = (fs::temp_directory_path() / "movira-bench-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            kit::fatal("cannot create a temporary folder");
        static fs::path const root = pattern;
        ::setenv("MOVIRA_HOME", root.c_str(), 1);
        std::atexit([] {
            std::error_code ignored;
            fs::remove_all(root, ignored);
        });
        auto generated = GeneratedYear::generate();
        auto status = generated.db->mutate([](DatabaseMutator& m) -> kit::Status {
            auto rules = RuleSet::load(m);
            if (!rules)
                return rules.error();
            auto applied = rules->reapply(m);
            return applied ? kit::Status {} : kit::Status(applied.error());
        });
        if (!status)
            kit::fatal(status.error().message);
        auto apps = AppActivityWithStrings::fetchInRange(*generated.db, kit::Date::distantPast(), kit::Date::distantFuture());
        auto tasks = TaskActivity::fetchInRange(*generated.db, kit::Date::distantPast(), kit::Date::distantFuture(),
            TaskActivity::IncludeDeleted::No);
        auto projects = Project::fetchAll(*generated.db);
        if (!apps || !tasks || !projects)
            kit::fatal("cannot read the generated year");
        return LoadedYear { AppActivityList(std::move(*apps)), TaskActivityList(std::move(*tasks)),
            std::make_shared<CombinedProjectsHolder const>(*projects) };
    }();
    return loaded;
}
