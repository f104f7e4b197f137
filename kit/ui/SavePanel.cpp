#include "kit/ui/SavePanel.h"

#include <algorithm>

#include "kit/foundation/Fatal.h"
#include "kit/ui/InstalledSlot.h"
#include "kit/ui/PanelSheetWindow.h"
#include "kit/ui/Window.h"

namespace kit {

namespace {

detail::InstalledSlot<SavePanelPresenter>& installedPresenter()
{
    static detail::InstalledSlot<SavePanelPresenter> presenter;
    return presenter;
}

}

std::shared_ptr<SavePanel> SavePanel::make()
{
    return std::make_shared<SavePanel>();
}

SavePanel::SavePanel() = default;

std::filesystem::path SavePanel::completedPath(std::filesystem::path chosen) const
{
    if (chosen.is_relative() && m_directoryURL)
        chosen = *m_directoryURL / chosen;
    if (m_allowedFileTypes.empty())
        return chosen;
    std::string extension = chosen.extension().string();
    if (!extension.empty())
        extension.erase(0, 1);
    bool allowed = std::find(m_allowedFileTypes.begin(), m_allowedFileTypes.end(), extension) != m_allowedFileTypes.end();
    if (!allowed)
        chosen += "." + m_allowedFileTypes.front();
    return chosen;
}

ModalResponse SavePanel::runModal()
{
    assertOnMainThread("SavePanel::runModal");
    auto presenter = installedPresenter().get();
    if (!presenter)
        kit::fatal("SavePanel::runModal with no save-panel presenter installed");
    auto keep = sharedAs<SavePanel>();
    m_url.reset();
    auto chosen = presenter->presentSavePanel(*this);
    if (!chosen || chosen->empty())
        return kModalResponseCancel;
    m_url = completedPath(std::move(*chosen));
    return kModalResponseOK;
}

void SavePanel::beginSheetModalForWindow(std::shared_ptr<Window> const& window, std::function<void(ModalResponse)> completion)
{
    assertOnMainThread("SavePanel::beginSheetModalForWindow");
    KIT_ASSERT(window, "a save panel sheet needs a window");
    m_sheetWindow = std::make_shared<PanelSheetWindow>("Save", Size { 520, 340 }, [weak = weakAs<SavePanel>()] {
        auto panel = weak.lock();
        return panel ? panel->runModal() : kModalResponseCancel;
    });
    // The parent window keeps the panel, through this completion, for as long as the sheet is up.
    window->beginSheet(m_sheetWindow, [panel = sharedAs<SavePanel>(), completion = std::move(completion)](ModalResponse response) {
        panel->m_sheetWindow.reset();
        if (completion)
            completion(response);
    });
}

std::shared_ptr<Window> SavePanel::sheetParent() const
{
    return m_sheetWindow ? m_sheetWindow->sheetParent() : nullptr;
}

std::shared_ptr<SavePanelPresenter> SavePanel::setPresenter(std::shared_ptr<SavePanelPresenter> presenter)
{
    return installedPresenter().replace(std::move(presenter));
}

std::shared_ptr<SavePanelPresenter> SavePanel::presenter()
{
    return installedPresenter().get();
}

}
