#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kit/foundation/UserDefaults.h"
#include "kit/foundation/Value.h"

// Typed access to one preference domain, the base of the two programs' stores. Getters give
// none for a missing key (and for a value of another type), so every caller applies its own
// default and a Bool stored as false stays distinguishable from "never set". The holder keeps
// only the domain's name and asks kit::UserDefaults for the domain on each call, so that both
// programs and every test see the domain's current file.
class PreferencesHolder {
public:
    // Appended to a domain's name to name its fallback domain: the copy of the whole domain
    // that the main program takes at each launch. The stores never read the copy themselves;
    // it is there so that settings can be recovered by hand after a damaged or lost domain.
    static constexpr auto kFallbackDomainSuffix = ".fallback";
    static std::string fallbackDomainSuffix() { return kFallbackDomainSuffix; }

    explicit PreferencesHolder(std::string domainName);
    virtual ~PreferencesHolder() = default;
    PreferencesHolder(PreferencesHolder const&) = delete;
    PreferencesHolder& operator=(PreferencesHolder const&) = delete;

    std::string const& domainName() const { return m_domainName; }
    std::string fallbackDomainName() const { return m_domainName + kFallbackDomainSuffix; }
    std::shared_ptr<kit::UserDefaults> defaults() const;

    std::optional<bool> getBool(std::string const& key) const;
    std::optional<long long> getInt(std::string const& key) const;
    // Also reads a stored integer.
    std::optional<double> getDouble(std::string const& key) const;
    std::optional<std::string> getString(std::string const& key) const;
    std::optional<kit::Value::Bytes> getData(std::string const& key) const;
    std::optional<kit::Date> getDate(std::string const& key) const;
    // The texts of a stored array in their order, elements that are not texts skipped; empty
    // for a missing key or a value of another type.
    std::vector<std::string> getStrings(std::string const& key) const;
    // The stored value of any type, for the caller to check; none for a missing key.
    kit::Value object(std::string const& key) const;

    void setBool(bool value, std::string const& key);
    void setInt(long long value, std::string const& key);
    void setDouble(double value, std::string const& key);
    void setString(std::string value, std::string const& key);
    void setData(kit::Value::Bytes value, std::string const& key);
    void setStrings(std::vector<std::string> const& values, std::string const& key);
    // Storing none removes the key.
    void setObject(kit::Value value, std::string const& key);
    void removeObject(std::string const& key);

private:
    std::string const m_domainName;
};
