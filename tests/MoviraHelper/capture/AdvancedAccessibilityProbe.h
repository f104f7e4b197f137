#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "MoviraHelper/capture/AccessibilityToolkit.h"
#include "frameworks/MoviraLegacy/HelperPreferences.h"
#include "kit/foundation/OnceValue.h"

namespace capture_testing {

// Shows how an extractor switched on advanced accessibility: while it lives, advanced
// accessibility tracking is on and the defaults tool is a script in `folder` that notes its
// arguments. Create it inside a TemporaryHome, since it changes the tracker's settings.
class AdvancedAccessibilityProbe {
public:
    explicit AdvancedAccessibilityProbe(std::filesystem::path const& folder)
        : m_tool(folder / "defaults")
        , m_log(folder / "defaults.log")
    {
        std::ofstream(m_tool) << "#!/bin/sh\necho \"$@\" >> '" << m_log.string() << "'\n";
        std::filesystem::permissions(m_tool, std::filesystem::perms::owner_all);
        setDefaultsToolPath(m_tool);
        kit::resetOnceValuesForTesting();
        HelperPreferences::sharedInstance()->setAdvancedAccessibilityTrackingEnabled(true);
    }
    ~AdvancedAccessibilityProbe()
    {
        setDefaultsToolPath(std::nullopt);
        kit::resetOnceValuesForTesting();
    }
    AdvancedAccessibilityProbe(AdvancedAccessibilityProbe const&) = delete;
    AdvancedAccessibilityProbe& operator=(AdvancedAccessibilityProbe const&) = delete;

    // One line per run of the defaults tool, its arguments joined by blanks.
    std::string toolLog() const
    {
        std::ifstream in(m_log);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

private:
    std::filesystem::path m_tool;
    std::filesystem::path m_log;
};

}
