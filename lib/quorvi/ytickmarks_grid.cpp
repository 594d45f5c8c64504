#include "quorvi/ytickmarks.h"

// The tick mark entries come with the grid's property classes.
void YmbraTickMarks::AddProperties(wxPropertyGrid* grid) { YmbraObject::AddProperties(grid); }
void YmbraTickMarks::OnPropertiesChanged(wxPropertyGrid* grid) { YmbraObject::OnPropertiesChanged(grid); }
