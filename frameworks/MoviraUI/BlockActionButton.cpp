#include "frameworks/MoviraUI/BlockActionButton.h"

std::shared_ptr<BlockActionButton> BlockActionButton::make(std::string title, ActionHandler actionHandler)
{
    auto button = std::make_shared<BlockActionButton>(std::move(title), std::move(actionHandler));
    // The button is its own target, so the press never wanders up a responder chain.
    button->setTarget(button->weakAs<BlockActionButton>());
    button->setFrameSize(button->intrinsicContentSize());
    return button;
}

BlockActionButton::BlockActionButton(std::string title, ActionHandler actionHandler)
    : kit::Button(std::move(title))
    , m_actionHandler(std::move(actionHandler))
{
    setBezelStyle(kit::BezelStyle::Rounded);
    setAction(kActionName);
    addAction(kActionName, &BlockActionButton::performBlockAction);
}

void BlockActionButton::performBlockAction()
{
    // A handler that replaces itself or drops the button keeps running to its end.
    auto keep = sharedAs<BlockActionButton>();
    auto handler = m_actionHandler;
    if (handler)
        handler(*this);
}
