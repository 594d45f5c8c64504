#include "quorvi/ycurve.h"

// The property-grid entries come with the grid's property classes.
void YmbraCurve::AddProperties(wxPropertyGrid* /*grid*/) {}
void YmbraCurve::OnPropertiesChanged(wxPropertyGrid* /*grid*/) {}
