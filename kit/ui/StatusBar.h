#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "kit/ui/Appearance.h"
#include "kit/ui/Object.h"

namespace kit {

class StatusItem;

// The system status bar on the right of the menu bar. It holds its items weakly, as the
// platform does: an item stays in the bar while its owner keeps it and until it is removed.
// Its appearance follows the desktop's (the application's system appearance), not the
// application's own.
class StatusBar : public Object {
    struct Private { };

public:
    static constexpr double kVariableLength = -1;
    static constexpr double kSquareLength = -2;

    static std::shared_ptr<StatusBar> const& system();
    static void resetForTesting();

    explicit StatusBar(Private) { }

    std::shared_ptr<StatusItem> statusItemWithLength(double length);
    void removeStatusItem(std::shared_ptr<StatusItem> const& item);
    // The items in the bar, in the order they were created.
    std::vector<std::shared_ptr<StatusItem>> items() const;
    double thickness() const { return 22; }

    std::optional<Appearance> const& appearance() const { return m_appearance; }
    void setAppearance(std::optional<Appearance> appearance);
    Appearance effectiveAppearance() const;
    // Tells the items' buttons to re-read their effective appearance.
    void effectiveAppearanceMayHaveChanged();

private:
    std::vector<std::weak_ptr<StatusItem>> m_items;
    std::optional<Appearance> m_appearance;
};

}
