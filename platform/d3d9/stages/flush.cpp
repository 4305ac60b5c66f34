#include "d3d9/stages/flush.h"

namespace standin::d3d9 {

Flush::Flush(const Scene& scene, int width, int height, bool depth)
    : tiles_(scene.bins().tiles().size()), has_depth_(depth), local_(1 << Bins::kShift, depth),
      damage_(width, height)
{
}

int Flush::tiles_drawn() const
{
    int drawn = 0;
    for (const TileState& tile : tiles_) {
        drawn += empty(tile.area) ? 0 : 1;
    }
    return drawn;
}

void Flush::keep_depth(Scene& scene, const Canvas& target)
{
    Bins& bins = scene.bins();
    bins.sort_last();
    const Recorder& recorder = scene.recorder();
    for (std::size_t i = 0; i < tiles_.size(); ++i) {
        if (!tiles_[i].depth_stored) {
            const PixelBox& box = bins.tiles()[i].box;
            const Canvas drawn = local_.draw(target, box, recorder.last_start(), recorder,
                                             bins.commands_of(static_cast<int>(i)));
            TileBuffers::store_depth(drawn, target, box);
            tiles_[i].depth_stored = true;
        }
    }
}

// A tile is drawn again only where it can change (the scene's marks) when it starts from the
// same whole Clears as when it was last drawn and nothing wrote into it from outside;
// without a whole Clear, only where this scene's commands draw; else whole. A tile drawn
// from anything but whole Clears of every buffer depends on what it held before, so it is
// drawn whole the next time.
void Flush::plan_tiles(const Scene& scene, const PixelBox& written)
{
    const Start& start = scene.start();
    const bool comparing = scene.comparing();
    const bool from_clears = start.colour && (start.depth || !has_depth_);
    const std::vector<Tile>& bins = scene.bins().tiles();
    for (std::size_t i = 0; i < tiles_.size(); ++i) {
        TileState& tile = tiles_[i];
        const bool touched = !empty(intersect(written, bins[i].box));
        const bool known = comparing && tile.current && !touched;
        tile.area = start.any() && !known ? bins[i].box : bins[i].changed;
        tile.current = from_clears && !touched;
    }
}

// The back buffer's pixels of each tile are asked for while the tile before is drawn: they
// are compared with what the tile comes out as, and would otherwise be waited for.
void Flush::draw_tiles(Scene& scene, const Canvas& target)
{
    scene.bins().sort_drawn([this](std::size_t tile) { return !empty(tiles_[tile].area); });
    const int count = static_cast<int>(tiles_.size());
    const auto following = [&](int from) {
        while (from < count && empty(tiles_[static_cast<std::size_t>(from)].area)) {
            ++from;
        }
        return from;
    };
    for (int next = following(0); next < count;) {
        const int tile = next;
        next = following(tile + 1);
        if (next < count) {
            prefetch_box(target, tiles_[static_cast<std::size_t>(next)].area);
        }
        draw_tile(scene, target, tile);
    }
}

// A tile drawn from a whole depth Clear keeps its depth only in the tile buffer; any other
// writes it back, and so does every tile when the flush keeps no memory of the last scene.
void Flush::draw_tile(const Scene& scene, const Canvas& target, int index)
{
    TileState& tile = tiles_[static_cast<std::size_t>(index)];
    const Start& start = scene.start();
    const Canvas drawn =
        local_.draw(target, tile.area, start, scene.recorder(), scene.bins().commands_of(index));
    damage_.add(TileBuffers::store_colour(drawn, target, tile.area));
    if (drawn.depth != nullptr) {
        const bool kept = start.depth && remember_;
        if (!kept) {
            TileBuffers::store_depth(drawn, target, tile.area);
        }
        tile.depth_stored = !kept;
    }
}

// With nothing recorded, nothing is drawn, and the next flush still compares with the last
// scene.
void Flush::run(Scene& scene, const Canvas& target, const PixelBox& written)
{
    damage_.add(written);
    if (scene.nothing_recorded()) {
        const std::vector<Tile>& bins = scene.bins().tiles();
        for (std::size_t i = 0; i < tiles_.size(); ++i) {
            tiles_[i].current = tiles_[i].current && empty(intersect(written, bins[i].box));
        }
        return;
    }
    scene.mark_gone();
    plan_tiles(scene, written);
    draw_tiles(scene, target);
    scene.next();
}

} // namespace standin::d3d9
