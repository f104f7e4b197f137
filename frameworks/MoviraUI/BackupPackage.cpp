#include "frameworks/MoviraUI/BackupPackage.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <mutex>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "frameworks/MoviraDatabase/PotentiallyMutableDatabase.h"
#include "kit/foundation/Calendar.h"
#include "kit/foundation/Log.h"
#include "kit/foundation/Paths.h"

namespace fs = std::filesystem;

namespace {

// Info.json is a few hundred bytes; anything much larger is not ours.
constexpr std::uintmax_t kMaximumInfoSize = 64 * 1024;

kit::Status syncPath(fs::path const& path, bool isFolder)
{
    int descriptor = ::open(path.c_str(), (isFolder ? O_DIRECTORY : 0) | O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        return kit::Error(fmt::format("Cannot open {} to write it to disk.", path.string()), errno);
    int result = ::fsync(descriptor);
    int error = errno;
    ::close(descriptor);
    if (result != 0)
        return kit::Error(fmt::format("Cannot write {} to disk.", path.string()), error);
    return {};
}

kit::Status writeInfo(fs::path const& path, BackupPackage::Info const& info)
{
    nlohmann::json json {
        { "formatVersion", info.formatVersion },
        { "createdAt", info.createdAt.iso8601() },
        { "createdBy", info.createdBy },
        { "schemaVersion", info.schemaVersion },
        { "database", info.databaseFileName },
        { "automatic", info.isAutomatic },
    };
    {
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        file << json.dump(2) << '\n';
        file.flush();
        if (!file)
            return kit::Error(fmt::format("Cannot write {}.", path.string()));
    }
    return syncPath(path, false);
}

bool isPlainFileName(std::string const& name)
{
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos
        && name.find('\0') == std::string::npos;
}

std::string packageBaseName(kit::Date date)
{
    auto parts = kit::Calendar::current().components(date);
    return fmt::format("{}{:04}-{:02}-{:02} {:02}-{:02}-{:02}", BackupPackage::kAutomaticNamePrefix, parts.year.value_or(0),
        parts.month.value_or(0), parts.day.value_or(0), parts.hour.value_or(0), parts.minute.value_or(0),
        parts.second.value_or(0));
}

std::mutex& backupMutex()
{
    static std::mutex mutex;
    return mutex;
}

}

kit::Result<fs::path> BackupPackage::createAutomatic(PotentiallyMutableDatabase const& db, fs::path const& folder, std::string const& createdBy)
{
    std::lock_guard lock(backupMutex());
    auto ensured = kit::Paths::ensureExists(folder, kit::Paths::Access::Private);
    if (!ensured)
        return ensured.error();

    auto now = kit::Date::now();
    auto base = packageBaseName(now);
    fs::path package;
    std::error_code error;
    for (int attempt = 1;; ++attempt) {
        auto name = attempt == 1 ? base : fmt::format("{} {}", base, attempt);
        package = folder / (name + kExtension);
        if (!fs::exists(package, error) && !fs::exists(fs::path(package.string() + kPartialSuffix), error))
            break;
    }
    fs::path partial = package.string() + kPartialSuffix;
    if (::mkdir(partial.c_str(), 0700) != 0)
        return kit::Error(fmt::format("Cannot create the backup folder {}.", partial.string()), errno);

    auto fail = [&](kit::Error failure) -> kit::Result<fs::path> {
        fs::remove_all(partial, error);
        return failure;
    };
    auto version = db.backUp(partial / kDatabaseFileName);
    if (!version)
        return fail(version.error());
    if (auto synced = syncPath(partial / kDatabaseFileName, false); !synced)
        return fail(synced.error());

    Info info;
    info.createdAt = now;
    info.createdBy = createdBy;
    info.schemaVersion = *version;
    info.isAutomatic = true;
    if (auto written = writeInfo(partial / kInfoFileName, info); !written)
        return fail(written.error());
    if (auto synced = syncPath(partial, true); !synced)
        return fail(synced.error());
    if (::rename(partial.c_str(), package.c_str()) != 0)
        return fail(kit::Error(fmt::format("Cannot complete the backup {}.", package.string()), errno));
    (void)syncPath(folder, true);
    return package;
}

kit::Result<BackupPackage::Info> BackupPackage::readInfo(fs::path const& package)
{
    auto path = package / kInfoFileName;
    std::error_code error;
    auto status = fs::symlink_status(path, error);
    if (error || !fs::is_regular_file(status))
        return kit::Error(fmt::format("{} is not a backup package: it has no {}.", package.string(), kInfoFileName));
    auto size = fs::file_size(path, error);
    if (error || size > kMaximumInfoSize)
        return kit::Error(fmt::format("The {} of {} cannot be read.", kInfoFileName, package.string()));
    std::ifstream file(path, std::ios::binary);
    std::string text { std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>() };
    auto json = nlohmann::json::parse(text, nullptr, false);
    if (json.is_discarded() || !json.is_object())
        return kit::Error(fmt::format("The {} of {} is not readable.", kInfoFileName, package.string()));

    Info info;
    auto const& formatVersion = json["formatVersion"];
    if (!formatVersion.is_number_integer())
        return kit::Error(fmt::format("{} names no format version.", package.string()));
    info.formatVersion = formatVersion.get<int>();
    if (info.formatVersion > kFormatVersion)
        return kit::Error(fmt::format("{} was made by a newer version of Movira. Update Movira to open it.", package.string()));
    if (info.formatVersion < 1)
        return kit::Error(fmt::format("{} names an unknown format version.", package.string()));
    auto const& createdAt = json["createdAt"];
    auto date = createdAt.is_string() ? kit::dateFromISO8601(createdAt.get<std::string>()) : std::nullopt;
    if (!date)
        return kit::Error(fmt::format("{} has no creation date.", package.string()));
    info.createdAt = *date;
    if (auto const& createdBy = json["createdBy"]; createdBy.is_string())
        info.createdBy = createdBy.get<std::string>();
    if (auto const& schema = json["schemaVersion"]; schema.is_number_integer())
        info.schemaVersion = schema.get<int>();
    auto const& database = json["database"];
    if (!database.is_string() || !isPlainFileName(database.get<std::string>()))
        return kit::Error(fmt::format("{} names no database file inside it.", package.string()));
    info.databaseFileName = database.get<std::string>();
    if (auto const& automatic = json["automatic"]; automatic.is_boolean())
        info.isAutomatic = automatic.get<bool>();
    return info;
}

kit::Result<fs::path> BackupPackage::databasePath(fs::path const& package)
{
    auto info = readInfo(package);
    if (!info)
        return info.error();
    auto path = package / info->databaseFileName;
    std::error_code error;
    if (!fs::is_regular_file(fs::symlink_status(path, error)))
        return kit::Error(fmt::format("The database of {} is missing.", package.string()));
    return path;
}

std::vector<fs::path> BackupPackage::removeOldAutomaticBackups(fs::path const& folder, std::size_t keep)
{
    std::vector<fs::path> removed;
    std::vector<std::pair<kit::Date, fs::path>> automatic;
    std::error_code error;
    for (auto const& entry : fs::directory_iterator(folder, error)) {
        auto name = entry.path().filename().string();
        if (!name.starts_with(kAutomaticNamePrefix) || !entry.is_directory(error) || entry.is_symlink(error))
            continue;
        if (name.ends_with(std::string(kExtension) + kPartialSuffix)) {
            removed.push_back(entry.path());
            continue;
        }
        if (!name.ends_with(kExtension))
            continue;
        auto info = readInfo(entry.path());
        if (info && info->isAutomatic)
            automatic.emplace_back(info->createdAt, entry.path());
    }
    std::sort(automatic.begin(), automatic.end(), [](auto const& a, auto const& b) {
        return a.first != b.first ? a.first > b.first : a.second > b.second;
    });
    for (std::size_t index = keep; index < automatic.size(); ++index)
        removed.push_back(automatic[index].second);
    for (auto const& path : removed) {
        fs::remove_all(path, error);
        if (error)
            kit::logWarning("Cannot remove the old backup {}: {}", path.string(), error.message());
    }
    return removed;
}
