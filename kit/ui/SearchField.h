#pragma once

#include "kit/ui/TextField.h"

namespace kit {

// A text field for searching. While the user types it sends its action after every change
// (at once: there is no typing delay to wait for), unless sendsWholeSearchString is set, in
// which case only Return sends it. Clearing it with its cancel button sends it too.
class SearchField : public TextField {
public:
    static std::shared_ptr<SearchField> make(std::string placeholder = {});
    SearchField();

    bool sendsWholeSearchString() const { return m_sendsWholeSearchString; }
    void setSendsWholeSearchString(bool whole) { m_sendsWholeSearchString = whole; }
    bool sendsSearchStringImmediately() const { return m_sendsImmediately; }
    void setSendsSearchStringImmediately(bool immediately) { m_sendsImmediately = immediately; }

    // The cancel button inside the field: empties it and sends the action.
    void cancelSearch();

    // A rounded field with a magnifying glass before the text and, while there is text, the
    // cancel button after it.
    void draw(Rect dirtyRect) override;
    std::string kindName() const override { return "SearchField"; }

protected:
    Rect textRect() const override;
    void textDidChangeByUser() override;

private:
    bool m_sendsWholeSearchString = false;
    bool m_sendsImmediately = false;
};

}
