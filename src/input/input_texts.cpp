// not yet built: interface texts. Until the text tables land every id reads
// as the empty text; the real tables replace this weak definition.
#include "input/input_texts.h"

__attribute__((weak)) const char *uiText(int) { return ""; }
