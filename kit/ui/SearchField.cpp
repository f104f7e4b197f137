#include "kit/ui/SearchField.h"

namespace kit {

std::shared_ptr<SearchField> SearchField::make(std::string placeholder)
{
    auto field = std::make_shared<SearchField>();
    field->setPlaceholderString(std::move(placeholder));
    field->setFrameSize({ 200, field->intrinsicContentSize().height });
    return field;
}

SearchField::SearchField()
{
    setSendsActionOnEndEditing(false);
}

void SearchField::textDidChangeByUser()
{
    if (!m_sendsWholeSearchString)
        sendAction();
}

void SearchField::cancelSearch()
{
    if (stringValue().empty() || !isEnabled())
        return;
    setStringValue({});
    valueDidChangeByUser();
    sendAction();
}

}
