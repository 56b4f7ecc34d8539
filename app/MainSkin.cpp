#include "app/MainSkin.h"

#include "platform/rtl/Classes.h"
#include "vynui/skin/VynSkinManager.h"
#include "vynui/skin/VynSvg.h"

#include <cstddef>

// The bytes the build made (app/skin).
extern const unsigned char MainSkinStreamData[];
extern const std::size_t MainSkinStreamSize;

namespace {

// The items' pictures are drawn while the stream loads, by the renderer the SVG control registers
// when it is linked. Naming the control here keeps it in every program that loads the skin, even
// one that shows no spinner.
void (TVynSVG::*volatile GKeepSvgControl)(TVynSkinItem*) = &TVynSVG::LoadFromSkinItem;

} // namespace

void LoadMainSkin(TVynSkinManager& Manager) {
    (void)GKeepSvgControl;
    TMemoryStream s;
    s.WriteBuffer(MainSkinStreamData, Int64(MainSkinStreamSize));
    s.SetPosition(0);
    Manager.LoadFromStream(&s, "");
}

TBytes MainSkinStream() {
    return TBytes(MainSkinStreamData, MainSkinStreamData + MainSkinStreamSize);
}
