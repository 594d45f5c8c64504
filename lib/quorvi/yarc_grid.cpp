#include "quorvi/yarc.h"

// The property-grid entries come with the grid's property classes.
void YmbraArc::AddProperties(wxPropertyGrid* /*grid*/) {}
void YmbraArc::OnPropertiesChanged(wxPropertyGrid* /*grid*/) {}
