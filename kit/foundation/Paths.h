#pragma once

#include <filesystem>

#include "kit/foundation/Result.h"

namespace kit {

// Where the programs keep their files. With MOVIRA_HOME set (tests always set it) every folder
// lies under it; otherwise the XDG base directories are used. The environment is read on every
// call, so a test that points MOVIRA_HOME at a fresh folder sees the new folders at once.
class Paths {
public:
    enum class Folder { Settings, Data, Backups, Logs, Documents };

    // Private folders are created with mode 0700; shared ones with the usual mode (0777 less the umask).
    enum class Access { Private, Shared };

    static std::filesystem::path folder(Folder folder);
    // $HOME, else the home in the password database, read on every call.
    static std::filesystem::path homeFolder();
    static std::filesystem::path settingsFolder() { return folder(Folder::Settings); }
    static std::filesystem::path dataFolder() { return folder(Folder::Data); }
    static std::filesystem::path backupsFolder() { return folder(Folder::Backups); }
    static std::filesystem::path logsFolder() { return folder(Folder::Logs); }
    static std::filesystem::path documentsFolder() { return folder(Folder::Documents); }

    // Access::Shared for the documents folder, Access::Private for the others.
    static Access accessOf(Folder folder);

    // Creates the folder and any missing parent with the folder's access; folders that already
    // exist keep their mode. Gives the folder's path, or an error when a part of it is not a folder
    // or cannot be created.
    static Result<std::filesystem::path> ensureExists(Folder folder);
    static Status ensureExists(std::filesystem::path const& path, Access access);
};

}
