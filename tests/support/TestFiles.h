#pragma once
// Files a test writes and reads back, and where the shared fixtures lie.

#include <string>

// Writes Bytes as they are, creating the folders on the way; throws when the file cannot be written.
void WriteTestFile(const std::string& Path, const std::string& Bytes);
// The file's bytes; empty when it is missing or unreadable.
std::string ReadTestFile(const std::string& Path);

// Writes Contents as an executable file (mode 0755).
void WriteExecutable(const std::string& Path, const std::string& Contents);
// An executable /bin/sh script named Name in Dir, running Body; answers its path.
std::string WriteScript(const std::string& Dir, const std::string& Name, const std::string& Body);

// The bytes of a UTF-16 LE file with its byte-order mark, as PowerShell's Out-File and our language
// files store text; encoded here, not by the code under test.
std::string Utf16LEFileBytes(const std::u16string& Text);

// A machine of the shared fixture set: tests/fixtures/machines/<Name>.
std::string MachineFixture(const std::string& Name);
