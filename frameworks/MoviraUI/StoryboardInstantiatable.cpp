#include "frameworks/MoviraUI/StoryboardInstantiatable.h"

#include <string>

#include "kit/foundation/Fatal.h"
#include "kit/ui/Storyboard.h"

std::shared_ptr<kit::Object> instantiateStoryboardScene(std::string_view storyboard, std::string_view identifier)
{
    return kit::Storyboard(std::string(storyboard)).instantiateController(identifier);
}

void stopForSceneOfWrongType(std::string_view storyboard)
{
    kit::fatal("The storyboard \"" + std::string(storyboard) + "\" builds a controller of another class than its own.");
}
