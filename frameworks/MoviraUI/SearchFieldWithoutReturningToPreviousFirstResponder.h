#pragma once

#include <memory>

#include "kit/ui/SearchField.h"

// A search field that Escape empties while the focus stays in it, so the user can type the
// next search at once instead of clicking back into the field. The cleared field sends its
// action, as its cancel button does.
class SearchFieldWithoutReturningToPreviousFirstResponder : public kit::SearchField {
public:
    static std::shared_ptr<SearchFieldWithoutReturningToPreviousFirstResponder> make(std::string placeholder = {});
    SearchFieldWithoutReturningToPreviousFirstResponder();

    std::string kindName() const override { return "SearchFieldWithoutReturningToPreviousFirstResponder"; }

private:
    void cancelOperation();
};
