#include "frameworks/MoviraUI/SupportRequests.h"

#include <fstream>
#include <mutex>
#include <set>
#include <sstream>

#include "kit/foundation/Bundle.h"
#include "kit/foundation/Date.h"
#include "kit/foundation/Log.h"
#include "kit/foundation/Paths.h"
#include "kit/foundation/ProcessInfo.h"
#include "kit/foundation/UUID.h"

namespace fs = std::filesystem;

namespace {

std::mutex& requestMutex()
{
    static std::mutex mutex;
    return mutex;
}

// "2026-12-21T09:00:00.000Z" as a folder name without colons.
std::string folderStamp(kit::Date date)
{
    auto text = date.iso8601();
    for (auto& c : text) {
        if (c == ':')
            c = '-';
    }
    return text;
}

// A thread id comes from outside: keep it to one line.
std::string oneLine(std::string text)
{
    for (auto& c : text) {
        if (c == '\n' || c == '\r')
            c = ' ';
    }
    return text;
}

}

SupportRequests& SupportRequests::sharedInstance()
{
    static SupportRequests instance;
    return instance;
}

fs::path SupportRequests::requestsFolder()
{
    return kit::Paths::dataFolder() / kFolderName;
}

kit::Result<fs::path> SupportRequests::createRequest(std::string const& body, std::vector<fs::path> const& extraAttachments,
    std::optional<std::string> const& threadId)
{
    std::lock_guard lock(requestMutex());
    if (auto data = kit::Paths::ensureExists(kit::Paths::Folder::Data); !data)
        return data.error();
    auto const folder = requestsFolder() / (folderStamp(kit::Date::now()) + " " + kit::UUID().uuidString().substr(0, 8));
    if (auto created = kit::Paths::ensureExists(folder, kit::Paths::Access::Private); !created)
        return created.error();

    std::vector<std::string> attached;
    std::vector<std::string> missing;
    std::set<std::string> names { kRequestFileName };
    for (auto const& attachment : extraAttachments) {
        std::error_code error;
        if (!fs::is_regular_file(attachment, error)) {
            missing.push_back(attachment.string());
            continue;
        }
        // Only the file's own name is used, so an attachment can never land outside the folder.
        std::string name = attachment.filename().string();
        for (int n = 2; names.contains(name); ++n)
            name = std::to_string(n) + " " + attachment.filename().string();
        if (!fs::copy_file(attachment, folder / name, error)) {
            missing.push_back(attachment.string());
            continue;
        }
        names.insert(name);
        attached.push_back(name);
    }

    auto bundle = kit::Bundle::main();
    auto os = kit::ProcessInfo::operatingSystemVersion();
    std::ostringstream text;
    text << "Created: " << kit::Date::now().iso8601() << "\n";
    text << "Program: " << bundle.bundleIdentifier().value_or(kit::ProcessInfo::processName()) << " "
         << bundle.version().value_or("(unknown version)") << "\n";
    text << "System: " << os.majorVersion << "." << os.minorVersion << "." << os.patchVersion << "\n";
    if (threadId)
        text << "Thread: " << oneLine(*threadId) << "\n";
    for (auto const& name : attached)
        text << "Attached: " << name << "\n";
    for (auto const& path : missing)
        text << "Not attached (not a readable file): " << path << "\n";
    text << "\n" << body;
    if (!body.empty() && body.back() != '\n')
        text << "\n";

    auto const file = folder / kRequestFileName;
    std::ofstream stream(file, std::ios::binary | std::ios::trunc);
    stream << text.str();
    stream.close();
    if (!stream)
        return kit::Error("The support request could not be written to " + file.string() + ".");
    kit::logInfo("Wrote a support request to {}; nothing was sent.", folder.string());
    return folder;
}
