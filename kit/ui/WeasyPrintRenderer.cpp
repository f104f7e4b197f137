#include "kit/ui/WeasyPrintRenderer.h"

#include <nlohmann/json.hpp>

#include "kit/foundation/Process.h"

namespace kit {

namespace {

// The child: reads the job as JSON on its input and writes the PDF on its output. Every URL
// the document names goes to `refuse`, so nothing is fetched.
constexpr auto kScript = R"PY(
import json, sys
try:
    import weasyprint
except Exception as error:
    sys.stderr.write('WeasyPrint is not available: %s\n' % error)
    sys.exit(3)

def refuse(url, *args, **kwargs):
    raise ValueError('loading is turned off for printing')

job = json.load(sys.stdin)
css = '@page { size: %fpt %fpt; margin: %fpt %fpt %fpt %fpt; }' % (
    job['width'], job['height'], job['top'], job['right'], job['bottom'], job['left'])
if not job['backgrounds']:
    css += ' * { background: transparent !important; background-image: none !important; }'
html = weasyprint.HTML(string=job['html'], base_url=None, url_fetcher=refuse)
document = html.render(stylesheets=[weasyprint.CSS(string=css, url_fetcher=refuse)])
if job['title']:
    document.metadata.title = job['title']
sys.stdout.buffer.write(document.write_pdf())
)PY";

std::string jobAsJSON(PrintJob const& job)
{
    nlohmann::json object {
        { "html", job.html },
        { "title", job.title },
        { "width", job.paperSize.width },
        { "height", job.paperSize.height },
        { "left", job.leftMargin },
        { "right", job.rightMargin },
        { "top", job.topMargin },
        { "bottom", job.bottomMargin },
        { "backgrounds", job.printBackgrounds },
    };
    // Text that is not UTF-8 is printed with replacement characters rather than refused.
    return object.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string lastLines(std::string const& text)
{
    constexpr std::size_t kLimit = 500;
    return text.size() <= kLimit ? text : text.substr(text.size() - kLimit);
}

}

WeasyPrintRenderer::WeasyPrintRenderer(std::filesystem::path python, double timeoutSeconds)
    : m_python(std::move(python))
    , m_timeout(timeoutSeconds)
{
}

Result<std::string> WeasyPrintRenderer::renderPDF(PrintJob const& job)
{
    Process::Configuration configuration;
    configuration.executable = m_python;
    configuration.arguments = { "-c", kScript };
    configuration.standardInput = jobAsJSON(job);
    configuration.standardOutput = Process::Stream::Capture;
    configuration.standardError = Process::Stream::Capture;
    auto launched = Process::launch(std::move(configuration));
    if (!launched)
        return Error("Printing needs WeasyPrint, which cannot be started: " + launched.error().message);
    auto& child = *launched.value();
    if (!child.waitUntilExit(m_timeout)) {
        child.kill();
        child.waitUntilExit();
        return Error("Printing took too long and was stopped.");
    }
    if (child.terminationReason() != Process::TerminationReason::Exit || child.terminationStatus() != 0)
        return Error("Printing failed: " + lastLines(child.standardError()));
    auto pdf = child.standardOutput();
    if (!pdf.starts_with("%PDF"))
        return Error("Printing failed: WeasyPrint gave no PDF document.");
    return pdf;
}

}
