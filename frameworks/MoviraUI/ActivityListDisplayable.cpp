#include "frameworks/MoviraUI/ActivityListDisplayable.h"

AppActivityWithStrings const* ActivityEntry::appActivity() const
{
    auto app = std::get_if<0>(&m_value);
    return app ? app->get() : nullptr;
}

TaskActivity const* ActivityEntry::taskActivity() const
{
    auto task = std::get_if<1>(&m_value);
    return task ? task->get() : nullptr;
}

kit::Date ActivityEntry::start() const
{
    if (auto app = appActivity())
        return app->activity.start;
    return taskActivity()->start;
}

kit::Date ActivityEntry::end() const
{
    if (auto app = appActivity())
        return app->activity.end;
    return taskActivity()->end;
}

std::optional<std::int64_t> ActivityEntry::projectID() const
{
    if (auto app = appActivity())
        return app->activity.projectID;
    return taskActivity()->projectID;
}

std::vector<BatchDeletable> ActivityListDisplayable::deletableRecords() const
{
    std::vector<BatchDeletable> records;
    for (auto const& entry : activities()) {
        if (auto app = entry.appActivity())
            records.push_back({ BatchDeletable::Kind::appActivity, app->activity.id });
        else
            records.push_back({ BatchDeletable::Kind::taskActivity, entry.taskActivity()->id });
    }
    return records;
}
