#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "kit/foundation/NotificationCenter.h"
#include "kit/foundation/Result.h"
#include "kit/foundation/Value.h"

struct stat;

namespace kit {

// The settings of one domain ("info.quenfold.Movira2", "info.quenfold.MoviraHelper", ...), kept
// as "<settings folder>/<domain>.json" in tagged JSON and shared by every process of the user.
// A write locks the domain's lock file, re-reads the file, merges only the keys this process
// changed and replaces the file atomically, so two programs writing different keys lose nothing.
// Every read checks the file's identity (inode, size, times) and re-reads it when another process
// has replaced it. Writes are synchronous: when set() returns the change is on disk (a failed write
// is reported, kept in memory and tried again with the next write or synchronize()).
//
// A change, by this process or seen on a re-read, posts kDidChangeNotification on the default
// notification centre with this object as sender. Instances are shared per domain and are
// thread-safe.
class UserDefaults : public std::enable_shared_from_this<UserDefaults> {
    struct Private { };

public:
    static constexpr auto kDidChangeNotification = "NSUserDefaultsDidChangeNotification";

    // The running program's domain, set once at start; until then the executable's name.
    static void setStandardDomainName(std::string name);
    static std::string standardDomainName();
    static std::shared_ptr<UserDefaults> standard();
    // The one instance of a domain, for any name (a name that is no safe file name is escaped).
    static std::shared_ptr<UserDefaults> forDomain(std::string const& name);
    // Drops the shared instances and the standard domain name; the next call reads from disk
    // again, under the settings folder of that moment.
    static void resetForTesting();

    UserDefaults(Private, std::string name, std::filesystem::path folder);
    ~UserDefaults();
    UserDefaults(UserDefaults const&) = delete;
    UserDefaults& operator=(UserDefaults const&) = delete;

    std::string const& domainName() const { return m_name; }
    std::filesystem::path const& filePath() const { return m_filePath; }

    // The stored value, else the registered default, else none.
    Value object(std::string const& key);
    // Typed reads give none for a missing key and for a value of another type, so a caller can
    // apply its own default. doubleForKey also reads an integer; a Bool is never a number and a
    // number never a Bool.
    std::optional<bool> boolForKey(std::string const& key);
    std::optional<long long> integerForKey(std::string const& key);
    std::optional<double> doubleForKey(std::string const& key);
    std::optional<std::string> stringForKey(std::string const& key);
    std::optional<Value::Array> arrayForKey(std::string const& key);
    std::optional<Value::Dictionary> dictionaryForKey(std::string const& key);
    std::optional<Value::Bytes> dataForKey(std::string const& key);
    std::optional<kit::Date> dateForKey(std::string const& key);

    // Setting none removes the key.
    void set(std::string const& key, Value value);
    void removeObject(std::string const& key);

    // Consulted after the stored values; never written to disk.
    void registerDefaults(Value::Dictionary defaults);
    // Registered defaults overlaid with the stored values.
    Value::Dictionary dictionaryRepresentation();

    // The stored dictionary of a domain, none when the domain has none.
    std::optional<Value::Dictionary> persistentDomain(std::string const& name);
    // Replaces the whole stored dictionary of a domain.
    void setPersistentDomain(Value::Dictionary dictionary, std::string const& name);
    void removePersistentDomain(std::string const& name);

    // Re-reads the domain now and writes any change a failed write left behind; false when that
    // write fails again.
    bool synchronize();

    // Calls `onChange` with the key's new value (none when removed) after each change of it,
    // by this process or another, until the returned handle is disposed.
    [[nodiscard]] Disposable observe(std::string const& key, std::function<void(Value const&)> onChange);

private:
    struct FileStamp {
        bool exists = false;
        unsigned long long device = 0, inode = 0, size = 0;
        long long modifiedNanoseconds = 0, changedNanoseconds = 0;
        bool operator==(FileStamp const&) const = default;
    };

    // Changes made here that are not on disk yet. A replacement (none: the domain is removed)
    // comes first, then the key changes (none: the key is removed).
    struct Pending {
        bool replaces = false;
        std::optional<Value::Dictionary> replacement;
        std::map<std::string, std::optional<Value>> changes;
        bool isEmpty() const { return !replaces && changes.empty(); }
    };

    struct Loaded {
        FileStamp stamp;
        std::optional<Value::Dictionary> dictionary;
        bool damaged = false; // not a readable dictionary: to be moved aside
        bool failed = false; // not read for a passing reason (no descriptors left): the cache stays
        std::string reason;
    };

    // These run with m_mutex held.
    bool refreshIfChanged();
    bool writePending();
    Loaded readFile() const;
    bool setAside(Loaded const& damaged);
    Result<FileStamp> writeAtomically(std::string const& text, FileStamp const& previous);
    std::optional<Value::Dictionary> applyPending(std::optional<Value::Dictionary> base) const;
    void recompute();
    static FileStamp stampOf(struct ::stat const& info);

    // These take m_mutex themselves.
    std::optional<Value::Dictionary> currentDomain();
    Value lookUp(std::string const& key);
    void change(std::function<void(Pending&)> edit);
    // Posts kDidChangeNotification; called with m_mutex released, as observers read back.
    void postChange();

    std::string const m_name;
    std::filesystem::path const m_folder;
    std::filesystem::path const m_filePath;
    std::filesystem::path const m_lockPath;

    std::mutex m_mutex;
    FileStamp m_stamp;
    std::optional<Value::Dictionary> m_onDisk;
    Pending m_pending;
    // m_onDisk with m_pending applied: what this process sees.
    std::optional<Value::Dictionary> m_visible;
    Value::Dictionary m_registered;
    bool m_loaded = false;
    bool m_reportedWriteFailure = false;
    FileStamp m_reportedDamage;
};

}
