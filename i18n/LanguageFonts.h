#pragma once
// Handing the window's language font on to its controls.

#include "platform/gfx/Graphics.h"

// Copies name, character set and size from Source to Dest; colour and style stay as designed.
void CopyFontFace(TFont& Dest, const TFont& Source);
