// Writes the scene's colours and sizes (scene.h) for the tests' scripts: as shell
// variables (SCENE_*) and as a JavaScript module, so that no script writes them out.
//
//     scene_values SCENE.sh SCENE.mjs
#include "scene.h"

#include <cstdint>
#include <cstdio>

namespace {

// One exported constant under its two names, one for each output; `colour` picks hexadecimal or
// decimal.
struct Value {
    const char* shell;
    const char* script;
    std::uint32_t value;
    bool colour;
};

constexpr Value kValues[] = {
    {"SCENE_BACKGROUND", "background", scene::kBackground, true},
    {"SCENE_GRID", "grid", scene::kGrid, true},
    {"SCENE_BOX", "box", scene::kBox, true},
    {"SCENE_SPINNING_BOX", "spinningBox", scene::kSpinningBox, true},
    {"SCENE_WIDTH", "width", scene::kBackBufferWidth, false},
    {"SCENE_HEIGHT", "height", scene::kBackBufferHeight, false},
};

// Writes one of the two outputs, replacing what the path held; false if it cannot be opened or
// closed properly.
bool write(const char* path, bool shell)
{
    std::FILE* file = std::fopen(path, "w");
    if (file == nullptr) {
        std::perror(path);
        return false;
    }
    std::fprintf(file, shell ? "# Written by scene_values from tests/support/scene.h.\n"
                             : "// Written by scene_values from tests/support/scene.h.\n");
    for (const Value& v : kValues) {
        // Six digits are enough because scene.h masks the alpha off. The width comes out as
        // SCENE_WIDTH=800 or as export const width = 800;.
        const char* format = v.colour ? (shell ? "%s=0x%06X\n" : "export const %s = 0x%06X;\n")
                                      : (shell ? "%s=%u\n" : "export const %s = %u;\n");
        std::fprintf(file, format, shell ? v.shell : v.script, static_cast<unsigned>(v.value));
    }
    // Only the shell output gets the joined size, SCENE_BACK_BUFFER=800x600.
    if (shell) {
        std::fprintf(file, "SCENE_BACK_BUFFER=%dx%d\n", scene::kBackBufferWidth,
                     scene::kBackBufferHeight);
    }
    // Buffered text may reach the disk only now, so a failed close counts as a failed write.
    return std::fclose(file) == 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: scene_values SCENE.sh SCENE.mjs\n");
        return 2;
    }
    // If the shell file fails, the module is not attempted.
    return write(argv[1], true) && write(argv[2], false) ? 0 : 1;
}
