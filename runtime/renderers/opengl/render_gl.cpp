// render_gl.cpp - the OpenGL renderer: the contract's picture through fixed-function OpenGL.
//
// Implemented features:
//   [x] 2D orthographic projection on the pixel grid (pixel centres at k + 0.5, y down)
//   [x] sprite textures as RGBA8, nearest texel, clamped to the edge, texel x vertex colour
//   [x] opaque, additive and mixed blending, the weight carried in the vertex alpha
//   [x] triangle fans of either winding, batched per state and drawn in order at flush()
//   [x] triangles reaching beyond the clipping square cut to it exactly first (polygon_clip.h),
//       so that no vertex OpenGL sees lies beyond what floats hold to 1/256 pixel
//   [x] one-pixel lines as the exact pixels of the software rule, drawn as GL_POINTS
//   [x] read-back of the back buffer, top-down
// Relies on: an OpenGL context made current by the platform (Platform::gl_proc loads the
// functions, gl_functions.h), OpenGL 1.3 fixed function or a compatibility profile.
#include <cmath>
#include <cstdio>
#include <unordered_map>

#include "runtime/core/report.h"
#include "runtime/platforms/platform.h"
#include "runtime/renderers/line_pixels.h"
#include "runtime/renderers/opengl/gl_functions.h"
#include "runtime/renderers/polygon_clip.h"
#include "runtime/renderers/renderer.h"

namespace {

// One queued vertex: window position, normalised texture position, colour with the blend
// weight as alpha.
struct GlVertex {
    float x, y;
    float s, t;
    std::uint8_t rgba[4];
};

struct SlotTexture {
    GLuint id = 0;
    int width = 0;
    int height = 0;
};

// A run of queued vertices drawn with one state: GL_TRIANGLES or GL_POINTS.
struct Batch {
    GLenum primitive = GL_TRIANGLES;
    GLuint texture = 0;  // 0: untextured
    Blend blend;         // the mode counts; each vertex carries its own weight
    int first = 0;
    int count = 0;
};

// Past this many queued vertices the queue is drawn at once, so memory stays bounded.
constexpr std::size_t kMaxQueuedVertices = 1u << 16;

class GlRenderer final : public Renderer {
  public:
    bool wants_gl() const override { return true; }
    bool init(Platform& platform, int width, int height, std::string& error) override;
    void shutdown() override;
    void set_texture(int slot, const Image* image) override;
    void set_blend(Blend blend) override { blend_ = blend; }
    void draw_fan(const PolyVertex* vertices, int count, int slot) override;
    void draw_line(int x1, int y1, int x2, int y2, std::uint32_t colour) override;
    void flush() override;
    void present(Platform& platform) override;
    void clear() override;
    void read_pixels(std::vector<std::uint32_t>& out) override;

  private:
    void vertex_colour(std::uint32_t colour, std::uint8_t rgba[4]) const;
    Batch& batch_for(GLenum primitive, GLuint texture);
    void add_triangle(const GlVertex& a, const GlVertex& b, const GlVertex& c, GLuint texture);
    void add_clipped_triangle(const PolyVertex& a, const PolyVertex& b, const PolyVertex& c,
                              double sScale, double tScale, GLuint texture);
    void apply_blend(const Blend& blend);
    void release_textures();

    GlFunctions gl_;
    bool ready_ = false;
    int width_ = 0;
    int height_ = 0;
    GLint maxTextureSize_ = 0;
    Blend blend_;
    std::unordered_map<int, SlotTexture> textures_;
    std::vector<GlVertex> vertices_;  // kept allocated from frame to frame
    std::vector<Batch> batches_;
    std::vector<std::uint8_t> readBuffer_;
};

bool GlRenderer::init(Platform& platform, int width, int height, std::string& error) {
    shutdown();
    if (width <= 0 || height <= 0) {
        error = "the OpenGL renderer needs a screen of at least one pixel";
        return false;
    }
    if (!platform.gl_proc("glGetString")) {
        error = "no OpenGL context: the screen was opened without one";
        return false;
    }
    if (!gl_.load(platform, error)) return false;
    if (!gl_.GetString(GL_VERSION)) {
        error = "the OpenGL context is not current";
        return false;
    }
    width_ = width;
    height_ = height;

    gl_.Viewport(0, 0, width, height);
    // Window coordinates in pixels, y growing downwards: pixel (i, j) spans [i, i+1) x [j, j+1)
    // and its centre, where coverage and attributes are taken, lies at (i + 0.5, j + 0.5).
    // OpenGL's fill rule is top-left with y growing upwards, which on the screen leaves out
    // the top edges and takes the bottom ones. With the upper-left clip origin the rule turns
    // over with the window's y, giving the top-left rule on screen, and the projection gives
    // y = 0 at the top. Without glClipControl the picture differs only in centres lying exactly
    // on a horizontal edge.
    gl_.MatrixMode(GL_PROJECTION);
    gl_.LoadIdentity();
    if (gl_.ClipControl) {
        gl_.ClipControl(GL_UPPER_LEFT, GL_NEGATIVE_ONE_TO_ONE);
        gl_.Ortho(0.0, width, 0.0, height, -1.0, 1.0);
    } else {
        gl_.Ortho(0.0, width, height, 0.0, -1.0, 1.0);
    }
    gl_.MatrixMode(GL_MODELVIEW);
    gl_.LoadIdentity();
    gl_.MatrixMode(GL_TEXTURE);
    gl_.LoadIdentity();

    // Nothing may drop or alter fragments beyond the contract: no culling (both windings are
    // drawn), no depth, no dithering.
    gl_.Disable(GL_CULL_FACE);
    gl_.Disable(GL_DEPTH_TEST);
    gl_.Disable(GL_DITHER);
    gl_.Disable(GL_LIGHTING);
    gl_.Disable(GL_ALPHA_TEST);
    gl_.Disable(GL_TEXTURE_2D);
    gl_.Disable(GL_BLEND);
    gl_.TexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    gl_.PointSize(1.0f);
    gl_.PixelStorei(GL_UNPACK_ALIGNMENT, 4);
    gl_.PixelStorei(GL_PACK_ALIGNMENT, 4);
    gl_.GetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTextureSize_);

    gl_.EnableClientState(GL_VERTEX_ARRAY);
    gl_.EnableClientState(GL_TEXTURE_COORD_ARRAY);
    gl_.EnableClientState(GL_COLOR_ARRAY);

    blend_ = Blend();
    ready_ = true;
    if (GLenum e = gl_.GetError(); e != GL_NO_ERROR) {
        error = "OpenGL set-up failed with error " + std::to_string(e);
        ready_ = false;
        return false;
    }
    return true;
}

void GlRenderer::shutdown() {
    if (ready_) {
        release_textures();
        gl_.DisableClientState(GL_VERTEX_ARRAY);
        gl_.DisableClientState(GL_TEXTURE_COORD_ARRAY);
        gl_.DisableClientState(GL_COLOR_ARRAY);
    }
    ready_ = false;
    textures_.clear();
    // Give the memory back, not just the contents.
    std::vector<GlVertex>().swap(vertices_);
    std::vector<Batch>().swap(batches_);
    std::vector<std::uint8_t>().swap(readBuffer_);
}

void GlRenderer::release_textures() {
    for (auto& entry : textures_) gl_.DeleteTextures(1, &entry.second.id);
    textures_.clear();
}

void GlRenderer::set_texture(int slot, const Image* image) {
    if (!ready_) return;
    // Queued polygons were meant with the slot's old image.
    flush();
    if (auto it = textures_.find(slot); it != textures_.end()) {
        gl_.DeleteTextures(1, &it->second.id);
        textures_.erase(it);
    }
    if (!image || !image_is_whole(*image, slot, "OpenGL renderer")) return;
    const std::size_t count = std::size_t(image->width) * std::size_t(image->height);
    if (image->width > maxTextureSize_ || image->height > maxTextureSize_) {
        rt_report(
            "OpenGL renderer: sprite %d: %dx%d exceeds the largest texture (%d); "
            "it is drawn untextured",
            slot, image->width, image->height, int(maxTextureSize_));
        return;
    }

    // 0x00RRGGBB to bytes R, G, B, A (opaque), rows kept top-down: texture row 0 is image row 0,
    // so texel coordinates run down the image as the contract's do.
    std::vector<std::uint8_t> rgba(count * 4);
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t p = image->pixels[i];
        rgba[4 * i + 0] = std::uint8_t(p >> 16);
        rgba[4 * i + 1] = std::uint8_t(p >> 8);
        rgba[4 * i + 2] = std::uint8_t(p);
        rgba[4 * i + 3] = 255;
    }
    SlotTexture texture;
    texture.width = image->width;
    texture.height = image->height;
    gl_.GenTextures(1, &texture.id);
    gl_.BindTexture(GL_TEXTURE_2D, texture.id);
    // Nearest texel, clamped to the edge texels, no mipmaps.
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    gl_.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image->width, image->height, 0, GL_RGBA,
                   GL_UNSIGNED_BYTE, rgba.data());
    gl_.BindTexture(GL_TEXTURE_2D, 0);
    if (GLenum e = gl_.GetError(); e != GL_NO_ERROR) {
        rt_report("OpenGL renderer: sprite %d: upload failed with error %u", slot, unsigned(e));
        gl_.DeleteTextures(1, &texture.id);
        return;
    }
    textures_[slot] = texture;
}

// The packed colour (red in the lowest byte) with the blend weight as alpha.
void GlRenderer::vertex_colour(std::uint32_t colour, std::uint8_t rgba[4]) const {
    rgba[0] = std::uint8_t(colour);
    rgba[1] = std::uint8_t(colour >> 8);
    rgba[2] = std::uint8_t(colour >> 16);
    rgba[3] = std::uint8_t(blend_.weight8());  // in 8-bit steps, as the framebuffer blends
}

// The open batch when it has this state, else a new one.
Batch& GlRenderer::batch_for(GLenum primitive, GLuint texture) {
    if (!batches_.empty()) {
        Batch& last = batches_.back();
        // The weight travels in the vertex alpha, so only the mode splits batches.
        if (last.primitive == primitive && last.texture == texture &&
            last.blend.mode == blend_.mode) {
            return last;
        }
    }
    Batch b;
    b.primitive = primitive;
    b.texture = texture;
    b.blend = blend_;
    b.first = int(vertices_.size());
    batches_.push_back(b);
    return batches_.back();
}

void GlRenderer::add_triangle(const GlVertex& a, const GlVertex& b, const GlVertex& c,
                              GLuint texture) {
    Batch& batch = batch_for(GL_TRIANGLES, texture);
    vertices_.push_back(a);
    vertices_.push_back(b);
    vertices_.push_back(c);
    batch.count += 3;
}

// The triangle cut to the clipping square, as a fan of triangles whose vertices take the texel
// coordinates and colours of the whole triangle's planes.
void GlRenderer::add_clipped_triangle(const PolyVertex& a, const PolyVertex& b, const PolyVertex& c,
                                      double sScale, double tScale, GLuint texture) {
    const double x[3] = {a.x, b.x, c.x}, y[3] = {a.y, b.y, c.y};
    SnappedPoint p[kMaxClippedVertices];
    const int n = clip_polygon(x, y, 3, p);
    if (n < 3) return;
    // The planes only where the values differ: across coordinates near the largest doubles they
    // overflow, which must not cost an untextured triangle of one colour its place.
    const PlaneBasis basis(a, b, c);
    const bool uniform = a.colour == b.colour && b.colour == c.colour;
    Plane s{}, t{}, channel[3]{};
    if (texture) s = basis.plane(a.tx, b.tx, c.tx), t = basis.plane(a.ty, b.ty, c.ty);
    for (int k = 0; k < 3 && !uniform; ++k) {
        auto level = [&](const PolyVertex& v) { return double((v.colour >> (8 * k)) & 0xFF); };
        channel[k] = basis.plane(level(a), level(b), level(c));
    }
    GlVertex out[kMaxClippedVertices];
    for (int k = 0; k < n; ++k) {
        const double px = double(p[k].x) / 256.0, py = double(p[k].y) / 256.0;
        GlVertex& v = out[k];
        v.x = float(px);
        v.y = float(py);
        v.s = texture ? float(s.at(px, py) * sScale) : 0.0f;
        v.t = texture ? float(t.at(px, py) * tScale) : 0.0f;
        vertex_colour(a.colour, v.rgba);
        for (int ch = 0; ch < 3 && !uniform; ++ch) {
            const double level = channel[ch].at(px, py);
            v.rgba[ch] = std::uint8_t(level >= 0 ? (level <= 255 ? std::lround(level) : 255) : 0);
        }
        if (!std::isfinite(v.s) || !std::isfinite(v.t)) return;
    }
    for (int k = 1; k + 1 < n; ++k) add_triangle(out[0], out[k], out[k + 1], texture);
}

void GlRenderer::draw_fan(const PolyVertex* vertices, int count, int slot) {
    if (!ready_ || !vertices || count < 3) return;
    const SlotTexture* texture = nullptr;
    if (auto it = textures_.find(slot); it != textures_.end()) texture = &it->second;
    const GLuint textureId = texture ? texture->id : 0;
    // Texel coordinates to OpenGL's [0, 1] across the image: texel k spans [k, k+1) texels.
    const double sScale = texture ? 1.0 / texture->width : 0.0;
    const double tScale = texture ? 1.0 / texture->height : 0.0;
    auto convert = [&](const PolyVertex& v) {
        GlVertex out;
        out.x = float(v.x);
        out.y = float(v.y);
        out.s = float(v.tx * sScale);
        out.t = float(v.ty * tScale);
        vertex_colour(v.colour, out.rgba);
        return out;
    };
    // The fan (v0, v1, v2), (v0, v2, v3) ... as separate triangles, so that many fans share one
    // draw call. A triangle with a coordinate that is not a finite number is left out.
    const PolyVertex& a = vertices[0];
    for (int i = 2; i < count; ++i) {
        if (vertices_.size() + 3 * std::size_t(kMaxClippedVertices) > kMaxQueuedVertices) flush();
        const PolyVertex& b = vertices[i - 1];
        const PolyVertex& c = vertices[i];
        if (within_clip_reach(a.x, a.y) && within_clip_reach(b.x, b.y) &&
            within_clip_reach(c.x, c.y)) {
            const GlVertex va = convert(a), vb = convert(b), vc = convert(c);
            if (std::isfinite(va.s) && std::isfinite(va.t) && std::isfinite(vb.s) &&
                std::isfinite(vb.t) && std::isfinite(vc.s) && std::isfinite(vc.t)) {
                add_triangle(va, vb, vc, textureId);
            }
        } else if (std::isfinite(a.x) && std::isfinite(a.y) && std::isfinite(b.x) &&
                   std::isfinite(b.y) && std::isfinite(c.x) && std::isfinite(c.y)) {
            add_clipped_triangle(a, b, c, sScale, tScale, textureId);
        }
    }
}

void GlRenderer::draw_line(int x1, int y1, int x2, int y2, std::uint32_t colour) {
    if (!ready_) return;
    // At most one pixel per column or row of the screen lands on it.
    if (vertices_.size() + std::size_t(std::max(width_, height_)) > kMaxQueuedVertices) flush();
    GlVertex v{};
    vertex_colour(colour, v.rgba);
    Batch& batch = batch_for(GL_POINTS, 0);
    // Each pixel as a point of size 1 at its centre, which covers that pixel alone.
    for_each_line_pixel(x1, y1, x2, y2, width_, height_, [&](int x, int y) {
        v.x = float(x) + 0.5f;
        v.y = float(y) + 0.5f;
        vertices_.push_back(v);
        ++batch.count;
    });
    if (batch.count == 0) batches_.pop_back();
}

void GlRenderer::apply_blend(const Blend& blend) {
    switch (blend.mode) {
        case BlendMode::Opaque:
            gl_.Disable(GL_BLEND);
            break;
        case BlendMode::Add:  // dst + src * w, saturated by the 8-bit buffer
            gl_.Enable(GL_BLEND);
            gl_.BlendFunc(GL_SRC_ALPHA, GL_ONE);
            break;
        case BlendMode::Mix:  // src * w + dst * (1 - w)
            gl_.Enable(GL_BLEND);
            gl_.BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            break;
    }
}

void GlRenderer::flush() {
    if (!ready_ || batches_.empty()) return;
    const GlVertex* base = vertices_.data();
    const GLsizei stride = sizeof(GlVertex);
    gl_.VertexPointer(2, GL_FLOAT, stride, &base->x);
    gl_.TexCoordPointer(2, GL_FLOAT, stride, &base->s);
    gl_.ColorPointer(4, GL_UNSIGNED_BYTE, stride, base->rgba);

    GLuint boundTexture = 0;
    gl_.Disable(GL_TEXTURE_2D);
    for (const Batch& b : batches_) {
        if (b.texture != boundTexture) {
            if (b.texture) {
                gl_.Enable(GL_TEXTURE_2D);
                gl_.BindTexture(GL_TEXTURE_2D, b.texture);
            } else {
                gl_.Disable(GL_TEXTURE_2D);
            }
            boundTexture = b.texture;
        }
        apply_blend(b.blend);
        gl_.DrawArrays(b.primitive, b.first, b.count);
    }
    gl_.Disable(GL_TEXTURE_2D);
    gl_.BindTexture(GL_TEXTURE_2D, 0);
    batches_.clear();
    vertices_.clear();
}

void GlRenderer::present(Platform& platform) {
    flush();
    platform.present_gl();
}

void GlRenderer::clear() {
    if (!ready_) return;
    // Whatever was queued would be cleared away.
    batches_.clear();
    vertices_.clear();
    gl_.ClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    gl_.Clear(GL_COLOR_BUFFER_BIT);
}

void GlRenderer::read_pixels(std::vector<std::uint32_t>& out) {
    out.assign(std::size_t(width_) * std::size_t(height_), 0u);
    if (!ready_) return;
    flush();
    readBuffer_.resize(out.size() * 4);
    gl_.ReadBuffer(GL_BACK);
    gl_.ReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, readBuffer_.data());
    // OpenGL's rows run bottom-up.
    for (int row = 0; row < height_; ++row) {
        const std::uint8_t* src =
            &readBuffer_[std::size_t(height_ - 1 - row) * std::size_t(width_) * 4];
        std::uint32_t* dst = &out[std::size_t(row) * std::size_t(width_)];
        for (int x = 0; x < width_; ++x, src += 4) {
            dst[x] = std::uint32_t(src[0]) << 16 | std::uint32_t(src[1]) << 8 | src[2];
        }
    }
}

}  // namespace

std::unique_ptr<Renderer> make_gl_renderer() {
    return std::make_unique<GlRenderer>();
}
