#pragma once

#include <memory>
#include <string_view>

#include "kit/ui/Object.h"

std::shared_ptr<kit::Object> instantiateStoryboardScene(std::string_view storyboard, std::string_view identifier);
[[noreturn]] void stopForSceneOfWrongType(std::string_view storyboard);

// A controller that comes from a storyboard of its own: the storyboard and its scene are both
// named after the class (`T::kStoryboardName`), so callers write
// `GroupingListViewController::fromStoryboard()` and never spell the names. A missing
// storyboard or scene, or a scene that builds another class, stops the program: the
// interface files ship with it, so that is a fault of the build, not of the user's data.
template<typename T>
class StoryboardInstantiatable {
public:
    // A new instance each call, awoken from its storyboard.
    static std::shared_ptr<T> fromStoryboard()
    {
        auto controller = instantiateStoryboardScene(T::kStoryboardName, T::kStoryboardName);
        auto typed = std::dynamic_pointer_cast<T>(controller);
        if (!typed)
            stopForSceneOfWrongType(T::kStoryboardName);
        return typed;
    }
};

