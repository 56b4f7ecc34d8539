#include "platform/gfx/PngImage.h"

#include "platform/rtl/Exceptions.h"

#include <png.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

namespace {

void WriteFn(png_structp png, png_bytep data, png_size_t n) {
    auto* v = static_cast<std::vector<Byte>*>(png_get_io_ptr(png));
    v->insert(v->end(), data, data + n);
}

void FlushFn(png_structp) {}

// Deflate packs at most 1032 bytes into one, and every row holds its filter byte and at least one
// bit per pixel: a file too short for that is broken, and must not cost the picture's memory first.
bool CanHoldPixels(UInt64 Width, UInt64 Height, size_t Size) {
    const UInt64 leastRaw = Height * (1 + (Width + 7) / 8);
    return leastRaw <= UInt64(Size) * 1032 + 1032;
}

} // namespace

void LoadPngFromMemory(TBitmap32& Dst, const void* Data, size_t Size) {
    png_image img;
    std::memset(&img, 0, sizeof img);
    img.version = PNG_IMAGE_VERSION;
    if (!Data || Size < 8 || !png_image_begin_read_from_memory(&img, Data, Size))
        throw EInvalidGraphic("PNG image is not valid");
    // Straight (not premultiplied) alpha in the B G R A byte order of our pixels.
    img.format = PNG_FORMAT_BGRA;
    if (img.width == 0 || img.height == 0 || img.width > 65535 || img.height > 65535 ||
        UInt64(img.width) * img.height > (UInt64(1) << 28) || !CanHoldPixels(img.width, img.height, Size)) {
        png_image_free(&img);
        throw EInvalidGraphic("PNG image is not valid");
    }
    std::vector<TColor32> px(size_t(img.width) * img.height);
    if (!png_image_finish_read(&img, nullptr, px.data(), 0, nullptr)) {
        png_image_free(&img);
        throw EInvalidGraphic("PNG image is not valid");
    }
    Dst.SetSize(Integer(img.width), Integer(img.height));
    std::memcpy(Dst.Bits(), px.data(), px.size() * sizeof(TColor32));
    Dst.Changed();
}

void LoadPngFromFile(TBitmap32& Dst, const String& FileName) {
    std::ifstream f(FileName, std::ios::binary);
    if (!f) throw EFOpenError("Cannot open file \"" + FileName + "\"");
    std::vector<Byte> data((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    LoadPngFromMemory(Dst, data.data(), data.size());
}

std::vector<Byte> SavePngToMemory(const TBitmap32& Src) {
    std::vector<Byte> out;
    if (Src.Empty()) throw EInvalidGraphic("Cannot save an empty image");
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) {
        png_destroy_write_struct(&png, &info);
        throw EOutOfMemory("Out of memory");
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        throw EInvalidGraphic("PNG encoding failed");
    }
    png_set_write_fn(png, &out, WriteFn, FlushFn);
    png_set_IHDR(png, info, png_uint_32(Src.Width()), png_uint_32(Src.Height()), 8, PNG_COLOR_TYPE_RGB_ALPHA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_set_bgr(png);
    for (Integer y = 0; y < Src.Height(); ++y)
        png_write_row(png, reinterpret_cast<png_const_bytep>(Src.ScanLine(y)));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

void SavePngToFile(const TBitmap32& Src, const String& FileName) {
    const std::vector<Byte> data = SavePngToMemory(Src);
    std::ofstream f(FileName, std::ios::binary | std::ios::trunc);
    if (!f) throw EFCreateError("Cannot create file \"" + FileName + "\"");
    f.write(reinterpret_cast<const char*>(data.data()), std::streamsize(data.size()));
    if (!f) throw EWriteError("Stream write error");
}

void TPortableNetworkGraphic32::DrawToBitmap32(TBitmap32& Dst) const {
    Dst.SetSize(FBitmap.Width(), FBitmap.Height());
    if (!FBitmap.Empty())
        std::memcpy(Dst.Bits(), FBitmap.Bits(), size_t(FBitmap.Width()) * FBitmap.Height() * 4);
    Dst.Changed();
}
