#include "bench/LoadedYear.h"

#include "bench/GeneratedYear.h"
#include "frameworks/MoviraDatabase/AppActivityWithStrings.h"
#include "frameworks/MoviraDatabase/DatabaseMutator.h"
#include "frameworks/MoviraDatabase/PotentiallyMutableDatabase.h"
#include "frameworks/MoviraDatabase/Project.h"
#include "frameworks/MoviraDatabase/RuleSet.h"
#include "kit/foundation/Fatal.h"

LoadedYear const& LoadedYear::shared()
{
    static LoadedYear const loaded = [] {
        auto generated = GeneratedYear::generateInTemporaryHome();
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
