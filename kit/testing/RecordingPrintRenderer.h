#pragma once

#include <memory>
#include <string>
#include <vector>

#include "kit/ui/PrintRenderer.h"

namespace kit::testing {

// Stands in for WeasyPrint while it is alive: records every job and answers with a small PDF
// that names the job's title, or with the error the test asked for.
class RecordingPrintRenderer {
public:
    RecordingPrintRenderer() : m_renderer(std::make_shared<Renderer>()) { m_previous = kit::PrintRenderer::install(m_renderer); }
    ~RecordingPrintRenderer() { kit::PrintRenderer::install(m_previous); }
    RecordingPrintRenderer(RecordingPrintRenderer const&) = delete;
    RecordingPrintRenderer& operator=(RecordingPrintRenderer const&) = delete;

    std::vector<kit::PrintJob> const& jobs() const { return m_renderer->jobs; }
    void failWith(std::string message) { m_renderer->failure = std::move(message); }

private:
    struct Renderer : kit::PrintRenderer {
        std::vector<kit::PrintJob> jobs;
        std::optional<std::string> failure;
        Result<std::string> renderPDF(kit::PrintJob const& job) override
        {
            jobs.push_back(job);
            if (failure)
                return Error(*failure);
            return "%PDF-1.7\n% recorded: " + job.title + "\n%%EOF\n";
        }
    };

    std::shared_ptr<Renderer> m_renderer;
    std::shared_ptr<kit::PrintRenderer> m_previous;
};

}
