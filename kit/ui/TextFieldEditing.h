#pragma once

namespace kit {

class TextField;

// Gives a text field the standard editing actions, "copy:", "cut:" and "paste:", over the
// general pasteboard as plain text. With no selection of its own a field copies its whole
// text, and pasting replaces the whole text, as typing over a full selection does; cutting
// and pasting change only an editable field and reach its delegate as the user's typing.
void installStandardEditActions(TextField& field);

}
