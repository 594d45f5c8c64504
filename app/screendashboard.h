#pragma once
// Taking an edited dashboard back into a skin set screen.
class PFile;
class SkinScreen;

// Reads the dashboard document at the file's position (the open password asked for when it has one)
// into a dashboard of its own. Only when that read succeeds does the screen's dashboard take the
// result, keeping what loading the screen set on it: the value callbacks, the render flags and data
// smoothing. On any failure the screen's dashboard stays exactly as it was. True on success.
bool ReadScreenDashboard(SkinScreen* screen, PFile* file);
