// The interface texts the input layer names its controls with.
#pragma once

// not yet built: interface texts (their own header declares this)
const char *uiText(int id);
