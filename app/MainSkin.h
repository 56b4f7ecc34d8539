#pragma once
// The main window's skin: five SVG pictures built into the program from assets/svg/skin, in the
// order the window addresses them:
//   0 "Ani"          the busy spinner, 30 x 30
//   1 "support"      Compatible, 24 x 24
//   2 "nosupport"    Not Compatible, 24 x 24
//   3 "haveproblem"  Unknow, 24 x 24
//   4 "logo"         140 x 30

#include "platform/rtl/Classes.h"

class TVynSkinManager;

// Loads the built-in skin into Manager as a designed form loads its own: the items replace those
// it held and each comes with its SVG text and the picture drawn from it.
void LoadMainSkin(TVynSkinManager& Manager);

// The skin stream as the build saved it.
TBytes MainSkinStream();
