#include "quorvi/ybrush.h"

// The "Brush" category of the property grid comes with the grid's property classes.
void YmbraBrush::AddProperties(wxPropertyGrid* /*grid*/) {}
void YmbraBrush::OnPropertiesChanged(wxPropertyGrid* /*grid*/) {}
