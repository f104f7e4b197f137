#include "frameworks/MoviraDatabase/IntegrationsFileImport.h"

#include <fcntl.h>
#include <stdio.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "frameworks/MoviraDatabase/Integration.h"
#include "frameworks/MoviraDatabase/SQLiteConnection.h"
#include "kit/foundation/FileLock.h"
#include "kit/foundation/Log.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

struct Document {
    std::int64_t nextIdentifier = 1;
    std::vector<NewIntegration> integrations;
};

kit::Result<NewIntegration> decode(json const& object)
{
    if (!object.is_object() || !object.contains("identifier") || !object["identifier"].is_number_integer()
        || !object.contains("descriptorIdentifier") || !object["descriptorIdentifier"].is_string()
        || object["descriptorIdentifier"].get<std::string>().empty())
        return kit::Error("an integration record lacks its identifier or kind");
    NewIntegration record;
    record.identifier = object["identifier"].get<std::int64_t>();
    if (*record.identifier < 1)
        return kit::Error("an integration record has an identifier below 1");
    record.descriptorIdentifier = object["descriptorIdentifier"].get<std::string>();
    if (auto it = object.find("displayTitle"); it != object.end() && it->is_string())
        record.name = it->get<std::string>();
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

// The whole document, or why it cannot be taken: any fault refuses all of it, so that a
// half-written file never brings in half of the integrations.
kit::Result<Document> readDocument(fs::path const& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return kit::Error(fmt::format("it cannot be read ({})", std::strerror(errno)));
    std::string text { std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>() };
    if (file.bad())
        return kit::Error("it cannot be read");
    json parsed = json::parse(text, nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object())
        return kit::Error("it is damaged or incomplete");
    if (parsed.value("formatVersion", 0) != IntegrationsFileImport::kFormatVersion)
        return kit::Error("it has a format this version does not read");
    Document document;
    std::set<std::int64_t> identifiers;
    if (auto it = parsed.find("integrations"); it != parsed.end()) {
        if (!it->is_array())
            return kit::Error("it is damaged: its integrations are no list");
        for (auto const& object : *it) {
            auto record = decode(object);
            if (!record)
                return kit::Error("it is damaged: " + record.error().message);
            if (!identifiers.insert(*record->identifier).second)
                return kit::Error(fmt::format("it is damaged: two integrations have the identifier {}", *record->identifier));
            document.nextIdentifier = std::max(document.nextIdentifier, *record->identifier + 1);
            document.integrations.push_back(std::move(record).value());
        }
    }
    if (auto it = parsed.find("nextIdentifier"); it != parsed.end() && it->is_number_integer())
        document.nextIdentifier = std::max(document.nextIdentifier, it->get<std::int64_t>());
    return document;
}

// Never over another file: a second import's leftover keeps its name, this one gets a number.
void renameAside(fs::path const& path)
{
    auto base = path.string() + IntegrationsFileImport::kImportedSuffix;
    for (int attempt = 1; attempt <= 100; ++attempt) {
        auto target = attempt == 1 ? base : fmt::format("{}-{}", base, attempt);
        if (::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0)
            return;
        if (errno != EEXIST) {
            kit::logWarning("The integrations of {} are now in the database, but the file could not be renamed aside: {}.",
                path.string(), std::strerror(errno));
            return;
        }
    }
    kit::logWarning("The integrations of {} are now in the database, but no free name was found to rename it aside.", path.string());
}

}

fs::path IntegrationsFileImport::filePath(fs::path const& databasePath)
{
    return databasePath.parent_path() / kFileName;
}

kit::Status IntegrationsFileImport::run(SQLiteConnection& connection, DatabaseSchema::AfterCommit& afterCommit)
{
    auto path = filePath(connection.path());
    std::error_code error;
    if (!fs::exists(path, error) && !error)
        return {};
    // Held until the file is renamed, so that an earlier version still writing it loses nothing.
    auto lock = std::make_shared<kit::FileLock>(fs::path(path).concat(".lock"));
    auto document = lock->isLocked() ? readDocument(path) : kit::Result<Document>(kit::Error("it cannot be locked: " + lock->error()));
    if (!document) {
        // The migration runs once, so this is said once; the file stays for the user to look at.
        kit::logWarning("The integrations of {} were not taken into the database: {}. The file was left where it is.", path.string(),
            document.error().message);
        return {};
    }
    for (auto const& record : document->integrations) {
        if (auto inserted = Integration::insert(connection, record); !inserted)
            return kit::Error(fmt::format("Could not take in the integrations of {}: {}", path.string(), inserted.error().message));
    }
    // Identifiers handed out before (of integrations removed since) are never given out again.
    auto kept = connection.execute("INSERT INTO sqlite_sequence (name, seq) SELECT 'integrations', 0"
                                   " WHERE NOT EXISTS (SELECT 1 FROM sqlite_sequence WHERE name = 'integrations')");
    if (kept)
        kept = connection.execute("UPDATE sqlite_sequence SET seq = max(seq, ?1) WHERE name = 'integrations'",
            { static_cast<long long>(document->nextIdentifier - 1) });
    if (!kept)
        return kept;
    afterCommit.push_back([path, lock] { renameAside(path); });
    return {};
}
