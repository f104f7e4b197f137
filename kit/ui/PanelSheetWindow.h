#pragma once

#include <functional>
#include <memory>
#include <string>

#include "kit/ui/Window.h"

namespace kit {

// The window a panel (save, print) shows in as a sheet: once attached, it is answered by the
// panel's own presenter, through `answer`, as the panel would be when run modally.
class PanelSheetWindow : public Window {
public:
    PanelSheetWindow(std::string title, Size size, std::function<ModalResponse()> answer);

    std::optional<ModalResponse> answerAsSheet(Window& parent) override;
    std::string kindName() const override { return "PanelSheet"; }

private:
    std::function<ModalResponse()> m_answer;
};

}
