// The program quorvi: the skin set editor.
#include "ymbraapp.h"

wxIMPLEMENT_APP(YmbraApp);
