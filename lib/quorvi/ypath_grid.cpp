#include "quorvi/ypath.h"

// The property-grid entries come with the grid's property classes.
void YmbraPath::AddProperties(wxPropertyGrid* /*grid*/) {}
void YmbraPath::OnPropertiesChanged(wxPropertyGrid* /*grid*/) {}
