#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "kit/foundation/Result.h"

// The options both programs read alike: help, version, a simulated desktop and its replay.
// `Options` has `request` (with Help and Version), `desktopFile` and `replay`.
namespace sharedprogramoptions {

constexpr auto kDesktopOption = "--desktop";
constexpr auto kReplayOption = "--replay";
constexpr auto kHelpOption = "--help";
constexpr auto kShortHelpOption = "-h";
constexpr auto kVersionOption = "--version";

enum class Reading { NotShared, Read, Finished };

// Reads the option at `arguments[i]` when it is one of them, moving `i` past a value it takes;
// Finished means the command line asks only for a text (help or version).
template<typename Options>
kit::Result<Reading> read(std::vector<std::string> const& arguments, std::size_t& i, Options& options)
{
    using Request = decltype(options.request);
    auto const& argument = arguments[i];
    if (argument == kHelpOption || argument == kShortHelpOption) {
        options.request = Request::Help;
        return Reading::Finished;
    }
    if (argument == kVersionOption) {
        options.request = Request::Version;
        return Reading::Finished;
    }
    if (argument == kDesktopOption) {
        if (i + 1 >= arguments.size())
            return kit::Error(fmt::format("{} needs the path of a desktop file", kDesktopOption));
        options.desktopFile = arguments[++i];
        return Reading::Read;
    }
    if (argument == kReplayOption) {
        options.replay = true;
        return Reading::Read;
    }
    return Reading::NotShared;
}

// What the shared options ask of one another once the whole command line is read.
template<typename Options>
kit::Status check(Options const& options)
{
    if (options.replay && !options.desktopFile)
        return kit::Error(fmt::format("{} needs {} FILE", kReplayOption, kDesktopOption));
    return {};
}

}
