#include "frameworks/MoviraLegacy/PreferencesHolder.h"

#include <utility>

PreferencesHolder::PreferencesHolder(std::string domainName) : m_domainName(std::move(domainName)) { }

std::shared_ptr<kit::UserDefaults> PreferencesHolder::defaults() const
{
    return kit::UserDefaults::forDomain(m_domainName);
}

std::optional<bool> PreferencesHolder::getBool(std::string const& key) const
{
    return defaults()->boolForKey(key);
}

std::optional<long long> PreferencesHolder::getInt(std::string const& key) const
{
    return defaults()->integerForKey(key);
}

std::optional<double> PreferencesHolder::getDouble(std::string const& key) const
{
    return defaults()->doubleForKey(key);
}

std::optional<std::string> PreferencesHolder::getString(std::string const& key) const
{
    return defaults()->stringForKey(key);
}

std::optional<kit::Value::Bytes> PreferencesHolder::getData(std::string const& key) const
{
    return defaults()->dataForKey(key);
}

std::optional<kit::Date> PreferencesHolder::getDate(std::string const& key) const
{
    return defaults()->dateForKey(key);
}

kit::Value PreferencesHolder::object(std::string const& key) const
{
    return defaults()->object(key);
}

void PreferencesHolder::setBool(bool value, std::string const& key)
{
    defaults()->set(key, kit::Value(value));
}

void PreferencesHolder::setInt(long long value, std::string const& key)
{
    defaults()->set(key, kit::Value(value));
}

void PreferencesHolder::setDouble(double value, std::string const& key)
{
    defaults()->set(key, kit::Value(value));
}

void PreferencesHolder::setString(std::string value, std::string const& key)
{
    defaults()->set(key, kit::Value(std::move(value)));
}

void PreferencesHolder::setData(kit::Value::Bytes value, std::string const& key)
{
    defaults()->set(key, kit::Value(std::move(value)));
}

void PreferencesHolder::setObject(kit::Value value, std::string const& key)
{
    defaults()->set(key, std::move(value));
}

void PreferencesHolder::removeObject(std::string const& key)
{
    defaults()->removeObject(key);
}

std::vector<std::string> PreferencesHolder::getStrings(std::string const& key) const
{
    std::vector<std::string> texts;
    auto stored = object(key).asArray();
    if (!stored)
        return texts;
    for (auto const& element : *stored) {
        if (auto text = element.asText())
            texts.push_back(*text);
    }
    return texts;
}

void PreferencesHolder::setStrings(std::vector<std::string> const& values, std::string const& key)
{
    kit::Value::Array array;
    for (auto const& value : values)
        array.emplace_back(value);
    setObject(kit::Value(std::move(array)), key);
}
