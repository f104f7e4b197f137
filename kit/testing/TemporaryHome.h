#pragma once

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include <unistd.h>

#include "kit/foundation/Fatal.h"
#include "kit/foundation/UserDefaults.h"

namespace kit::testing {

// A fresh MOVIRA_HOME, with no cached preference domains, for as long as it lives; the folder
// and everything in it are removed afterwards and the previous value is put back.
class TemporaryHome {
public:
    TemporaryHome()
    {
        if (char const* previous = std::getenv("MOVIRA_HOME"))
            m_previous = previous;
        std::string pattern = (std::filesystem::temp_directory_path() / "movira-test-XXXXXX").string();
        KIT_ASSERT(::mkdtemp(pattern.data()) != nullptr, "cannot create a temporary folder");
        m_root = pattern;
        ::setenv("MOVIRA_HOME", m_root.c_str(), 1);
        UserDefaults::resetForTesting();
    }
    ~TemporaryHome()
    {
        UserDefaults::resetForTesting();
        if (m_previous)
            ::setenv("MOVIRA_HOME", m_previous->c_str(), 1);
        else
            ::unsetenv("MOVIRA_HOME");
        std::error_code ignored;
        std::filesystem::remove_all(m_root, ignored);
    }
    TemporaryHome(TemporaryHome const&) = delete;
    TemporaryHome& operator=(TemporaryHome const&) = delete;

    std::filesystem::path const& root() const { return m_root; }

private:
    std::filesystem::path m_root;
    std::optional<std::string> m_previous;
};

}
