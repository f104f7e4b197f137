#pragma once

#include <optional>
#include <vector>

#include "Movira/layouts/DashboardSection.h"
#include "Movira/layouts/MainWindowLayout.h"
#include "kit/rx/BehaviorRelay.h"
#include "kit/rx/Observable.h"

// The base of the four layouts: the activity flag that their bindings read to work only while
// shown, the stored delegate, and the shared defaults.
class MainWindowLayoutBase : public MainWindowLayout {
public:
    kit::rx::BehaviorRelay<bool> const& active() const { return m_active; }

    std::string detailedIdentifier() const override { return layoutIdentifier(); }
    std::shared_ptr<MainWindowLayoutDelegate> delegate() const override { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<MainWindowLayoutDelegate> delegate) override { m_delegate = std::move(delegate); }
    void activateLayout() override { m_active.accept(true); }
    void deactivateLayout() override { m_active.accept(false); }

    // The sections that explain an empty activity view, none while it is not empty; the
    // layouts that show one are handed it when they are bound.
    using NoDataLayout = kit::rx::Observable<std::optional<std::vector<DashboardSection>>>;
    std::optional<NoDataLayout> const& noDataLayoutObservable() const { return m_noDataLayoutObservable; }

protected:
    std::optional<NoDataLayout> m_noDataLayoutObservable;

private:
    kit::rx::BehaviorRelay<bool> m_active { false };
    std::weak_ptr<MainWindowLayoutDelegate> m_delegate;
};
