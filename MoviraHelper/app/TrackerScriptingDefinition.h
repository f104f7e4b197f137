#pragma once

// The tracker's scripting dictionary: "pause tracking" (its seconds under "fors") and
// "resume tracking". Registered once, by the program at start.
void registerTrackerScriptingDefinition();
