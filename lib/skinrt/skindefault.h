#pragma once
// The default skin set that a new document starts from: a master configuration with one dashboard
// screen plus empty background and foreground screens, built as a zip archive in memory and loaded.
class SkinSet;

// Builds the template archive and loads it into the skin set; true when the load succeeded. It
// shows nothing: on false the caller reports the skin set's error list.
bool CreateDefaultSkinSet(SkinSet& skinSet);
