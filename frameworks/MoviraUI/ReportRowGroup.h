#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "frameworks/MoviraUI/ActivityListDisplayable.h"
#include "frameworks/MoviraUI/ActivityTreeBuilder.h"
#include "frameworks/MoviraUI/ReportRowDescriptorWithHash.h"

// One row of a multi-column report: the records that share the row's descriptor, with the time
// they count for (each second of the range once) and the span from the first start to the last
// end. The records stay in the lists they were read into, which the row keeps alive.
class ReportRowGroup final : public ActivityListDisplayable {
public:
    ReportRowGroup(ReportRowDescriptorWithHash descriptor, std::shared_ptr<AppActivityList const> appActivities,
        std::shared_ptr<TaskActivityList const> taskActivities);

    ReportRowDescriptorWithHash const& nodeType() const { return m_descriptor; }
    ReportRowDescriptor const& descriptor() const { return m_descriptor.descriptor(); }

    // What the report found for the row: the numbers of its records in their lists, the seconds
    // they count for together and the span from the first start to the last end.
    struct Records {
        std::vector<std::uint32_t> appNumbers;
        std::vector<std::uint32_t> taskNumbers;
        double duration = 0;
        kit::Date start {};
        kit::Date end {};
    };
    // While the report is built.
    void setRecords(Records records);

    std::optional<DateRangeHolder> dateRange() const override;
    double duration() const override { return m_duration; }
    ActivityInfoPresentation presentation() const override;
    std::vector<ActivityEntry> ownActivities() const override { return activities(); }
    std::vector<ActivityEntry> activities() const override;
    std::vector<Predicate> predicates() const override { return {}; }

private:

    ReportRowDescriptorWithHash m_descriptor;
    std::shared_ptr<AppActivityList const> m_appSource;
    std::shared_ptr<TaskActivityList const> m_taskSource;
    std::vector<std::uint32_t> m_appNumbers;
    std::vector<std::uint32_t> m_taskNumbers;
    double m_duration = 0;
    bool m_hasRange = false;
    kit::Date m_start {};
    kit::Date m_end {};
};
