#include "kit/ui/TextFieldEditing.h"

#include "kit/foundation/Pasteboard.h"
#include "kit/ui/TextField.h"

namespace kit {

namespace {

bool copyText(TextField& field)
{
    if (!field.isSelectable() && !field.isEditable())
        return false;
    auto pasteboard = Pasteboard::general();
    pasteboard->clearContents();
    return pasteboard->setString(field.stringValue(), kPasteboardTypeString);
}

}

void installStandardEditActions(TextField& field)
{
    TextField* self = &field;
    field.addAction("copy:", [self](std::shared_ptr<Object> const&) { copyText(*self); });
    field.addAction("cut:", [self](std::shared_ptr<Object> const&) {
        if (self->isEditable() && self->isEnabled() && copyText(*self))
            self->enterText({});
    });
    field.addAction("paste:", [self](std::shared_ptr<Object> const&) {
        if (auto text = Pasteboard::general()->stringForType(kPasteboardTypeString))
            self->enterText(*text);
    });
}

}
