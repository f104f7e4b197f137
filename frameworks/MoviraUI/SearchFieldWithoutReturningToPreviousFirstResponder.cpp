#include "frameworks/MoviraUI/SearchFieldWithoutReturningToPreviousFirstResponder.h"

#include "kit/ui/Window.h"

std::shared_ptr<SearchFieldWithoutReturningToPreviousFirstResponder> SearchFieldWithoutReturningToPreviousFirstResponder::make(std::string placeholder)
{
    auto field = std::make_shared<SearchFieldWithoutReturningToPreviousFirstResponder>();
    field->setPlaceholderString(std::move(placeholder));
    field->setFrameSize({ 200, field->intrinsicContentSize().height });
    return field;
}

SearchFieldWithoutReturningToPreviousFirstResponder::SearchFieldWithoutReturningToPreviousFirstResponder()
{
    addAction("cancelOperation:", &SearchFieldWithoutReturningToPreviousFirstResponder::cancelOperation);
}

void SearchFieldWithoutReturningToPreviousFirstResponder::cancelOperation()
{
    if (!stringValue().empty())
        cancelSearch();
    if (auto window = this->window(); window && window->firstResponder().get() != this)
        window->makeFirstResponder(sharedAs<SearchFieldWithoutReturningToPreviousFirstResponder>());
}
