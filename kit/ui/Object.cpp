#include "kit/ui/Object.h"

#include <cstdint>
#include <algorithm>
#include <string>

#include "kit/foundation/Fatal.h"
#include "kit/foundation/RunLoop.h"

namespace kit {

void assertOnMainThread(char const* what)
{
    if (!isMainThread()) [[unlikely]]
        kit::fatal(std::string(what) + " called off the main thread");
}

Object::Object()
{
    assertOnMainThread("creating a user-interface object");
}

Object::~Object() = default;

void Object::addAction(Selector action, ActionHandler handler)
{
    KIT_ASSERT(!action.isNull(), "an action needs a selector");
    auto it = std::find_if(m_actions.begin(), m_actions.end(), [action](auto const& entry) { return entry.first == action; });
    if (it != m_actions.end()) {
        it->second = std::move(handler);
        return;
    }
    m_actions.emplace_back(action, std::move(handler));
}

void Object::removeAction(Selector action)
{
    std::erase_if(m_actions, [action](auto const& entry) { return entry.first == action; });
}

bool Object::respondsToAction(Selector action) const
{
    if (action.isNull())
        return false;
    return std::any_of(m_actions.begin(), m_actions.end(), [action](auto const& entry) { return entry.first == action; });
}

bool Object::performAction(Selector action, std::shared_ptr<Object> const& sender)
{
    auto it = std::find_if(m_actions.begin(), m_actions.end(), [action](auto const& entry) { return entry.first == action; });
    if (it == m_actions.end())
        return false;
    // A copy, so that a handler that replaces its own registration runs to its end.
    auto handler = it->second;
    handler(sender);
    return true;
}

// The keys an object registered and who observes which key. Held by shared pointer, so
// that an observation disposed after its object is gone finds nothing to remove.
class KeyValueRegistry {
public:
    struct Getter {
        std::string key;
        std::function<std::any()> get;
        std::function<void(std::any const&)> set;
    };
    struct Observation {
        std::uint64_t id;
        std::string key;
        std::function<void(KeyValueChange const&)> onChange;
        std::any lastValue;
    };

    std::vector<Getter> keys;
    std::vector<std::pair<std::string, std::vector<std::string>>> dependents;
    std::vector<std::shared_ptr<Observation>> observations;
    std::uint64_t nextId = 1;

    Getter const* find(std::string const& key) const
    {
        auto it = std::find_if(keys.begin(), keys.end(), [&](Getter const& g) { return g.key == key; });
        return it == keys.end() ? nullptr : &*it;
    }

    // The key and every key that depends on it, directly or not, each once.
    std::vector<std::string> affected(std::string const& key) const
    {
        std::vector<std::string> result { key };
        for (std::size_t i = 0; i < result.size(); ++i) {
            for (auto const& [dependent, sources] : dependents) {
                bool hit = std::find(sources.begin(), sources.end(), result[i]) != sources.end();
                if (hit && std::find(result.begin(), result.end(), dependent) == result.end())
                    result.push_back(dependent);
            }
        }
        return result;
    }
};

KeyValueRegistry& Object::keyValueRegistry()
{
    if (!m_keyValueRegistry)
        m_keyValueRegistry = std::make_shared<KeyValueRegistry>();
    return *m_keyValueRegistry;
}

std::any Object::valueForKey(std::string const& key) const
{
    if (!m_keyValueRegistry)
        return {};
    auto const* getter = m_keyValueRegistry->find(key);
    return getter && getter->get ? getter->get() : std::any();
}

bool Object::setValueForKey(std::string const& key, std::any const& value)
{
    if (!m_keyValueRegistry)
        return false;
    auto const* getter = m_keyValueRegistry->find(key);
    if (!getter || !getter->set)
        return false;
    auto set = getter->set;
    set(value);
    return true;
}

void Object::registerKey(std::string key, std::function<std::any()> getter, std::function<void(std::any const&)> setter)
{
    auto& registry = keyValueRegistry();
    std::erase_if(registry.keys, [&](auto const& g) { return g.key == key; });
    registry.keys.push_back({ std::move(key), std::move(getter), std::move(setter) });
}

void Object::registerDependentKey(std::string key, std::vector<std::string> sources)
{
    keyValueRegistry().dependents.emplace_back(std::move(key), std::move(sources));
}

void Object::didChangeValueForKey(std::string const& key)
{
    if (!m_keyValueRegistry || m_keyValueRegistry->observations.empty())
        return;
    auto registry = m_keyValueRegistry;
    for (auto const& changed : registry->affected(key)) {
        auto snapshot = registry->observations;
        for (auto const& observation : snapshot) {
            if (observation->key != changed)
                continue;
            bool stillObserving = std::find(registry->observations.begin(), registry->observations.end(), observation)
                != registry->observations.end();
            if (!stillObserving)
                continue;
            KeyValueChange change { valueForKey(changed), observation->lastValue, false };
            observation->lastValue = change.newValue;
            observation->onChange(change);
        }
    }
}

rx::Disposable Object::observeValueForKey(std::string key, KeyValueObservingOptions options,
    std::function<void(KeyValueChange const&)> onChange, ObservationRetention retention)
{
    auto& registry = keyValueRegistry();
    auto observation = std::make_shared<KeyValueRegistry::Observation>();
    observation->id = registry.nextId++;
    observation->key = key;
    observation->onChange = std::move(onChange);
    observation->lastValue = valueForKey(key);
    registry.observations.push_back(observation);
    std::shared_ptr<Object> kept;
    if (retention == ObservationRetention::KeepsObject)
        kept = shared_from_this();
    rx::Disposable handle([weakRegistry = std::weak_ptr<KeyValueRegistry>(m_keyValueRegistry), id = observation->id, kept]() mutable {
        if (auto registry = weakRegistry.lock())
            std::erase_if(registry->observations, [id](auto const& o) { return o->id == id; });
        kept.reset();
    });
    if (hasFlags(options, KeyValueObservingOptions::Initial)) {
        auto callback = observation->onChange;
        callback(KeyValueChange { observation->lastValue, {}, true });
    }
    return handle;
}

}
