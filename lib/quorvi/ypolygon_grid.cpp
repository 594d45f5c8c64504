#include "quorvi/ypolygon.h"

// The property-grid entries come with the grid's property classes.
void YmbraPolygon::AddProperties(wxPropertyGrid* /*grid*/) {}
void YmbraPolygon::OnPropertiesChanged(wxPropertyGrid* /*grid*/) {}
