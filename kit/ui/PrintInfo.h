#pragma once

#include <filesystem>
#include <memory>
#include <optional>

#include "kit/foundation/Geometry.h"
#include "kit/ui/Object.h"

namespace kit {

enum class PaperOrientation : long { Portrait = 0, Landscape = 1 };

// How a print job is laid out: paper size and orientation, margins in points, and where a job
// printed without a panel is saved. The shared one is what the application prints with; it
// keeps whatever a caller sets on it (resetSharedForTesting puts back the defaults).
class PrintInfo : public Object {
public:
    static std::shared_ptr<PrintInfo> make();
    static std::shared_ptr<PrintInfo> const& sharedPrintInfo();
    static void resetSharedForTesting();

    Size paperSize() const { return m_paperSize; }
    void setPaperSize(Size size) { m_paperSize = size; }
    PaperOrientation orientation() const { return m_orientation; }
    void setOrientation(PaperOrientation orientation) { m_orientation = orientation; }
    double leftMargin() const { return m_leftMargin; }
    void setLeftMargin(double margin) { m_leftMargin = margin; }
    double rightMargin() const { return m_rightMargin; }
    void setRightMargin(double margin) { m_rightMargin = margin; }
    double topMargin() const { return m_topMargin; }
    void setTopMargin(double margin) { m_topMargin = margin; }
    double bottomMargin() const { return m_bottomMargin; }
    void setBottomMargin(double margin) { m_bottomMargin = margin; }
    std::optional<std::filesystem::path> const& jobSavingURL() const { return m_jobSavingURL; }
    void setJobSavingURL(std::optional<std::filesystem::path> path) { m_jobSavingURL = std::move(path); }

    std::shared_ptr<PrintInfo> copy() const;

private:
    // US Letter, as the platform starts.
    Size m_paperSize { 612, 792 };
    PaperOrientation m_orientation = PaperOrientation::Portrait;
    double m_leftMargin = 72;
    double m_rightMargin = 72;
    double m_topMargin = 90;
    double m_bottomMargin = 90;
    std::optional<std::filesystem::path> m_jobSavingURL;
};

}
