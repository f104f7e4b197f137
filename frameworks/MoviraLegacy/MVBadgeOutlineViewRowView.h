#pragma once

#include <memory>
#include <optional>
#include <string>

#include "kit/ui/TableRowView.h"

// The row of a project or filter list that shows a badge at its right end: a count or a
// duration in a rounded capsule. The list sets the badge text and reads how wide the badge
// is drawn, to keep that room free in the row's cell.
class MVBadgeOutlineViewRowView : public kit::TableRowView {
public:
    static constexpr double kBadgeFontSize = 11;
    static constexpr double kBadgeHeight = 16;
    static constexpr double kBadgePadding = 6;
    static constexpr double kTrailingInset = 6;

    static std::shared_ptr<MVBadgeOutlineViewRowView> make(kit::Rect frame = {});
    explicit MVBadgeOutlineViewRowView(kit::Rect frame = {}) : kit::TableRowView(frame) { }

    std::optional<std::string> const& badgeValue() const { return m_badgeValue; }
    // None (or an empty text) removes the badge.
    void setBadgeValue(std::optional<std::string> value);
    // The width of the drawn badge; 0 without one.
    double badgeSize() const;
    // Where the badge is drawn in the row; empty without one.
    kit::Rect badgeRect() const;

    void draw(kit::Rect dirtyRect) override;
    std::string kindName() const override { return "MVBadgeOutlineViewRowView"; }
    void describeProperties(std::vector<std::string>& parts) const override;

private:
    std::optional<std::string> m_badgeValue;
};
