#pragma once

#include <memory>
#include <string>

#include "frameworks/MoviraUI/AttributedStringHelpers.h"
#include "kit/ui/TextField.h"

// A text field whose links can be clicked, for texts that come from translations and other
// programs. Only the addresses that isOpenableLinkTarget allows are opened; the support
// placeholder writes a support request and opens its text, so texts can offer "Contact us"
// without knowing where requests go.
class TextFieldWithLinkSupport : public kit::TextField {
public:
    static constexpr auto kSupportLinkPlaceholder = kSupportLinkPlaceholderTarget;
    static std::string supportLinkPlaceholder() { return kSupportLinkPlaceholder; }

    static std::shared_ptr<TextFieldWithLinkSupport> make(std::string text = {});
    explicit TextFieldWithLinkSupport(std::string text = {});

    // Opens one link as a click would, without the delegate; false when it is refused or fails.
    static bool openLink(std::string const& link);

    std::string kindName() const override { return "TextFieldWithLinkSupport"; }

protected:
    // The delegate still hears of a click first; a link it leaves goes here.
    void openClickedLink(std::string const& link) override;
};

// Makes a text field a plain label: not editable, not selectable, without bezel, border or
// background.
void convertToLabelStyle(kit::TextField& field);
