#pragma once

#include <string>

// Whether the tracker starts when the user logs in, kept as the desktop's login item for the
// tracker's bundle identifier. Both programs change it: the tracker from its status menu and
// start-up question, the main program from its preferences; the item itself is the only state.
class MVStartupManager {
public:
    static constexpr auto kLoginItemName = "Movira Tracker";

    static bool shouldStartAtLogin();
    // Turning it on writes a login item for the tracker's present executable; when the tracker
    // cannot be found or the item cannot be written the setting stays as it was and the reason
    // is logged.
    static void setShouldStartAtLogin(bool startAtLogin);

    // Points an enabled login item that starts another executable (an older copy of the
    // tracker, one moved elsewhere) at the present tracker. True when it changed the item;
    // false when there was nothing to repair or it could not be repaired.
    static bool migrateInvalidHelperLoginItems();
};
