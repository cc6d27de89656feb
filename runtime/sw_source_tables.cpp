// sw_source_tables.cpp - tinted, blend-ready copies of textures, cached across frames.
//
// A stroke draws thousands of polygons a frame from one texture in one colour and blend; the
// table turns each texel into its final source value once, so the spans only fetch and blend.
#include "runtime/sw_raster.h"

namespace sw {

const std::uint32_t* SourceTables::get(const Texture& texture, std::uint32_t tint,
                                       const BlendOp& op) {
    ++clock_;
    Entry* victim = &entries_[0];
    for (Entry& e : entries_) {
        if (e.textureId == texture.id && e.tint == tint && e.op.mode == op.mode &&
            e.op.w8 == op.w8) {
            e.lastUse = clock_;
            return e.table.data();
        }
        if (e.lastUse < victim->lastUse) victim = &e;
    }
    // Least recently used entry: refill it (its storage is reused when large enough).
    victim->textureId = texture.id;
    victim->tint = tint;
    victim->op = op;
    victim->lastUse = clock_;
    victim->table.resize(texture.pixels.size());
    for (std::size_t k = 0; k < texture.pixels.size(); ++k) {
        victim->table[k] = prepare_source(op, modulate(texture.pixels[k], tint));
    }
    return victim->table.data();
}

}  // namespace sw
