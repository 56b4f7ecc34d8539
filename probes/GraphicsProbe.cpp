#include "common/PublicFuns.h"
#include "probes/Probes.h"
#include "probes/Rules.h"

#include <pugixml.hpp>

namespace {

void SetFallback(THardwareFacts& Facts) {
    Facts.FCardName = "Unknown";
    Facts.FDirectXVersion = "?";
    Facts.FDirectXWDDM = "?";
}

} // namespace

String GraphicsReportCommandLine(const String& ReportFile) {
    return Format("dxdiag /whql:off /x \"%s\"", {ReportFile});
}

bool ReadGraphicsReport(const String& ReportFile, THardwareFacts& Facts) {
    pugi::xml_document Doc;
    if (!Doc.load_file(ReportFile.c_str()))
        return false;
    pugi::xml_node Root = Doc.document_element();
    pugi::xml_node Devices = Root.child("DisplayDevices");
    if (!Devices)
        return false;
    // The first device that passes decides; otherwise the facts show the last device read, each
    // missing element keeping what the device before left.
    for (pugi::xml_node Device = Devices.first_child(); Device; Device = Device.next_sibling()) {
        if (pugi::xml_node N = Device.child("DDIVersion"))
            Facts.FDirectXVersion = N.text().get();
        if (pugi::xml_node N = Device.child("DriverModel"))
            Facts.FDirectXWDDM = RegExprMatch("(\\d+\\.+\\d)", N.text().get());
        if (pugi::xml_node N = Device.child("CardName"))
            Facts.FCardName = N.text().get();
        if (CheckGraphics(Facts) == rcCompatible)
            break;
    }
    return true;
}

void ProbeGraphics(THardwareFacts& Facts) { ProbeGraphics(Facts, GraphicsReportTimeLimitMs); }

void ProbeGraphics(THardwareFacts& Facts, DWORD TimeLimitMs) {
    const String ReportFile = GetTempDir() + "directx.tmp";
    // A tool that cannot be started still leaves the report of an earlier run to read, if any.
    if (RunProcessAndWait(GraphicsReportCommandLine(ReportFile), 0, TimeLimitMs) == WaitTimeoutResult) {
        SetFallback(Facts);
        return;
    }
    bool Read = false;
    try {
        Read = ReadGraphicsReport(ReportFile, Facts);
    } catch (const std::exception&) {
        Read = false;
    }
    if (!Read)
        SetFallback(Facts);
}
