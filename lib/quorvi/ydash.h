#pragma once
// The flat dashboard interface: free functions through which the skin set runtime, the skin set
// editor and its preview load, save, draw, feed, search, change and hit-test dashboards without
// touching the object classes.
//
// Every function that takes an id looks the object up in the dashboard's object-id index: ids match
// without regard to case, on their first 99 characters, and only as of the last index rebuild
// (loading rebuilds it). A null dashboard is accepted everywhere and gives the "not found" answer.
//
// View points and sizes are integer pixels of a view of the given width and height, the same view the
// dashboard is rendered into; they are mapped to dashboard units with the view's letterbox and view
// transform. A view without pixels (a width or height of 0 or less) hits nothing and gives the value 0.
#include <cairo.h>
#include <cstdint>

#include "base/parray.h"
#include "base/pstring.h"
#include "quorvi/yboard.h"

class PFile;
class YmbraObject;

// ---- Dashboards ----

// A new dashboard read from the file at its position (container or plain XML), the open password
// asked for when it has one, the edit password never; null on any failure. The caller owns it.
Ymbraboard* DashLoad(PFile* file);
// The same into an existing dashboard, whose children are replaced; on failure it keeps what was
// read before the error. True on success. The object-id index is rebuilt either way.
bool DashLoadInto(Ymbraboard* board, PFile* file);
// Writes the dashboard into the file at its position; false for a null dashboard or a failed write.
bool DashSave(Ymbraboard* board, PFile* file);
// Deletes the dashboard and its tree; null is ignored.
void DashDelete(Ymbraboard* board);
// Draws the whole dashboard into the context at width x height pixels.
void DashRender(Ymbraboard* board, cairo_t* context, int width, int height);
// The render flags (YMBRA_RENDER_*); the skin set runtime passes 2.
void DashSetRenderFlags(Ymbraboard* board, int32_t flags);
// Stores a host value callback in slot 0..6 (others are ignored); returns the index.
int32_t DashSetCallback(Ymbraboard* board, int32_t index, YmbraCallbackFn function, void* userData);
// Every object of the dashboard pulls its data values through the dashboard's callbacks.
void DashUpdateValues(Ymbraboard* board);
// The object and every descendant, in pre-order, pull their values through the provider's callbacks.
void DashUpdateValuesOf(Ymbraboard* provider, YmbraObject* object);
// Every object moves the glides of its smoothed data values on to the present, without pulling;
// true while one of them has not ended.
bool DashAdvanceGlides(Ymbraboard* board);
// Every object forgets its glides: the values pulled next are shown at once.
void DashEndGlides(Ymbraboard* board);
// SetDataSmoothing with these values on the object and every descendant, in pre-order.
void DashSetDataSmoothing(YmbraObject* object, bool hostEnable, int32_t unused, bool smootherEnable,
                          uint32_t maxIntervalMs);

// ---- Finding objects ----

// The first object with the id, or null.
YmbraObject* DashFindObject(Ymbraboard* board, const PString& id);
// Empties the list and fills it with every object with the id, in index order; with visibleOnly the
// objects that are not shown (IsVisible with own only cleared) are left out.
void DashFindObjects(Ymbraboard* board, PArrayPtr& out, const PString& id, bool visibleOnly);
// 1 when an object has the id, else 0.
int32_t DashObjectExists(Ymbraboard* board, const PString& id);

// ---- Changing objects: 0 when no object has the id ----

int32_t DashHideObject(Ymbraboard* board, const PString& id);
int32_t DashShowObject(Ymbraboard* board, const PString& id);
// Inverts the object's own visible flag (not its effective visibility).
int32_t DashToggleObjectVisibility(Ymbraboard* board, const PString& id);
// The result of the object's value setter (0 when it has no data value).
int32_t DashSetObjectValueName(Ymbraboard* board, const PString& id, const PString& name);
// A quoted text, a number, or '+', '-', '*', '/' followed by a number applied to the current value.
int32_t DashSetObjectValueFromText(Ymbraboard* board, const PString& id, const PString& text);
int32_t DashSetObjectUnitSystem(Ymbraboard* board, const PString& id, int32_t unitSystem);
int32_t DashSetObjectValueType(Ymbraboard* board, const PString& id, int32_t valueType);
// Sets the text of a text object; 0 also when the object is of another class.
int32_t DashSetTextObjectString(Ymbraboard* board, const PString& id, const PString& text);
// 1 when the object is a state tracker.
int32_t DashIsStateTracker(Ymbraboard* board, const PString& id);
// Makes the tracker's state current; 1 when one of its state items has it. 0 for anything else.
int32_t DashSetTrackerState(Ymbraboard* board, const PString& id, const PString& state);
// Advances the tracker to its next state, wrapping; 0 unless the object is a tracker with items.
int32_t DashCycleTrackerState(Ymbraboard* board, const PString& id);

// ---- Hit tests and sliders ----

// 1 when the view point falls on the object's outline: inside it, or on its stroke of the pen's width
// (2 units for an object with children). A transparent brush leaves only the stroke, a transparent pen
// only the inside; with both transparent the inside counts.
int32_t DashHitTestOne(Ymbraboard* board, int width, int height, int x, int y, YmbraObject* object);
// 1 when a visible later sibling of the object, or of one of its ancestors, is hit at the point
// (drawn on top of it).
int32_t DashIsPointCovered(Ymbraboard* board, int width, int height, int x, int y, YmbraObject* object);
// 1 when a shown object with the id is hit at the point and nothing drawn later covers it there.
int32_t DashHitTestObject(Ymbraboard* board, int width, int height, int x, int y, const PString& id);
// The value the first shown linear needle with the id gives for the point: the fraction of the
// point's foot along the needle's start-to-end line (clamped into 0..1 with clamp) mapped onto its
// range. 0 when there is no such object or the first needle is circular; the range start when the
// line has no length; never NaN or infinite (0 then).
double DashNeedleValueAtPoint(Ymbraboard* board, int width, int height, int x, int y, const PString& id,
                              bool clamp);

// ---- The layout editor ----

// Opens the layout editor: when its single frame exists it gets the keyboard focus, otherwise a new
// frame is made the single instance and shown. The editor is a window of the application, which
// installs the function that does this (DashSetShowEditorHandler); without one nothing happens.
void DashShowEditor();
// Installs the function behind DashShowEditor (null removes it). Returns the previous one.
typedef void (*DashShowEditorFn)();
DashShowEditorFn DashSetShowEditorHandler(DashShowEditorFn handler);
