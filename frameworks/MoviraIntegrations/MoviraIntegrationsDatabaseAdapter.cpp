#include "frameworks/MoviraIntegrations/MoviraIntegrationsDatabaseAdapter.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <mutex>
#include <optional>

#include <fcntl.h>

#include <nlohmann/json.hpp>

#include "frameworks/MoviraDatabase/PotentiallyMutableDatabase.h"
#include "kit/foundation/FileLock.h"
#include "kit/foundation/Log.h"
#include "kit/foundation/UUID.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// The error code of a file that holds no integrations document: it is set aside.
constexpr int kDamagedFile = 1;

// Moves a damaged file to "<name>.damaged-<date and time>" beside it, never over another file.
kit::Result<fs::path> setAside(fs::path const& path)
{
    std::string stamp;
    for (char c : kit::Date::now().iso8601().substr(0, 19)) {
        if (c != '-' && c != ':')
            stamp += c == 'T' ? '-' : c;
    }
    auto base = path.string() + ".damaged-" + stamp;
    for (int attempt = 1; attempt <= 100; ++attempt) {
        fs::path target = attempt == 1 ? base : base + "-" + std::to_string(attempt);
        if (::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0)
            return target;
        if (errno != EEXIST)
            return kit::Error("It cannot be set aside: " + std::string(std::strerror(errno)) + ".");
    }
    return kit::Error("It cannot be set aside: no free name beside it.");
}

// Serialises the adapters of this process; the file lock serialises the processes.
std::mutex& processMutex()
{
    static std::mutex mutex;
    return mutex;
}

json encode(IntegrationRecord const& record)
{
    json object {
        { "identifier", record.identifier },
        { "descriptorIdentifier", record.descriptorIdentifier },
        { "displayTitle", record.displayTitle },
        { "version", record.version },
        { "isSample", record.isSample },
    };
    if (record.lastUpdateDate)
        object["lastUpdateDate"] = record.lastUpdateDate->timeIntervalSince1970();
    if (record.lastUpdateOutcome)
        object["lastUpdateOutcome"] = *record.lastUpdateOutcome;
    return object;
}

kit::Result<IntegrationRecord> decode(json const& object)
{
    if (!object.is_object() || !object.contains("identifier") || !object["identifier"].is_number_integer()
        || !object.contains("descriptorIdentifier") || !object["descriptorIdentifier"].is_string())
        return kit::Error("An integration record lacks its identifier or kind.");
    IntegrationRecord record;
    record.identifier = object["identifier"].get<std::int64_t>();
    record.descriptorIdentifier = object["descriptorIdentifier"].get<std::string>();
    if (auto it = object.find("displayTitle"); it != object.end() && it->is_string())
        record.displayTitle = it->get<std::string>();
    if (auto it = object.find("version"); it != object.end() && it->is_number_integer())
        record.version = it->get<std::int64_t>();
    if (auto it = object.find("isSample"); it != object.end() && it->is_boolean())
        record.isSample = it->get<bool>();
    if (auto it = object.find("lastUpdateDate"); it != object.end() && it->is_number())
        record.lastUpdateDate = kit::Date(it->get<double>());
    if (auto it = object.find("lastUpdateOutcome"); it != object.end() && it->is_string())
        record.lastUpdateOutcome = it->get<std::string>();
    return record;
}

}

MoviraIntegrationsDatabaseAdapter::MoviraIntegrationsDatabaseAdapter(std::shared_ptr<PotentiallyMutableDatabase> db)
    : m_db(std::move(db))
{
    KIT_ASSERT(m_db, "the integrations need a database");
    m_filePath = m_db->path().parent_path() / kFileName;
}

MoviraIntegrationsDatabaseAdapter::MoviraIntegrationsDatabaseAdapter(fs::path const& databasePath)
    : m_filePath(databasePath.parent_path() / kFileName)
{
}

kit::Result<MoviraIntegrationsDatabaseAdapter::Document> MoviraIntegrationsDatabaseAdapter::readSettingDamageAside(
    LockState lockState) const
{
    auto document = read();
    if (document || document.error().code != kDamagedFile)
        return document;
    std::optional<kit::FileLock> lock;
    if (lockState == LockState::NotHeld) {
        lock.emplace(fs::path(m_filePath).concat(".lock"));
        if (!lock->isLocked())
            return document;
        // Another program may have replaced the file in the meantime.
        document = read();
        if (document || document.error().code != kDamagedFile)
            return document;
    }
    auto aside = setAside(m_filePath);
    if (!aside)
        return kit::Error(document.error().message + " " + aside.error().message);
    kit::logWarning("{} It was moved to {}; a new one is started.", document.error().message, aside->string());
    return Document {};
}

kit::Result<MoviraIntegrationsDatabaseAdapter::Document> MoviraIntegrationsDatabaseAdapter::read() const
{
    Document document;
    std::error_code error;
    if (!fs::exists(m_filePath, error))
        return document;
    std::ifstream file(m_filePath, std::ios::binary);
    if (!file)
        return kit::Error("The integrations file " + m_filePath.string() + " cannot be read.");
    std::string text { std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>() };
    json parsed = json::parse(text, nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object())
        return kit::Error("The integrations file " + m_filePath.string() + " is damaged.", kDamagedFile);
    auto version = parsed.value("formatVersion", 0);
    if (version != kFormatVersion)
        return kit::Error("The integrations file " + m_filePath.string() + " has a format this version does not read.");
    if (auto it = parsed.find("integrations"); it != parsed.end()) {
        if (!it->is_array())
            return kit::Error("The integrations file " + m_filePath.string() + " is damaged.", kDamagedFile);
        for (auto const& object : *it) {
            auto record = decode(object);
            if (!record)
                return kit::Error(
                    "The integrations file " + m_filePath.string() + " is damaged: " + record.error().message + ".", kDamagedFile);
            document.integrations.push_back(*record);
            document.nextIdentifier = std::max(document.nextIdentifier, record->identifier + 1);
        }
    }
    if (auto it = parsed.find("nextIdentifier"); it != parsed.end() && it->is_number_integer())
        document.nextIdentifier = std::max(document.nextIdentifier, it->get<std::int64_t>());
    return document;
}

kit::Status MoviraIntegrationsDatabaseAdapter::change(std::function<kit::Status(Document&)> const& edit)
{
    std::lock_guard guard(processMutex());
    std::error_code error;
    fs::create_directories(m_filePath.parent_path(), error);
    kit::FileLock lock(fs::path(m_filePath).concat(".lock"));
    if (!lock.isLocked())
        return kit::Error("The integrations file " + m_filePath.string() + " cannot be locked.");
    auto document = readSettingDamageAside(LockState::Held);
    if (!document)
        return document.error();
    if (auto edited = edit(*document); !edited)
        return edited;

    json integrations = json::array();
    for (auto const& record : document->integrations)
        integrations.push_back(encode(record));
    json root { { "formatVersion", kFormatVersion }, { "nextIdentifier", document->nextIdentifier },
        { "integrations", std::move(integrations) } };

    auto temporary = fs::path(m_filePath).concat("." + kit::UUID().uuidString() + ".tmp");
    {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        file << root.dump(2) << "\n";
        file.flush();
        if (!file) {
            fs::remove(temporary, error);
            return kit::Error("The integrations file " + m_filePath.string() + " cannot be written.");
        }
    }
    fs::rename(temporary, m_filePath, error);
    if (error) {
        fs::remove(temporary, error);
        return kit::Error("The integrations file " + m_filePath.string() + " cannot be replaced.");
    }
    return {};
}

kit::Result<std::vector<IntegrationRecord>> MoviraIntegrationsDatabaseAdapter::integrations() const
{
    std::lock_guard guard(processMutex());
    auto document = readSettingDamageAside(LockState::NotHeld);
    if (!document)
        return document.error();
    return document->integrations;
}

kit::Result<IntegrationRecord> MoviraIntegrationsDatabaseAdapter::addIntegration(IntegrationRecord record)
{
    auto status = change([&](Document& document) -> kit::Status {
        record.identifier = document.nextIdentifier++;
        document.integrations.push_back(record);
        return {};
    });
    if (!status)
        return status.error();
    return record;
}

kit::Status MoviraIntegrationsDatabaseAdapter::removeIntegration(std::int64_t identifier)
{
    return change([&](Document& document) -> kit::Status {
        std::erase_if(document.integrations, [&](IntegrationRecord const& r) { return r.identifier == identifier; });
        return {};
    });
}

kit::Status MoviraIntegrationsDatabaseAdapter::recordUpdate(std::int64_t identifier, kit::Date date, std::string outcome)
{
    return change([&](Document& document) -> kit::Status {
        for (auto& record : document.integrations) {
            if (record.identifier == identifier) {
                record.lastUpdateDate = date;
                record.lastUpdateOutcome = outcome;
            }
        }
        return {};
    });
}
