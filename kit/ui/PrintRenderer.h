#pragma once

#include <memory>
#include <string>

#include "kit/foundation/Geometry.h"
#include "kit/foundation/Result.h"

namespace kit {

// What is printed: an HTML document as data, the job's title, and the page it goes on (paper
// size in points, already turned for the orientation, and margins).
struct PrintJob {
    std::string html;
    std::string title;
    Size paperSize { 612, 792 };
    double leftMargin = 72;
    double rightMargin = 72;
    double topMargin = 90;
    double bottomMargin = 90;
    bool printBackgrounds = true;
};

// Turns a print job into PDF bytes. The application's is WeasyPrintRenderer; tests of code
// that prints install kit::testing::RecordingPrintRenderer.
class PrintRenderer {
public:
    virtual ~PrintRenderer() = default;
    virtual Result<std::string> renderPDF(PrintJob const& job) = 0;

    // Installs the renderer for every print from now on; returns the one it replaces. None
    // puts back WeasyPrint.
    static std::shared_ptr<PrintRenderer> install(std::shared_ptr<PrintRenderer> renderer);
    static std::shared_ptr<PrintRenderer> current();
};

}
