#pragma once
// zlib-format compression helpers. Inflating takes a ceiling for its output so that a small corrupt
// or hostile block can never make us allocate without bound.

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Types.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class TStream;

class EZLibError : public Exception {
public:
    using Exception::Exception;
};
class EZCompressionError : public EZLibError {
public:
    using EZLibError::EZLibError;
};
class EZDecompressionError : public EZLibError {
public:
    using EZLibError::EZLibError;
};

constexpr int ZDefaultLevel = -1; // zlib's default (6)

// A complete zlib stream (header, deflate data, Adler-32). EZCompressionError on a bad level.
std::vector<uint8_t> ZCompress(const void* Data, size_t Size, int Level = ZDefaultLevel);
std::vector<uint8_t> ZCompress(const std::vector<uint8_t>& Data, int Level = ZDefaultLevel);
String ZCompressStr(const String& Data, int Level = ZDefaultLevel);

// Inflates one zlib stream. EZDecompressionError when the data is corrupt or ends before the
// stream does, or when the output would exceed MaxOut bytes. Bytes after the stream's end are not
// looked at.
std::vector<uint8_t> ZDecompress(const void* Data, size_t Size, size_t MaxOut);
std::vector<uint8_t> ZDecompress(const std::vector<uint8_t>& Data, size_t MaxOut);
String ZDecompressStr(const String& Data, size_t MaxOut);

// Stream forms: everything from Source's position to its end, into Dest at its position.
// ZDecompressStream reads only what the zlib stream needs and leaves Source just past its end.
void ZCompressStream(TStream* Source, TStream* Dest, int Level = ZDefaultLevel);
void ZDecompressStream(TStream* Source, TStream* Dest, size_t MaxOut);
