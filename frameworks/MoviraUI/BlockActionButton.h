#pragma once

#include <functional>
#include <memory>
#include <string>

#include "kit/ui/Button.h"

// A push button that runs a function when pressed, for rows built in code where no
// controller answers an action (the integrations' "Add" and "Configure" buttons).
class BlockActionButton : public kit::Button {
public:
    using ActionHandler = std::function<void(BlockActionButton& sender)>;
    static constexpr auto kActionName = "performBlockAction:";

    static std::shared_ptr<BlockActionButton> make(std::string title, ActionHandler actionHandler);
    BlockActionButton(std::string title, ActionHandler actionHandler);

    void setActionHandler(ActionHandler handler) { m_actionHandler = std::move(handler); }
    std::string kindName() const override { return "BlockActionButton"; }

private:
    void performBlockAction();

    ActionHandler m_actionHandler;
};
