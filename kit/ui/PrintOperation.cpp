#include "kit/ui/PrintOperation.h"

#include <fstream>

#include "kit/foundation/Fatal.h"
#include "kit/ui/InstalledSlot.h"
#include "kit/ui/PanelSheetWindow.h"
#include "kit/ui/WeasyPrintRenderer.h"
#include "kit/ui/Window.h"

namespace kit {

namespace {

detail::InstalledSlot<PrintPanelPresenter>& installedPresenter()
{
    static detail::InstalledSlot<PrintPanelPresenter> presenter;
    return presenter;
}

detail::InstalledSlot<PrintRenderer>& installedRenderer()
{
    static detail::InstalledSlot<PrintRenderer> renderer(std::make_shared<WeasyPrintRenderer>());
    return renderer;
}

Status writeFile(std::filesystem::path const& path, std::string const& bytes)
{
    auto partial = path;
    partial += ".partial";
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out)
            return Error("Cannot write the printed document to " + path.string());
    }
    std::error_code error;
    std::filesystem::rename(partial, path, error);
    if (error) {
        std::filesystem::remove(partial, error);
        return Error("Cannot write the printed document to " + path.string());
    }
    return {};
}

}

std::shared_ptr<PrintRenderer> PrintRenderer::install(std::shared_ptr<PrintRenderer> renderer)
{
    return installedRenderer().replace(renderer ? std::move(renderer) : std::make_shared<WeasyPrintRenderer>());
}

std::shared_ptr<PrintRenderer> PrintRenderer::current()
{
    return installedRenderer().get();
}

std::shared_ptr<PrintOperation> PrintOperation::make(PrintJob job, std::shared_ptr<PrintInfo> printInfo)
{
    return std::make_shared<PrintOperation>(std::move(job), std::move(printInfo));
}

PrintOperation::PrintOperation(PrintJob job, std::shared_ptr<PrintInfo> printInfo)
    : m_job(std::move(job))
    , m_printInfo(printInfo ? std::move(printInfo) : PrintInfo::sharedPrintInfo())
    , m_jobTitle(m_job.title)
{
}

PrintJob PrintOperation::job() const
{
    PrintJob job = m_job;
    job.title = m_jobTitle;
    Size paper = m_printInfo->paperSize();
    if (m_printInfo->orientation() == PaperOrientation::Landscape)
        paper = { paper.height, paper.width };
    job.paperSize = paper;
    job.leftMargin = m_printInfo->leftMargin();
    job.rightMargin = m_printInfo->rightMargin();
    job.topMargin = m_printInfo->topMargin();
    job.bottomMargin = m_printInfo->bottomMargin();
    return job;
}

Result<bool> PrintOperation::runOperation()
{
    assertOnMainThread("PrintOperation::runOperation");
    auto keep = sharedAs<PrintOperation>();
    m_succeeded = false;
    m_error.reset();
    std::optional<std::filesystem::path> destination = m_printInfo->jobSavingURL();
    if (m_showsPrintPanel) {
        auto presenter = installedPresenter().get();
        if (!presenter)
            kit::fatal("PrintOperation::runOperation with no print-panel presenter installed");
        destination = presenter->presentPrintPanel(*this);
        if (!destination || destination->empty())
            return false;
    }
    if (!destination) {
        m_error = Error("There is nowhere to print to.");
        return *m_error;
    }
    auto pdf = PrintRenderer::current()->renderPDF(job());
    if (!pdf) {
        m_error = pdf.error();
        return *m_error;
    }
    if (auto written = writeFile(*destination, pdf.value()); !written) {
        m_error = written.error();
        return *m_error;
    }
    m_succeeded = true;
    return true;
}

void PrintOperation::runOperationModalForWindow(std::shared_ptr<Window> const& window, std::weak_ptr<Object> delegate,
    Selector didRunSelector, void* contextInfo)
{
    assertOnMainThread("PrintOperation::runOperationModalForWindow");
    KIT_ASSERT(window, "a print panel sheet needs a window");
    m_contextInfo = contextInfo;
    // The outcome stays on the operation (succeeded, error) for the delegate to read.
    m_sheetWindow = std::make_shared<PanelSheetWindow>("Print", Size { 520, 420 }, [weak = weakAs<PrintOperation>()] {
        auto self = weak.lock();
        auto printed = self ? self->runOperation() : Result<bool>(false);
        return printed && printed.value() ? kModalResponseOK : kModalResponseCancel;
    });
    // The parent window keeps the operation, through this completion, while the sheet is up.
    window->beginSheet(m_sheetWindow, [self = sharedAs<PrintOperation>(), delegate = std::move(delegate), didRunSelector](ModalResponse) {
        self->m_sheetWindow.reset();
        if (auto target = delegate.lock())
            target->performAction(didRunSelector, self);
    });
}

std::shared_ptr<Window> PrintOperation::sheetParent() const
{
    return m_sheetWindow ? m_sheetWindow->sheetParent() : nullptr;
}

std::shared_ptr<PrintPanelPresenter> PrintOperation::setPresenter(std::shared_ptr<PrintPanelPresenter> presenter)
{
    return installedPresenter().replace(std::move(presenter));
}

std::shared_ptr<PrintPanelPresenter> PrintOperation::presenter()
{
    return installedPresenter().get();
}

}
