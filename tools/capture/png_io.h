// Reading and writing 8-bit RGB PNG files of 32-bit X8R8G8B8 pixels, for the frame
// capture and the golden-frame tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels; // X8R8G8B8, row by row, alpha byte zero

    std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
    bool operator==(const Image&) const = default;
};

// Copies a block of X8R8G8B8 pixels (pitch in bytes) into an Image, dropping alpha.
Image image_from_pixels(const void* pixels, int width, int height, int pitch);

// Writes the image as an RGB PNG; false with `error` set on failure.
bool write_png(const std::string& path, const Image& image, std::string& error);

// Reads an 8-bit RGB or RGBA PNG; false with `error` set on failure.
bool read_png(const std::string& path, Image& image, std::string& error);
