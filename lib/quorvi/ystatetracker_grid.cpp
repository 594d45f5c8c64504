#include "quorvi/ystatetracker.h"

// The state tracker and state item entries come with the grid's property classes.
void YmbraStateTracker::AddProperties(wxPropertyGrid* grid) { YmbraObject::AddProperties(grid); }
void YmbraStateTracker::OnPropertiesChanged(wxPropertyGrid* grid) { YmbraObject::OnPropertiesChanged(grid); }
void YmbraStateItem::AddProperties(wxPropertyGrid* grid) { YmbraContainer::AddProperties(grid); }
void YmbraStateItem::OnPropertiesChanged(wxPropertyGrid* grid) { YmbraContainer::OnPropertiesChanged(grid); }
