// fuzz-link: tolvix_vynui
// The older skin form is a text file written by hand or by old tools: any text must import or raise
// a conversion or read error without a crash, a hang or a runaway allocation, and leave the manager
// as it was when it fails.

#include "platform/gfx/GR32.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/SysUtils.h"
#include "vynui/skin/VynSkinManager.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

// One scratch folder per fuzzing process holding the text and a fixed 16 x 8 bitmap, removed at
// exit.
struct TScratch {
    String Dir;
    TScratch() {
        Dir = access("/dev/shm", W_OK) == 0 ? "/dev/shm/tolvix-fuzz-oldskin-XXXXXX"
                                            : "/tmp/tolvix-fuzz-oldskin-XXXXXX";
        if (!mkdtemp(Dir.data())) abort();
        TBitmap32 sheet(16, 8);
        for (Integer y = 0; y < 8; ++y)
            for (Integer x = 0; x < 16; ++x)
                sheet.SetPixel(x, y, Color32(Byte(x * 16), Byte(y * 32), 0x80));
        sheet.SaveToFile(Dir + "/skin.bmp");
    }
    ~TScratch() {
        std::error_code ec;
        std::filesystem::remove_all(Dir, ec);
    }
};

const String& ScratchDir() {
    static TScratch scratch;
    return scratch.Dir;
}

void Check(bool ok) {
    if (!ok) abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    if (Size > (1 << 16)) return 0;
    const String text = ScratchDir() + "/skin.txt";
    {
        std::ofstream f(text, std::ios::binary | std::ios::trunc);
        f.write(reinterpret_cast<const char*>(Data), std::streamsize(Size));
    }
    TVynSkinManager m(nullptr);
    m.AddSkinItem()->SetName("before");
    try {
        m.LoadOldSkinFile(text);
    } catch (const EConvertError&) {
        Check(m.Skins()->Count() == 1 && m.Skins()->Items(0)->Name() == "before");
        return 0;
    } catch (const EReadError&) {
        Check(m.Skins()->Count() == 1 && m.Skins()->Items(0)->Name() == "before");
        return 0;
    }
    for (Integer i = 0; i < m.Skins()->Count(); ++i) {
        TVynSkinItem* item = m.Skins()->Items(i);
        TBitmap32 copy;
        copy.Assign(*item->GetBmp());
        item->DeleteBmp();
        TBitmap32* again = item->GetBmp();
        Check(again->Width() == copy.Width() && again->Height() == copy.Height());
        item->GetCountDPIRect(1);
    }
    TMemoryStream out;
    m.SaveToStream(&out, "");
    return 0;
}
