#pragma once
// The probes: each fills its part of the facts from this machine and returns nothing. A probe that
// gets nothing leaves its facts neutral; the rule then decides on them. Errors it does not expect
// (a Null where a value belongs, a capture file that is not there) propagate to the worker.

#include "platform/rtl/Types.h"
#include "probes/HardwareFacts.h"

// Processor, memory and the system drive's size.
void ProbeProcessor(THardwareFacts& Facts);
void ProbeMemory(THardwareFacts& Facts);
void ProbeDisk(THardwareFacts& Facts);

// Asked of PowerShell: partition style of the system disk, firmware type, Secure Boot state.
void ProbePartitionStyle(THardwareFacts& Facts);
void ProbeFirmwareType(THardwareFacts& Facts);
void ProbeSecureBoot(THardwareFacts& Facts);

// The TPM's state and the TPM standard versions it supports.
void ProbeTpm(THardwareFacts& Facts);

// How long the graphics probe lets the DirectX diagnostic tool run.
constexpr DWORD GraphicsReportTimeLimitMs = 120000;

// DirectX and WDDM levels of the display adapter, from the DirectX diagnostic tool's report.
void ProbeGraphics(THardwareFacts& Facts);
// The same with another time limit, so a test need not wait two minutes for a tool that hangs.
void ProbeGraphics(THardwareFacts& Facts, DWORD TimeLimitMs);
// Reads the display devices of a report already written to ReportFile; false when the report
// cannot be used (the caller then sets the fallback values).
bool ReadGraphicsReport(const String& ReportFile, THardwareFacts& Facts);

// The command lines the probes hand to the tools.
String PartitionStyleCommand(const String& DriveLetter);
String GraphicsReportCommandLine(const String& ReportFile);
// The system drive ("C:" on Windows, "/" here) and what the partition probe passes as its letter.
String SystemDrive();
String SystemDriveLetter();
