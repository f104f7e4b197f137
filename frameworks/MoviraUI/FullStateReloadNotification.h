#pragma once

// Asks views and the tracker's bindings to read their whole state again. The local sync posts
// it on the default centre after each sync, and the other program can ask for it as a
// distributed notification of the same name, which HelperHelper relays.
constexpr auto kFullStateReloadNotification = "FullStateReloadNotification";
