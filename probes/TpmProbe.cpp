#include "common/WMI.h"
#include "probes/Probes.h"

void ProbeTpm(THardwareFacts& Facts) {
    // Only activation is reset; the other two keep what they held.
    Facts.FTPMActive = false;
    auto Enum = WmiQuery("Select * from Win32_TPM", "\\root\\cimv2\\Security\\MicrosoftTPM");
    if (!Enum)
        return;
    std::vector<TWmiItem> Items;
    Cardinal Fetched = 0;
    if (Enum->Next(1, Items, Fetched) < 0 || Fetched == 0)
        return;
    const TWmiItem& Tpm = Items[0];
    Facts.FTPMActive = Tpm.Get("IsActivated_InitialValue").AsBoolean();
    Facts.FTPMEnable = Tpm.Get("IsEnabled_InitialValue").AsBoolean();
    Facts.FTPMVersion = Tpm.Get("SpecVersion").AsString();
}
