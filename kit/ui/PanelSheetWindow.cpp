#include "kit/ui/PanelSheetWindow.h"

namespace kit {

PanelSheetWindow::PanelSheetWindow(std::string title, Size size, std::function<ModalResponse()> answer)
    : Window({ { 0, 0 }, size }, WindowStyleMask::DocModalWindow)
    , m_answer(std::move(answer))
{
    setCountsAsApplicationWindow(false);
    setTitle(std::move(title));
}

std::optional<ModalResponse> PanelSheetWindow::answerAsSheet(Window&)
{
    return m_answer ? m_answer() : kModalResponseCancel;
}

}
