#include "Movira/preferences/PreferencesWindowControllerWithUndo.h"

#include "frameworks/MoviraDatabase/PotentiallyMutableDatabase.h"
#include "frameworks/MoviraUI/DatabaseWrapper.h"

std::shared_ptr<kit::UndoManager> PreferencesWindowControllerWithUndo::windowWillReturnUndoManager(kit::Window&)
{
    auto wrapper = DatabaseWrapper::sharedInstance();
    if (!wrapper || !wrapper->db())
        return nullptr;
    return wrapper->db()->undoManager();
}
