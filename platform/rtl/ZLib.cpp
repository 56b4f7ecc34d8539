#include "platform/rtl/ZLib.h"

#include "platform/rtl/Classes.h"

#include <zlib.h>

#include <cstring>

namespace {

constexpr size_t kChunk = 1 << 16;

String ZMessage(const char* what, int code, const z_stream& zs) {
    String m = what;
    m += zs.msg ? String(": ") + zs.msg : String(" (") + std::to_string(code) + ")";
    return m;
}

// Inflates from a pull source into a push sink; stops at the stream's end. `refill` fills the input
// and returns false at the end of the data.
template <class Refill, class Sink>
void Inflate(Refill refill, Sink sink, size_t maxOut, z_stream& zs, size_t* leftover) {
    if (inflateInit(&zs) != Z_OK) throw EZDecompressionError("Decompression error: cannot initialise");
    std::vector<uint8_t> out(kChunk);
    size_t total = 0;
    int ret = Z_OK;
    try {
        while (ret != Z_STREAM_END) {
            if (zs.avail_in == 0 && !refill())
                throw EZDecompressionError("Decompression error: data ends before the stream does");
            zs.next_out = out.data();
            zs.avail_out = static_cast<uInt>(out.size());
            ret = inflate(&zs, Z_NO_FLUSH);
            if (ret == Z_NEED_DICT || ret == Z_DATA_ERROR || ret == Z_MEM_ERROR || ret == Z_STREAM_ERROR)
                throw EZDecompressionError(ZMessage("Decompression error", ret, zs));
            size_t produced = out.size() - zs.avail_out;
            if (produced > maxOut - total)
                throw EZDecompressionError("Decompression error: output exceeds " + std::to_string(maxOut) +
                                           " bytes");
            total += produced;
            if (produced) sink(out.data(), produced);
            if (ret == Z_BUF_ERROR && zs.avail_in != 0 && produced == 0)
                throw EZDecompressionError(ZMessage("Decompression error", ret, zs));
        }
    } catch (...) {
        inflateEnd(&zs);
        throw;
    }
    if (leftover) *leftover = zs.avail_in;
    inflateEnd(&zs);
}

template <class Refill, class Sink> void Deflate(Refill refill, Sink sink, int level, z_stream& zs) {
    if (deflateInit(&zs, level) != Z_OK)
        throw EZCompressionError("Compression error: invalid level " + std::to_string(level));
    std::vector<uint8_t> out(kChunk);
    bool more = true;
    int ret = Z_OK;
    while (ret != Z_STREAM_END) {
        if (zs.avail_in == 0 && more) more = refill();
        zs.next_out = out.data();
        zs.avail_out = static_cast<uInt>(out.size());
        ret = deflate(&zs, more ? Z_NO_FLUSH : Z_FINISH);
        if (ret == Z_STREAM_ERROR) {
            deflateEnd(&zs);
            throw EZCompressionError("Compression error");
        }
        sink(out.data(), out.size() - zs.avail_out);
    }
    deflateEnd(&zs);
}

// Feeds a memory buffer to zlib in pieces its 32-bit counters can hold; false once all is offered.
auto BufferFeeder(z_stream& zs, const void* Data, size_t Size) {
    return [&zs, p = static_cast<const uint8_t*>(Data), Size, offered = size_t(0)]() mutable {
        if (offered >= Size) return false;
        size_t n = std::min<size_t>(Size - offered, 1u << 30);
        zs.next_in = const_cast<Bytef*>(p + offered);
        zs.avail_in = static_cast<uInt>(n);
        offered += n;
        return true;
    };
}

} // namespace

std::vector<uint8_t> ZCompress(const void* Data, size_t Size, int Level) {
    std::vector<uint8_t> result;
    z_stream zs{};
    auto refill = BufferFeeder(zs, Data, Size);
    Deflate(
        refill, [&](const uint8_t* b, size_t n) { result.insert(result.end(), b, b + n); }, Level, zs);
    return result;
}

std::vector<uint8_t> ZCompress(const std::vector<uint8_t>& Data, int Level) {
    return ZCompress(Data.data(), Data.size(), Level);
}

String ZCompressStr(const String& Data, int Level) {
    std::vector<uint8_t> v = ZCompress(Data.data(), Data.size(), Level);
    return String(v.begin(), v.end());
}

std::vector<uint8_t> ZDecompress(const void* Data, size_t Size, size_t MaxOut) {
    std::vector<uint8_t> result;
    z_stream zs{};
    auto refill = BufferFeeder(zs, Data, Size);
    Inflate(
        refill, [&](const uint8_t* b, size_t n) { result.insert(result.end(), b, b + n); }, MaxOut, zs,
        nullptr);
    return result;
}

std::vector<uint8_t> ZDecompress(const std::vector<uint8_t>& Data, size_t MaxOut) {
    return ZDecompress(Data.data(), Data.size(), MaxOut);
}

String ZDecompressStr(const String& Data, size_t MaxOut) {
    std::vector<uint8_t> v = ZDecompress(Data.data(), Data.size(), MaxOut);
    return String(v.begin(), v.end());
}

void ZCompressStream(TStream* Source, TStream* Dest, int Level) {
    z_stream zs{};
    std::vector<uint8_t> in(kChunk);
    auto refill = [&]() {
        Int64 n = Source->Read(in.data(), static_cast<Int64>(in.size()));
        if (n <= 0) return false;
        zs.next_in = in.data();
        zs.avail_in = static_cast<uInt>(n);
        return true;
    };
    Deflate(
        refill, [&](const uint8_t* b, size_t n) { Dest->WriteBuffer(b, static_cast<Int64>(n)); }, Level, zs);
}

void ZDecompressStream(TStream* Source, TStream* Dest, size_t MaxOut) {
    z_stream zs{};
    std::vector<uint8_t> in(kChunk);
    auto refill = [&]() {
        Int64 n = Source->Read(in.data(), static_cast<Int64>(in.size()));
        if (n <= 0) return false;
        zs.next_in = in.data();
        zs.avail_in = static_cast<uInt>(n);
        return true;
    };
    size_t leftover = 0;
    Inflate(
        refill, [&](const uint8_t* b, size_t n) { Dest->WriteBuffer(b, static_cast<Int64>(n)); }, MaxOut, zs,
        &leftover);
    // Give back what was read past the end of the zlib stream.
    if (leftover) Source->Seek(-static_cast<Int64>(leftover), soCurrent);
}
