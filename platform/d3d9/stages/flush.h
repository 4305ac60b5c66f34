// Inside the device stand-in: the flush, which takes the scene (scene.h), plans its tiles
// against the last scene, draws each tile that may have changed (rasterize.h) and notes the
// pixels that did change in the damage (damage.h), which Present reads.
//
// A flush draws as little as it can. A tile drawn from the same whole Clears as last time
// can differ from what it holds only inside the boxes the scene marked: every other pixel is
// drawn by the same commands in the same order. Only that part is drawn again, and a tile
// without one is not drawn at all. A depth that a whole Clear started is never written out:
// before a scene that does not clear the depth records anything, it is drawn again from the
// last scene's commands (keep_depth).
#pragma once

#include "d3d9/stages/damage.h"
#include "d3d9/stages/rasterize.h"
#include "d3d9/stages/scene.h"

#include <vector>

namespace standin::d3d9 {

class Flush {
public:
    // For the scene's render target of width x height pixels, with a depth buffer or none.
    // Allocates all it will need; throws std::bad_alloc when memory runs out.
    Flush(const Scene& scene, int width, int height, bool depth);

    // Draws the scene into the target and hands it back for the next; `written` is what was
    // written into the target from outside since the last flush (LockRect): shown again, and
    // drawn whole.
    void run(Scene& scene, const Canvas& target, const PixelBox& written);
    // Before the scene records anything that does not start from a depth Clear: the depth
    // left only in the tile buffers is written out while the last scene is still in place.
    void keep_depth(Scene& scene, const Canvas& target);
    // Without its memory of the last scene, every tile is drawn whole and every depth
    // written out (for a device that draws every frame from nothing).
    void set_remembering(bool on) { remember_ = on; }

    // What changed since the last picture went out; the picture went out.
    const Damage& damage() const { return damage_; }
    void picture_sent() { damage_.clear(); }
    // The tiles of the last flush, and how many it drew.
    int tiles() const { return static_cast<int>(tiles_.size()); }
    int tiles_drawn() const;

private:
    // A tile as the flush sees it.
    struct TileState {
        PixelBox area{0, 0, 0, 0}; // what this flush draws of it
        // Its pixels are what the last scene's whole Clears and commands draw.
        bool current = false;
        // The depth buffer holds its depth; else only the last scene's whole Clears and
        // commands do, and the tile buffer while it is drawn.
        bool depth_stored = true;
    };
    void plan_tiles(const Scene& scene, const PixelBox& written);
    void draw_tiles(Scene& scene, const Canvas& target);
    void draw_tile(const Scene& scene, const Canvas& target, int tile);

    std::vector<TileState> tiles_; // as the scene's bins, row-major
    bool has_depth_;
    TileBuffers local_;
    Damage damage_;
    bool remember_ = true;
};

} // namespace standin::d3d9
