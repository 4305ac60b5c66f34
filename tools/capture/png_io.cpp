/*
 * Converts between raw 32-bit pixel blocks, the Image type and PNG files, using libpng's
 * simplified API. An Image is tightly packed with its top byte zero, whichever way it was filled,
 * so two images can be compared directly for equal colours. Failures are reported through the
 * return value and the error string.
 */
#include "capture/png_io.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

} // namespace

Image image_from_pixels(const void* pixels, int width, int height, int pitch)
{
    Image image;
    image.width = width;
    image.height = height;
    // Widening before the multiplication keeps the pixel count from overflowing int.
    image.pixels.resize(static_cast<std::size_t>(width) * height);
    const auto* bytes = static_cast<const unsigned char*>(pixels);
    for (int y = 0; y < height; ++y) {
        // Rows are stepped by pitch in bytes, which may exceed the visible width: at width 3 and
        // pitch 16, row 1 starts at byte 16 and the 4 bytes after the third pixel are skipped.
        const auto* row = reinterpret_cast<const std::uint32_t*>(bytes + std::ptrdiff_t{y} * pitch);
        for (int x = 0; x < width; ++x) {
            image.pixels[static_cast<std::size_t>(y) * width + x] = row[x] & 0x00FFFFFFu;
        }
    }
    return image;
}

bool write_png(const std::string& path, const Image& image, std::string& error)
{
    File file(std::fopen(path.c_str(), "wb"));
    if (!file) {
        error = "cannot open " + path + " for writing: " + std::strerror(errno);
        return false;
    }
    png_image png;
    // libpng needs the structure zeroed and its version set before the first call.
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(image.width);
    png.height = static_cast<png_uint_32>(image.height);
    // X8R8G8B8 holds blue in its lowest byte: write the three colour bytes as BGR.
    png.format = PNG_FORMAT_BGR;
    std::vector<unsigned char> bgr(image.pixels.size() * 3);
    for (std::size_t i = 0; i < image.pixels.size(); ++i) {
        const std::uint32_t pixel = image.pixels[i];
        // Pixel 0x00112233 becomes the bytes 33, 22, 11.
        bgr[3 * i + 0] = static_cast<unsigned char>(pixel & 0xFF);
        bgr[3 * i + 1] = static_cast<unsigned char>((pixel >> 8) & 0xFF);
        bgr[3 * i + 2] = static_cast<unsigned char>((pixel >> 16) & 0xFF);
    }
    // A row stride of 0 tells libpng that the rows are packed without padding, as bgr is.
    if (png_image_write_to_stdio(&png, file.get(), 0, bgr.data(), 0, nullptr) == 0) {
        error = "cannot write " + path + ": " + png.message;
        return false;
    }
    // FileCloser discards the result of fclose, so buffered data is flushed here, where a failure
    // such as a full disk can still be reported.
    if (std::fflush(file.get()) != 0) {
        error = "cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

bool read_png(const std::string& path, Image& image, std::string& error)
{
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&png, path.c_str()) == 0) {
        error = "cannot read " + path + ": " + png.message;
        return false;
    }
    // The output format is chosen between the two read calls. On a little-endian machine the bytes
    // B, G, R, A load as one X8R8G8B8 value with alpha on top, which the loop below clears.
    png.format = PNG_FORMAT_BGRA;
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(png.width) * png.height);
    if (png_image_finish_read(&png, nullptr, pixels.data(), 0, nullptr) == 0) {
        error = "cannot decode " + path + ": " + png.message;
        png_image_free(&png);
        return false;
    }
    for (auto& pixel : pixels) {
        pixel &= 0x00FFFFFFu;
    }
    // The caller's image is assigned only after decoding has succeeded, so a failed read leaves it
    // unchanged.
    image.width = static_cast<int>(png.width);
    image.height = static_cast<int>(png.height);
    image.pixels = std::move(pixels);
    return true;
}
