#pragma once

#include "Movira/layouts/MainWindowLayout.h"
#include "kit/rx/BehaviorRelay.h"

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

private:
    kit::rx::BehaviorRelay<bool> m_active { false };
    std::weak_ptr<MainWindowLayoutDelegate> m_delegate;
};
