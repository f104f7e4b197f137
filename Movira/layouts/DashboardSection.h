#pragma once

#include <memory>
#include <optional>
#include <vector>

namespace kit {
class View;
}

// A section of the dashboard: its cards, in order, and a header view above them.
struct DashboardSection {
    // Each card shows one view.
    std::vector<std::shared_ptr<kit::View>> items {};
    std::shared_ptr<kit::View> header {};
    bool operator==(DashboardSection const&) const = default;
};

// The section that shows the placeholder of an empty activity view with `header` above it;
// none without a placeholder.
inline std::optional<std::vector<DashboardSection>> makeNoDataSection(std::shared_ptr<kit::View> const& placeholder,
    std::shared_ptr<kit::View> const& header)
{
    if (!placeholder)
        return std::nullopt;
    return std::vector<DashboardSection> { DashboardSection { { placeholder }, header } };
}
