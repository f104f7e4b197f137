#pragma once

#include <filesystem>

#include "kit/ui/PrintRenderer.h"

namespace kit {

// Renders HTML to PDF with WeasyPrint, through its Python module in a child process. The job
// reaches the child as data on its input, never on its command line. The child's URL fetcher
// refuses every address, whatever the scheme (file:, http:, data: ...), so a document loads
// nothing remote or local; WeasyPrint runs no scripts. A child that does not finish within the
// time limit is killed; a missing or failing WeasyPrint is an error, never a hang.
class WeasyPrintRenderer : public PrintRenderer {
public:
    static constexpr double kDefaultTimeout = 60;

    explicit WeasyPrintRenderer(std::filesystem::path python = "/usr/bin/python3", double timeoutSeconds = kDefaultTimeout);

    Result<std::string> renderPDF(PrintJob const& job) override;

private:
    std::filesystem::path m_python;
    double m_timeout;
};

}
