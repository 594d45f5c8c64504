#include "quorvi/ywedge.h"

// The property-grid entries come with the grid's property classes.
void YmbraWedge::AddProperties(wxPropertyGrid* /*grid*/) {}
void YmbraWedge::OnPropertiesChanged(wxPropertyGrid* /*grid*/) {}
