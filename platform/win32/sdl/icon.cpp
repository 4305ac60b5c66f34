// The icon of the program's windows, as the platform shows the .exe's own icon for a window
// whose class names none: the .ico the Windows .exe carries, built into the binary
// (program_icon.cpp, made by the build from packaging/wireletter.ico). SDL reads BMP files,
// and an icon's bitmap is a BMP without its file header: the largest one of at most 64
// pixels is given one and handed to SDL_SetWindowIcon.
#include "win32/sdl/layer.h"

#include <cstddef>
#include <vector>

extern const unsigned char program_icon[];
extern const std::size_t program_icon_size;

namespace {

constexpr int largest_icon = 64;

std::uint32_t le16(const unsigned char* p)
{
    return static_cast<std::uint32_t>(p[0] | p[1] << 8);
}

std::uint32_t le32(const unsigned char* p)
{
    return le16(p) | le16(p + 2) << 16;
}

void put32(unsigned char* p, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i) {
        p[i] = static_cast<unsigned char>(value >> (8 * i));
    }
}

struct Entry {
    const unsigned char* bitmap = nullptr;
    std::size_t bytes = 0;
    int size = 0;
};

// The largest bitmap entry of the icon directory of at most `largest_icon` pixels; the
// 256-pixel entry is a PNG, which SDL does not read.
Entry choose_entry(const unsigned char* ico, std::size_t size)
{
    Entry best;
    if (size < 6 || le16(ico + 2) != 1) {
        return best;
    }
    const std::size_t count = le16(ico + 4);
    for (std::size_t i = 0; i < count && 6 + 16 * (i + 1) <= size; ++i) {
        const unsigned char* entry = ico + 6 + 16 * i;
        const int width = entry[0] == 0 ? 256 : entry[0];
        const std::size_t bytes = le32(entry + 8);
        const std::size_t offset = le32(entry + 12);
        if (offset > size || bytes > size - offset || bytes < 40 || le32(ico + offset) != 40 ||
            width > largest_icon || width <= best.size) {
            continue;
        }
        best = {ico + offset, bytes, width};
    }
    return best;
}

// The entry as a BMP file: a file header before it, and the height its own (an icon's
// bitmap counts the rows of its transparency mask too, which follow the pixels).
SDL_Surface* load_entry(const Entry& entry)
{
    std::vector<unsigned char> bmp(14);
    bmp.insert(bmp.end(), entry.bitmap, entry.bitmap + entry.bytes);
    unsigned char* info = bmp.data() + 14;
    put32(info + 8, le32(info + 8) / 2);
    const std::uint32_t bits = le16(info + 14);
    std::uint32_t colours = le32(info + 32);
    if (colours == 0 && bits <= 8) {
        colours = 1u << bits;
    }
    bmp[0] = 'B';
    bmp[1] = 'M';
    put32(bmp.data() + 2, static_cast<std::uint32_t>(bmp.size()));
    put32(bmp.data() + 10, 14 + le32(info) + 4 * colours);
    return SDL_LoadBMP_RW(SDL_RWFromConstMem(bmp.data(), static_cast<int>(bmp.size())), 1);
}

} // namespace

namespace standin::win32::detail {

void set_program_icon(SDL_Window* window)
{
    const Entry entry = choose_entry(program_icon, program_icon_size);
    if (entry.bitmap == nullptr) {
        return;
    }
    if (SDL_Surface* icon = load_entry(entry)) {
        SDL_SetWindowIcon(window, icon);
        SDL_FreeSurface(icon);
    }
}

} // namespace standin::win32::detail
