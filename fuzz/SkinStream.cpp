// fuzz-link: tolvix_vynui
// Skin streams come from files anyone can hand us: any byte sequence must either load or raise the
// stream's read error, never crash, hang or allocate without bound; what loads must draw and save,
// and the saved skin must load again to the same bytes.

#include "platform/rtl/Classes.h"
#include "vynui/skin/VynSkinManager.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

void Check(bool ok) {
    if (!ok) abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    if (Size > (1 << 20)) return 0;
    TMemoryStream in;
    if (Size) in.WriteBuffer(Data, Int64(Size));
    in.SetPosition(0);

    TVynSkinManager m(nullptr);
    // A protected skin gets one fixed guess instead of an input box.
    m.OnSkinPassCode = [](TObject*, String& P) { P = "fuzz"; };
    m.OnSkinPassError = [](TObject*) {};
    m.AddSkinItem()->SetName("before");
    try {
        m.LoadFromStream(&in, "");
    } catch (const EReadError&) {
        // The manager must be as it was.
        Check(m.Skins()->Count() == 1 && m.Skins()->Items(0)->Name() == "before");
        return 0;
    }

    for (double f : {1.0, 1.5, 2.0}) {
        m.SetDfactor(f);
        for (Integer i = 0; i < m.Skins()->Count(); ++i) {
            TVynSkinItem* item = m.Skins()->Items(i);
            item->GetBmp();
            item->GetDPIRect();
            item->GetCountDPIRect(0);
            item->DPISplit();
            item->DPIWidth();
        }
    }
    TMemoryStream out;
    m.SaveToStream(&out, "");
    TVynSkinManager again(nullptr);
    again.OnSkinPassCode = m.OnSkinPassCode;
    again.OnSkinPassError = m.OnSkinPassError;
    again.LoadFromStream(&out, "");
    Check(again.Skins()->Count() == m.Skins()->Count());
    TMemoryStream out2;
    again.SaveToStream(&out2, "");
    Check(out2.Size() == out.Size() && std::memcmp(out.Memory(), out2.Memory(), size_t(out.Size())) == 0);
    return 0;
}
