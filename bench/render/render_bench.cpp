// render_bench.cpp - our software renderer, on each instruction-set path and on the one it picks,
// against SDL2's software renderer and our OpenGL renderer (Mesa llvmpipe), on the program's own
// stroke workload.
//
// Two scenes on a 640x480 frame, both drawn as the program draws: three textured quadrilaterals
// per segment from the line texture, yellow, added at 0.7.
//   shape:  Media/Quillmark.VEC at the start position (100, 100), angle 0, scale 1;
//   stress: 10,000 segments of 5-40 pixels spread over the frame (fixed seed).
// The quads are recorded once from Line itself (the tests' recording renderer in the runtime)
// into one array, as SDL is handed them, then each renderer draws them every frame: clear, draw,
// and whatever finishes the frame (flush; for OpenGL also glFinish; SDL draws in
// SDL_RenderGeometry). The renderers take turns of a tenth of a second, so that a machine
// shared with other work slows them alike. Figures: median time per frame, ns per segment,
// covered Mpixel/s (pixels written, overlaps counted), and the ratio to SDL2's renderer measured
// in the same run. The shape scene is also timed through the runtime (clear + TVector_Display),
// the program's real frame.
//
// Usage: render_bench [--quick] [--ours]   (--quick: shorter runs; --ours: no peers)
// Runs from anywhere; the source folder is compiled in.
#include <GL/gl.h>
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "runtime/commands/entry.h"
#include "runtime/commands/runtime_state.h"
#include "runtime/core/bmp_image.h"
#include "runtime/platforms/null/platform_null.h"
#include "runtime/renderers/renderer.h"
#include "runtime/renderers/software/sw_raster.h"
#include "runtime/runtime.h"
#include "shapes/vector_shape.h"
#include "tests/support/display_free.h"
#include "tests/support/recording_renderer.h"

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;
double g_raceSeconds = 5.0;  // per scene
bool g_peers = true;

using Clock = std::chrono::steady_clock;
using Fan = std::vector<PolyVertex>;

// The polygons of the recorded calls, vertex by vertex.
std::vector<Fan> fans_of(const std::vector<RecordedCall>& calls) {
    std::vector<Fan> fans;
    for (const RecordedCall& c : recorded(calls, RecordedCall::Kind::Fan))
        fans.push_back(c.vertices);
    return fans;
}

// Starts the runtime through the program's entry sequence on the null platform with the given
// renderer (640x480 from the project defaults).
void start_runtime(std::unique_ptr<Renderer> renderer) {
    rt_install_backends(make_null_platform(), std::move(renderer));
    rt_start_program(0, nullptr);
}

struct Scene {
    const char* name;
    std::vector<Fan> fans;             // as recorded
    std::vector<PolyVertex> vertices;  // the same fans one after another
    std::vector<int> counts;
    int segments = 0;
    double coveredPixels = 0;  // per frame, overlaps counted
};

// Pixels written per frame: the scene drawn untextured, adding 1 per covering, summed.
double covered_pixels(const Scene& s) {
    NullPlatform platform;
    auto r = make_software_renderer();
    std::string error;
    platform.open(ScreenRequest(), error);
    r->init(platform, kWidth, kHeight, error);
    Blend add;
    add.mode = BlendMode::Add;
    r->set_blend(add);
    for (Fan f : s.fans) {
        for (PolyVertex& v : f) v.colour = 0x000001;  // red 1
        r->draw_fan(f.data(), int(f.size()), -1);
    }
    std::vector<std::uint32_t> px;
    r->read_pixels(px);
    double sum = 0;
    for (std::uint32_t p : px) sum += double(p >> 16);
    return sum;
}

// One renderer drawing the scene: `frame` draws one whole frame; the race keeps its times.
struct Contestant {
    std::string name;
    std::function<void()> frame;
    std::vector<double> seconds;
    double median() const { return seconds[seconds.size() / 2]; }
    double best() const { return seconds.front(); }
};

// Runs the contestants in turns for g_raceSeconds in all, three turns at least; sorts the times.
// A turn draws frames for 0.1 s or one frame, whichever is more; its first frame, which finds the
// caches full of the previous contestant's data, counts only when it is the turn's one frame, as
// frames drawn one after another are what a program shows.
void race(std::vector<Contestant>& field) {
    for (Contestant& c : field) c.frame();  // textures, tables, first touch of buffers
    const auto start = Clock::now();
    auto since = [](Clock::time_point t) {
        return std::chrono::duration<double>(Clock::now() - t).count();
    };
    for (int round = 0;; ++round) {
        for (Contestant& c : field) {
            const auto turn = Clock::now();
            std::vector<double> frames;
            do {
                const auto t0 = Clock::now();
                c.frame();
                frames.push_back(since(t0));
            } while (since(turn) < 0.1);
            c.seconds.insert(c.seconds.end(), frames.begin() + (frames.size() > 1 ? 1 : 0),
                             frames.end());
        }
        if (round >= 2 && since(start) >= g_raceSeconds) break;
    }
    for (Contestant& c : field) std::sort(c.seconds.begin(), c.seconds.end());
}

// A frame of one of our renderers: clear, additive 0.7, every fan from sprite 0, flush, then
// `finish`.
std::function<void()> our_frame(Renderer& r, const Scene& s, const Image& texture,
                                std::function<void()> finish) {
    r.set_texture(0, &texture);
    return [&r, &s, finish] {
        Blend add;
        add.mode = BlendMode::Add;
        add.weight = 0.7f;
        r.clear();
        r.set_blend(add);
        const PolyVertex* v = s.vertices.data();
        for (int n : s.counts) {
            r.draw_fan(v, n, 0);
            v += n;
        }
        r.flush();
        finish();
    };
}

// SDL2's software renderer on a 640x480 surface: every quad as 5 vertices (vertex 0 repeated,
// indices 0,1,2, 4,2,3; SDL 2.26 draws an axis-aligned 4-vertex quad wrong), one
// SDL_RenderGeometry call a frame, additive blending with the weight in the vertex alpha.
class SdlPeer {
  public:
    SdlPeer(const Scene& s, const Image& texture) {
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_RGB888);
        renderer_ = surface_ ? SDL_CreateSoftwareRenderer(surface_) : nullptr;
        texture_ = renderer_
                       ? SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                           SDL_TEXTUREACCESS_STATIC, texture.width, texture.height)
                       : nullptr;
        if (!texture_) {
            std::printf("  (SDL software renderer unavailable: %s)\n", SDL_GetError());
            return;
        }
        std::vector<std::uint32_t> argb(texture.pixels);
        for (std::uint32_t& p : argb) p |= 0xFF000000u;
        SDL_UpdateTexture(texture_, nullptr, argb.data(), texture.width * 4);
        SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_ADD);
        SDL_SetTextureScaleMode(texture_, SDL_ScaleModeNearest);
        for (const Fan& f : s.fans) {
            if (f.size() != 4) continue;
            const int base = int(vertices_.size());
            for (int k : {0, 1, 2, 3, 0}) {
                const PolyVertex& v = f[std::size_t(k)];
                SDL_Vertex sv;
                sv.position = {float(v.x), float(v.y)};
                sv.color = {Uint8(v.colour), Uint8(v.colour >> 8), Uint8(v.colour >> 16), 179};
                sv.tex_coord = {float(v.tx / texture.width), float(v.ty / texture.height)};
                vertices_.push_back(sv);
            }
            for (int k : {0, 1, 2, 4, 2, 3}) indices_.push_back(base + k);
        }
    }
    ~SdlPeer() {
        if (texture_) SDL_DestroyTexture(texture_);
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (surface_) SDL_FreeSurface(surface_);
    }
    bool ready() const { return texture_ != nullptr; }
    void frame() {
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        SDL_RenderGeometry(renderer_, texture_, vertices_.data(), int(vertices_.size()),
                           indices_.data(), int(indices_.size()));
        SDL_RenderFlush(renderer_);
    }

  private:
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
};

// A renderer of ours on a platform of its own with no display.
struct Ours {
    std::unique_ptr<Platform> platform;
    std::unique_ptr<Renderer> renderer;
    bool ready = false;
    Ours(std::unique_ptr<Renderer> r, bool gl)
        : platform(make_display_free_platform(gl)), renderer(std::move(r)) {
        ScreenRequest request;
        request.openGL = gl;
        request.setTitle = false;
        std::string error;
        ready = platform->open(request, error) && renderer->init(*platform, kWidth, kHeight, error);
        if (!ready) std::printf("  (renderer unavailable: %s)\n", error.c_str());
    }
    ~Ours() {
        renderer->shutdown();
        platform->close();
    }
};

// Races every path of our software renderer, the path it picks, and (unless --ours) SDL2's
// renderer and our OpenGL one, and prints the figures and the ratios to SDL2's.
void bench_scene(const Scene& s, const Image& texture) {
    std::printf("%s: %d segments, %d quads, %.2f Mpixel covered a frame\n", s.name, s.segments,
                int(s.fans.size()), s.coveredPixels / 1e6);
    std::vector<std::unique_ptr<Ours>> ours;
    std::vector<Contestant> field;
    for (int k = 0; k < sw::kPathCount; ++k) {
        const sw::Path path = sw::Path(k);
        if (!sw::path_available(path)) {
            std::printf(
                "  our software renderer, %-10s  not measured: this processor cannot run "
                "it\n",
                sw::path_name(path));
            continue;
        }
        ours.push_back(std::make_unique<Ours>(make_software_renderer(path), false));
        field.push_back({std::string("ours, ") + sw::path_name(path),
                         our_frame(*ours.back()->renderer, s, texture, [] {}),
                         {}});
    }
    ours.push_back(std::make_unique<Ours>(make_software_renderer(), false));
    field.push_back({std::string("ours, picks ") + sw::path_name(sw::chosen_path()),
                     our_frame(*ours.back()->renderer, s, texture, [] {}),
                     {}});
    const std::size_t ourCount = field.size();
    std::unique_ptr<SdlPeer> sdl;
    if (g_peers) {
        sdl = std::make_unique<SdlPeer>(s, texture);
        if (sdl->ready()) field.push_back({"SDL2 software renderer", [&] { sdl->frame(); }, {}});
        // glFinish: a frame counts once the driver has drawn it, not when it is queued.
        ours.push_back(std::make_unique<Ours>(make_gl_renderer(), true));
        if (ours.back()->ready) {
            field.push_back({"our OpenGL renderer (llvmpipe)",
                             our_frame(*ours.back()->renderer, s, texture, [] { glFinish(); }),
                             {}});
        }
    }
    race(field);
    const Contestant* peer = nullptr;
    for (const Contestant& c : field) {
        if (c.name.rfind("SDL2", 0) == 0) peer = &c;
    }
    for (const Contestant& c : field) {
        std::printf("  %-32s %9.3f ms/frame %9.1f ns/segment %8.1f Mpixel/s  (best %.3f ms)",
                    c.name.c_str(), c.median() * 1e3, c.median() * 1e9 / s.segments,
                    s.coveredPixels / c.median() / 1e6, c.best() * 1e3);
        if (peer && &c != peer) std::printf("  %6.2fx SDL2", peer->median() / c.median());
        std::printf("\n");
    }
    // The pick against the fastest path measured.
    const Contestant* fastest = &field[0];
    for (std::size_t k = 0; k + 1 < ourCount; ++k) {
        if (field[k].median() < fastest->median()) fastest = &field[k];
    }
    std::printf("  the pick (%s) takes %.3f of the fastest forced path's time (%s)\n",
                sw::path_name(sw::chosen_path()), field[ourCount - 1].median() / fastest->median(),
                fastest->name.c_str());
}

}  // namespace

int main(int argc, char** argv) {
    for (int k = 1; k < argc; ++k) {
        if (std::strcmp(argv[k], "--quick") == 0) g_raceSeconds = 1.0;
        if (std::strcmp(argv[k], "--ours") == 0) g_peers = false;
    }
    const std::string source = QM_SOURCE_DIR;
    Image texture;
    std::string error;
    if (!load_bmp_file((source + "/Media/line.bmp").c_str(), texture, error)) {
        std::fprintf(stderr, "render_bench: %s\n", error.c_str());
        return 1;
    }

    // Record both scenes from Line itself.
    std::vector<Scene> scenes(2);
    scenes[0].name = "shape (Media/Quillmark.VEC)";
    scenes[1].name = "stress (10,000 segments)";
    std::vector<RecordedCall> calls;
    start_runtime(make_recording_renderer(calls));
    {
        TVector shape;
        if (!shape.TVector_Load(DGStr((source + "/Media/Quillmark.VEC").c_str()))) {
            std::fprintf(stderr, "render_bench: cannot load Media/Quillmark.VEC\n");
            return 1;
        }
        calls.clear();
        shape.TVector_Display(Real(100), Real(100), Real(0), Real(1), 0xFFFF, Real(0.7), 1, 0);
        scenes[0].fans = fans_of(calls);
        scenes[0].segments = int(scenes[0].fans.size() / 3);

        std::mt19937 random(20261217);
        std::uniform_real_distribution<double> x(0, kWidth), y(0, kHeight), len(5, 40),
            turn(0, 360);
        calls.clear();
        for (int k = 0; k < 10000; ++k) {
            const double x1 = x(random), y1 = y(random), l = len(random),
                         a = turn(random) * M_PI / 180;
            shape.Line(Real(x1), Real(y1), Real(x1 + l * std::cos(a)), Real(y1 + l * std::sin(a)),
                       Real(0xFFFF));
        }
        scenes[1].fans = fans_of(calls);
        scenes[1].segments = 10000;
    }
    rt_shutdown_services();

    for (Scene& s : scenes) {
        for (const Fan& f : s.fans) {
            s.vertices.insert(s.vertices.end(), f.begin(), f.end());
            s.counts.push_back(int(f.size()));
        }
        s.coveredPixels = covered_pixels(s);
    }
    std::printf("automatic choice of the software renderer's path: %s (QM_SW_PATH: %s)\n",
                sw::path_name(sw::chosen_path()),
                std::getenv("QM_SW_PATH") ? std::getenv("QM_SW_PATH") : "not set");
    for (const Scene& s : scenes) bench_scene(s, texture);
    std::printf(
        "goals: stress at least 20x SDL2 on sse2 and avx2, 25x on avx512, 10x portable; shape at "
        "least 20x SDL2 on every path but portable; the pick never slower than the fastest "
        "path\n");

    // The program's real frame for the shape: clear, then TVector_Display through the runtime.
    start_runtime(make_software_renderer());
    Renderer& r = *rt_state().renderer;
    LOADSPRITE(DGStr((source + "/Media/line.bmp").c_str()), 0);
    {
        TVector shape;
        shape.TVector_Load(DGStr((source + "/Media/Quillmark.VEC").c_str()));
        std::vector<Contestant> field = {{"runtime frame",
                                          [&] {
                                              r.clear();
                                              shape.TVector_Display(Real(100), Real(100), Real(0),
                                                                    Real(1), 0xFFFF, Real(0.7), 1,
                                                                    0);
                                              r.flush();
                                          },
                                          {}}};
        race(field);
        std::printf(
            "shape frame through the runtime (clear + TVector_Display), software: %.3f ms, best "
            "%.3f ms\n",
            field[0].median() * 1e3, field[0].best() * 1e3);
    }
    rt_shutdown_services();
    return 0;
}
