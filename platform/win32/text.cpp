// Wide strings to UTF-8 for the backend: wchar_t holds UTF-32 here (UTF-16 on the platform
// itself, so surrogate pairs are joined too); anything ill-formed becomes U+FFFD.
#include "win32/layer.h"

namespace {

constexpr char32_t replacement = 0xFFFD;

bool is_high_surrogate(char32_t c)
{
    return c >= 0xD800 && c <= 0xDBFF;
}
bool is_low_surrogate(char32_t c)
{
    return c >= 0xDC00 && c <= 0xDFFF;
}

// Relies on to_utf8 to pass no surrogate and nothing above 0x10FFFF, since no range is checked
// here.
void append_utf8(std::string& out, char32_t c)
{
    const auto byte = [&out](char32_t bits) { out.push_back(static_cast<char>(bits)); };
    if (c < 0x80) {
        byte(c);
    } else if (c < 0x800) {
        byte(0xC0 | (c >> 6));
        byte(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        // U+20AC, for example, becomes E2 82 AC.
        byte(0xE0 | (c >> 12));
        byte(0x80 | ((c >> 6) & 0x3F));
        byte(0x80 | (c & 0x3F));
    } else {
        byte(0xF0 | (c >> 18));
        byte(0x80 | ((c >> 12) & 0x3F));
        byte(0x80 | ((c >> 6) & 0x3F));
        byte(0x80 | (c & 0x3F));
    }
}

} // namespace

namespace standin::win32::detail {

std::string to_utf8(LPCWSTR text)
{
    std::string out;
    // A null pointer gives an empty string, just as an empty text does.
    for (std::size_t i = 0; text != nullptr && text[i] != L'\0'; ++i) {
        char32_t c = static_cast<char32_t>(text[i]);
        // Reading one unit ahead stays in bounds: at worst it is the terminator, which is no low
        // surrogate.
        if (is_high_surrogate(c) && is_low_surrogate(static_cast<char32_t>(text[i + 1]))) {
            const char32_t low = static_cast<char32_t>(text[++i]);
            // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600; the ++i above keeps the low half
            // from being read again.
            c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
        } else if (is_high_surrogate(c) || is_low_surrogate(c) || c > 0x10FFFF) {
            // Replaces just this unit; the next is still decoded by itself.
            c = replacement;
        }
        append_utf8(out, c);
    }
    return out;
}

} // namespace standin::win32::detail
