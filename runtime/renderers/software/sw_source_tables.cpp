// sw_source_tables.cpp - tinted, blend-ready copies of textures, cached across frames.
//
// A stroke draws thousands of polygons a frame from one texture in one colour and blend; the
// table turns each texel into its final source value once, so the spans only fetch and blend.
#include "runtime/renderers/software/sw_raster.h"

namespace sw {

const std::uint32_t* SourceTables::get(const Texture& texture, std::uint32_t tint,
                                       const BlendOp& op) {
    ++clock_;
    Entry& recent = entries_[recent_];
    if (recent.textureId == texture.id && recent.tint == tint && recent.op.mode == op.mode &&
        recent.op.w8 == op.w8) {
        recent.lastUse = clock_;
        return recent.table.data();
    }
    Entry* victim = &entries_[0];
    for (Entry& e : entries_) {
        if (e.textureId == texture.id && e.tint == tint && e.op.mode == op.mode &&
            e.op.w8 == op.w8) {
            e.lastUse = clock_;
            recent_ = int(&e - entries_);
            return e.table.data();
        }
        if (e.lastUse < victim->lastUse) victim = &e;
    }
    // Least recently used entry: refill it (its storage is reused when large enough).
    victim->textureId = texture.id;
    victim->tint = tint;
    victim->op = op;
    victim->lastUse = clock_;
    recent_ = int(victim - entries_);
    // Column by column (texel (x, y) at x * height + y), so a column is one run in memory.
    victim->table.resize(texture.pixels.size());
    const std::size_t w = std::size_t(texture.width), h = std::size_t(texture.height);
    for (std::size_t y = 0; y < h; ++y) {
        for (std::size_t x = 0; x < w; ++x) {
            victim->table[x * h + y] =
                prepare_source(op, modulate(texture.pixels[y * w + x], tint));
        }
    }
    return victim->table.data();
}

}  // namespace sw
