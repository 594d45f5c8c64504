#include "quorvi/ypen.h"

// The "Pen" category of the property grid comes with the grid's property classes.
void YmbraPen::AddProperties(wxPropertyGrid* /*grid*/) {}
void YmbraPen::OnPropertiesChanged(wxPropertyGrid* /*grid*/) {}
