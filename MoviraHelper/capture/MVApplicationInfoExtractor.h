#pragma once

#include <concepts>
#include <string_view>

class MVActivity;

// A per-application extractor is a class without state that is never instantiated: it has one
// class operation, `static void writeDetailsForActivity(MVActivity&)`, which reads the
// application through the accessibility interface and writes what it finds into the activity.
template<typename Extractor>
concept MVApplicationInfoExtractor = requires(MVActivity& activity) {
    { Extractor::writeDetailsForActivity(activity) } -> std::same_as<void>;
};

// An extractor class as the registry holds it: its name and its one operation. A class whose
// operation is null does not conform, and the registry drops it.
struct MVApplicationInfoExtractorClass {
    std::string_view name;
    void (*writeDetailsForActivity)(MVActivity& activity) = nullptr;

    bool conforms() const { return writeDetailsForActivity != nullptr; }
    bool operator==(MVApplicationInfoExtractorClass const& other) const
    {
        return writeDetailsForActivity == other.writeDetailsForActivity;
    }

    template<MVApplicationInfoExtractor Extractor>
    static constexpr MVApplicationInfoExtractorClass of(std::string_view name)
    {
        return { name, &Extractor::writeDetailsForActivity };
    }
};
