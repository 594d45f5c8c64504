#include "quorvi/yobdiivalue.h"

// The property-grid entries come with the grid's property classes.
void YmbraObdiiValue::AddProperties(wxPropertyGrid* grid) { AddProperties(grid, 0); }
void YmbraObdiiValue::OnPropertiesChanged(wxPropertyGrid* grid) { OnPropertiesChanged(grid, 0); }
void YmbraObdiiValue::AddProperties(wxPropertyGrid* /*grid*/, uint32_t /*index*/) {}
void YmbraObdiiValue::OnPropertiesChanged(wxPropertyGrid* /*grid*/, uint32_t /*index*/) {}
