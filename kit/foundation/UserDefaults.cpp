#include "kit/foundation/UserDefaults.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "kit/foundation/Fatal.h"
#include "kit/foundation/FileLock.h"
#include "kit/foundation/Hex.h"
#include "kit/foundation/Paths.h"
#include "kit/foundation/Result.h"

namespace kit {

namespace {

namespace fs = std::filesystem;

void reportProblem(std::string const& message)
{
    std::fprintf(stderr, "UserDefaults: %s\n", message.c_str());
    std::fflush(stderr);
}

std::string errnoText(int code)
{
    return std::strerror(code);
}

// A domain name becomes a file name: letters, digits, '-', '_' and '.' stay (a leading '.'
// does not, so no name is hidden or walks up), everything else is written as %XX.
std::string fileBaseName(std::string const& domain)
{
    std::string out;
    for (std::size_t i = 0; i < domain.size(); ++i) {
        auto c = static_cast<unsigned char>(domain[i]);
        bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_'
            || (c == '.' && i > 0);
        if (plain) {
            out.push_back(static_cast<char>(c));
            continue;
        }
        out.push_back('%');
        appendHexByte(out, c);
    }
    return out;
}

long long nanoseconds(timespec const& t)
{
    return static_cast<long long>(t.tv_sec) * 1'000'000'000LL + t.tv_nsec;
}

bool isPassingOpenError(int code)
{
    return code == EMFILE || code == ENFILE || code == ENOMEM || code == EINTR || code == EAGAIN;
}

void syncFolder(fs::path const& folder)
{
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

std::string compactTimestamp()
{
    auto seconds = static_cast<std::time_t>(Date::now().timeIntervalSince1970());
    std::tm parts {};
    ::gmtime_r(&seconds, &parts);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y%m%dT%H%M%SZ", &parts);
    return buffer;
}

struct Registry {
    std::mutex mutex;
    std::map<std::string, std::shared_ptr<UserDefaults>> instances;
    std::optional<std::string> standardName;
};

Registry& registry()
{
    static Registry shared;
    return shared;
}

}

// MARK: - Shared instances

void UserDefaults::setStandardDomainName(std::string name)
{
    KIT_ASSERT(!name.empty(), "the standard user defaults domain needs a name");
    std::lock_guard lock(registry().mutex);
    registry().standardName = std::move(name);
}

std::string UserDefaults::standardDomainName()
{
    std::lock_guard lock(registry().mutex);
    if (registry().standardName)
        return *registry().standardName;
    return program_invocation_short_name;
}

std::shared_ptr<UserDefaults> UserDefaults::standard()
{
    return forDomain(standardDomainName());
}

std::shared_ptr<UserDefaults> UserDefaults::forDomain(std::string const& name)
{
    KIT_ASSERT(!name.empty(), "a user defaults domain needs a name");
    std::lock_guard lock(registry().mutex);
    auto& slot = registry().instances[name];
    if (!slot)
        slot = std::make_shared<UserDefaults>(Private {}, name, Paths::settingsFolder());
    return slot;
}

void UserDefaults::resetForTesting()
{
    // Released after the registry's lock, in case a dropped instance is the last reference.
    std::map<std::string, std::shared_ptr<UserDefaults>> dropped;
    {
        std::lock_guard lock(registry().mutex);
        dropped.swap(registry().instances);
        registry().standardName.reset();
    }
}

UserDefaults::UserDefaults(Private, std::string name, fs::path folder)
    : m_name(std::move(name))
    , m_folder(std::move(folder))
    , m_filePath(m_folder / (fileBaseName(m_name) + ".json"))
    , m_lockPath(m_folder / (fileBaseName(m_name) + ".lock"))
{
}

UserDefaults::~UserDefaults() = default;

// MARK: - Reading

Value UserDefaults::lookUp(std::string const& key)
{
    Value found;
    bool changed;
    {
        std::lock_guard lock(m_mutex);
        changed = refreshIfChanged();
        if (m_visible) {
            if (auto it = m_visible->find(key); it != m_visible->end())
                found = it->second;
        }
        if (found.isNone()) {
            if (auto it = m_registered.find(key); it != m_registered.end())
                found = it->second;
        }
    }
    if (changed)
        postChange();
    return found;
}

Value UserDefaults::object(std::string const& key)
{
    return lookUp(key);
}

std::optional<bool> UserDefaults::boolForKey(std::string const& key)
{
    return lookUp(key).asBool();
}

std::optional<long long> UserDefaults::integerForKey(std::string const& key)
{
    return lookUp(key).asInteger();
}

std::optional<double> UserDefaults::doubleForKey(std::string const& key)
{
    return lookUp(key).asDouble();
}

std::optional<std::string> UserDefaults::stringForKey(std::string const& key)
{
    return lookUp(key).asText();
}

std::optional<Value::Array> UserDefaults::arrayForKey(std::string const& key)
{
    return lookUp(key).asArray();
}

std::optional<Value::Dictionary> UserDefaults::dictionaryForKey(std::string const& key)
{
    return lookUp(key).asDictionary();
}

std::optional<Value::Bytes> UserDefaults::dataForKey(std::string const& key)
{
    return lookUp(key).asData();
}

std::optional<kit::Date> UserDefaults::dateForKey(std::string const& key)
{
    return lookUp(key).asDate();
}

Value::Dictionary UserDefaults::dictionaryRepresentation()
{
    Value::Dictionary result;
    bool changed;
    {
        std::lock_guard lock(m_mutex);
        changed = refreshIfChanged();
        result = m_registered;
        if (m_visible) {
            for (auto const& [key, value] : *m_visible)
                result.insert_or_assign(key, value);
        }
    }
    if (changed)
        postChange();
    return result;
}

std::optional<Value::Dictionary> UserDefaults::currentDomain()
{
    std::optional<Value::Dictionary> result;
    bool changed;
    {
        std::lock_guard lock(m_mutex);
        changed = refreshIfChanged();
        result = m_visible;
    }
    if (changed)
        postChange();
    return result;
}

std::optional<Value::Dictionary> UserDefaults::persistentDomain(std::string const& name)
{
    auto target = name == m_name ? shared_from_this() : forDomain(name);
    return target->currentDomain();
}

void UserDefaults::registerDefaults(Value::Dictionary defaults)
{
    std::lock_guard lock(m_mutex);
    for (auto& [key, value] : defaults)
        m_registered.insert_or_assign(key, std::move(value));
}

// MARK: - Writing

void UserDefaults::set(std::string const& key, Value value)
{
    if (value.isNone())
        return removeObject(key);
    change([&](Pending& pending) { pending.changes.insert_or_assign(key, std::move(value)); });
}

void UserDefaults::removeObject(std::string const& key)
{
    change([&](Pending& pending) { pending.changes.insert_or_assign(key, std::nullopt); });
}

void UserDefaults::setPersistentDomain(Value::Dictionary dictionary, std::string const& name)
{
    auto target = name == m_name ? shared_from_this() : forDomain(name);
    target->change([&](Pending& pending) {
        pending.replaces = true;
        pending.replacement = std::move(dictionary);
        pending.changes.clear();
    });
}

void UserDefaults::removePersistentDomain(std::string const& name)
{
    auto target = name == m_name ? shared_from_this() : forDomain(name);
    target->change([](Pending& pending) {
        pending.replaces = true;
        pending.replacement.reset();
        pending.changes.clear();
    });
}

bool UserDefaults::synchronize()
{
    bool changed;
    bool written;
    {
        std::lock_guard lock(m_mutex);
        bool wasLoaded = m_loaded;
        auto before = m_visible;
        refreshIfChanged();
        if (!wasLoaded)
            before = m_visible;
        written = writePending();
        recompute();
        changed = before != m_visible;
    }
    if (changed)
        postChange();
    return written;
}

void UserDefaults::change(std::function<void(Pending&)> edit)
{
    bool changed;
    {
        std::lock_guard lock(m_mutex);
        // Compared against what callers saw before this call, so another process's change that
        // the re-read brings in is announced too; the first read of the file is no change.
        bool wasLoaded = m_loaded;
        auto before = m_visible;
        refreshIfChanged();
        if (!wasLoaded)
            before = m_visible;
        edit(m_pending);
        writePending();
        recompute();
        changed = before != m_visible;
    }
    if (changed)
        postChange();
}

void UserDefaults::postChange()
{
    NotificationCenter::defaultCenter().post(kDidChangeNotification, this);
}

Disposable UserDefaults::observe(std::string const& key, std::function<void(Value const&)> onChange)
{
    struct State {
        std::mutex mutex;
        Value last;
    };
    auto state = std::make_shared<State>();
    state->last = object(key);
    std::weak_ptr<UserDefaults> weak = weak_from_this();
    return NotificationCenter::defaultCenter().addObserver(
        kDidChangeNotification,
        [weak, key, state, onChange = std::move(onChange)](Notification const&) {
            auto self = weak.lock();
            if (!self)
                return;
            Value now = self->object(key);
            {
                std::lock_guard lock(state->mutex);
                if (now == state->last)
                    return;
                state->last = now;
            }
            onChange(now);
        },
        this);
}

// MARK: - The file

std::optional<Value::Dictionary> UserDefaults::applyPending(std::optional<Value::Dictionary> base) const
{
    if (m_pending.replaces)
        base = m_pending.replacement;
    for (auto const& [key, value] : m_pending.changes) {
        if (value) {
            if (!base)
                base.emplace();
            base->insert_or_assign(key, *value);
        } else if (base) {
            base->erase(key);
        }
    }
    return base;
}

void UserDefaults::recompute()
{
    m_visible = applyPending(m_onDisk);
}

UserDefaults::Loaded UserDefaults::readFile() const
{
    Loaded out;
    auto damaged = [&](std::string reason) {
        out.damaged = true;
        out.reason = std::move(reason);
        return out;
    };
    int fd = ::open(m_filePath.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        int code = errno;
        if (code == ENOENT)
            return out;
        if (isPassingOpenError(code)) {
            out.failed = true;
            out.reason = errnoText(code);
            return out;
        }
        struct stat info {};
        if (::stat(m_filePath.c_str(), &info) != 0) {
            out.failed = true;
            out.reason = errnoText(errno);
            return out;
        }
        out.stamp = stampOf(info);
        return damaged(errnoText(code));
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        out.failed = true;
        out.reason = errnoText(errno);
        ::close(fd);
        return out;
    }
    out.stamp = stampOf(info);
    std::string text;
    char buffer[65536];
    int readError = 0;
    while (true) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0) {
            text.append(buffer, static_cast<std::size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            readError = errno;
        break;
    }
    ::close(fd);
    if (readError)
        return damaged(errnoText(readError));
    auto parsed = fromTaggedJSON(text);
    if (!parsed)
        return damaged(parsed.error().message);
    auto dictionary = parsed.value().asDictionary();
    if (!dictionary)
        return damaged(std::string("the file holds ") + Value::typeName(parsed.value().type()) + ", not a dictionary");
    out.dictionary = std::move(*dictionary);
    return out;
}

UserDefaults::FileStamp UserDefaults::stampOf(struct stat const& info)
{
    FileStamp stamp;
    stamp.exists = true;
    stamp.device = static_cast<unsigned long long>(info.st_dev);
    stamp.inode = static_cast<unsigned long long>(info.st_ino);
    stamp.size = static_cast<unsigned long long>(info.st_size);
    stamp.modifiedNanoseconds = nanoseconds(info.st_mtim);
    stamp.changedNanoseconds = nanoseconds(info.st_ctim);
    return stamp;
}

bool UserDefaults::setAside(Loaded const& damaged)
{
    fs::path aside = m_filePath;
    aside += ".damaged-" + compactTimestamp();
    fs::path target = aside;
    std::error_code error;
    for (int n = 2; fs::exists(fs::symlink_status(target, error)); ++n) {
        target = aside;
        target += "-" + std::to_string(n);
    }
    if (::rename(m_filePath.c_str(), target.c_str()) != 0) {
        if (!(m_reportedDamage == damaged.stamp)) {
            reportProblem("the settings file " + m_filePath.string() + " cannot be read (" + damaged.reason
                + ") and cannot be moved aside (" + errnoText(errno) + "); it is left as it is");
            m_reportedDamage = damaged.stamp;
        }
        return false;
    }
    syncFolder(m_folder);
    reportProblem("the settings file " + m_filePath.string() + " cannot be read (" + damaged.reason + "); it was moved to "
        + target.string() + " and the domain \"" + m_name + "\" starts empty");
    return true;
}

bool UserDefaults::refreshIfChanged()
{
    FileStamp now;
    struct stat info {};
    if (::stat(m_filePath.c_str(), &info) == 0)
        now = stampOf(info);
    else if (errno != ENOENT)
        return false;
    if (m_loaded && now == m_stamp)
        return false;

    Loaded loaded = readFile();
    if (loaded.damaged) {
        // Only a writer may move the file, so look again under the lock: another process may
        // have moved it or written a sound one meanwhile.
        FileLock lock(m_lockPath);
        if (!lock.isLocked()) {
            reportProblem(lock.error());
            return false;
        }
        loaded = readFile();
        if (loaded.damaged) {
            if (!setAside(loaded)) {
                // Left in place; shown empty and kept from being written over (see writePending).
                loaded.dictionary.reset();
                loaded.damaged = false;
            } else {
                loaded = Loaded {};
            }
        }
    }
    if (loaded.failed || loaded.damaged)
        return false;

    bool wasLoaded = m_loaded;
    auto before = m_visible;
    m_stamp = loaded.stamp;
    m_onDisk = std::move(loaded.dictionary);
    m_loaded = true;
    recompute();
    return wasLoaded && before != m_visible;
}

bool UserDefaults::writePending()
{
    if (m_pending.isEmpty())
        return true;
    auto fail = [&](std::string const& message) {
        if (!m_reportedWriteFailure)
            reportProblem("cannot save the domain \"" + m_name + "\": " + message + "; the change is kept in memory");
        m_reportedWriteFailure = true;
        return false;
    };

    if (auto status = Paths::ensureExists(m_folder, Paths::Access::Private); !status)
        return fail(status.error().message);
    FileLock lock(m_lockPath);
    if (!lock.isLocked())
        return fail(lock.error());

    Loaded current = readFile();
    if (current.failed)
        return fail(current.reason);
    if (current.damaged) {
        if (!setAside(current))
            return fail("the damaged settings file cannot be moved aside");
        current = Loaded {};
    }
    m_stamp = current.stamp;
    m_onDisk = current.dictionary;
    m_loaded = true;

    auto result = applyPending(current.dictionary);
    if (result == current.dictionary) {
        m_pending = {};
        m_reportedWriteFailure = false;
        return true;
    }

    if (!result) {
        if (::unlink(m_filePath.c_str()) != 0 && errno != ENOENT)
            return fail("cannot remove " + m_filePath.string() + ": " + errnoText(errno));
        syncFolder(m_folder);
        m_stamp = FileStamp {};
    } else {
        auto written = writeAtomically(toTaggedJSON(Value(*result)) + "\n", current.stamp);
        if (!written)
            return fail(written.error().message);
        m_stamp = written.value();
    }
    m_onDisk = std::move(result);
    m_pending = {};
    m_reportedWriteFailure = false;
    return true;
}

Result<UserDefaults::FileStamp> UserDefaults::writeAtomically(std::string const& text, FileStamp const& previous)
{
    static std::atomic<unsigned> counter { 0 };
    fs::path temporary = m_filePath;
    temporary += ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
    int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return Error("cannot create " + temporary.string() + ": " + errnoText(errno), errno);
    auto abandon = [&](std::string const& what) {
        int code = errno;
        ::close(fd);
        ::unlink(temporary.c_str());
        return Error(what + " " + temporary.string() + ": " + errnoText(code), code);
    };
    std::size_t done = 0;
    while (done < text.size()) {
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return abandon("cannot write");
        done += static_cast<std::size_t>(n);
    }
    // File times are only as fine as the kernel's tick, and inode numbers come back; a modification
    // time that always moves forward lets a reader's stat tell every version apart.
    timespec precise {};
    ::clock_gettime(CLOCK_REALTIME, &precise);
    long long stamp = std::max(nanoseconds(precise), previous.modifiedNanoseconds + 1);
    timespec times[2];
    times[0].tv_sec = 0;
    times[0].tv_nsec = UTIME_OMIT;
    times[1].tv_sec = static_cast<time_t>(stamp / 1'000'000'000LL);
    times[1].tv_nsec = static_cast<long>(stamp % 1'000'000'000LL);
    ::futimens(fd, times);
    if (::fsync(fd) != 0)
        return abandon("cannot flush");
    if (::close(fd) != 0) {
        int code = errno;
        ::unlink(temporary.c_str());
        return Error("cannot write " + temporary.string() + ": " + errnoText(code), code);
    }
    if (::rename(temporary.c_str(), m_filePath.c_str()) != 0) {
        int code = errno;
        ::unlink(temporary.c_str());
        return Error("cannot replace " + m_filePath.string() + ": " + errnoText(code), code);
    }
    syncFolder(m_folder);
    struct stat info {};
    if (::stat(m_filePath.c_str(), &info) != 0)
        return FileStamp {};
    return stampOf(info);
}

}
