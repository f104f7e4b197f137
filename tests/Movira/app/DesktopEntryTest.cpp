// The desktop entry that makes the desktop hand the program its links and backups: the scheme
// and the backup type it claims, the type's file pattern, and an Exec line that passes them on.

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "Movira/app/MainProgram.h"
#include "frameworks/MoviraUI/BackupPackage.h"

namespace {

std::string contents(std::string const& name)
{
    std::ifstream file(std::string(MOVIRA_SOURCE_DIR) + "/Movira/Resources/" + name);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// The keys of the [Desktop Entry] group.
std::map<std::string, std::string> desktopEntry(std::string const& text)
{
    std::map<std::string, std::string> keys;
    std::istringstream lines(text);
    std::string line;
    bool inGroup = false;
    while (std::getline(lines, line)) {
        if (line.starts_with('[')) {
            inGroup = line == "[Desktop Entry]";
            continue;
        }
        auto equals = line.find('=');
        if (inGroup && equals != std::string::npos)
            keys[line.substr(0, equals)] = line.substr(equals + 1);
    }
    return keys;
}

TEST(DesktopEntry, ClaimsTheSchemeAndTheBackupTypeAndPassesURLsToTheProgram)
{
    auto entry = desktopEntry(contents("info.quenfold.Movira2.desktop"));
    EXPECT_EQ(entry["Type"], "Application");
    EXPECT_EQ(entry["Exec"], std::string(MainProgram::kExecutableName) + " %U");
    EXPECT_EQ(entry["MimeType"], "x-scheme-handler/movira2;application/x-movirasbackup;");
    auto types = contents("info.quenfold.Movira2.mime.xml");
    EXPECT_NE(types.find("<mime-type type=\"application/x-movirasbackup\">"), std::string::npos);
    EXPECT_NE(types.find(std::string("<glob pattern=\"*") + BackupPackage::kExtension + "\"/>"), std::string::npos);
}

}
