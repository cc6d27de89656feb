// render_bench.cpp - our software renderer against SDL2's software renderer and our OpenGL
// renderer (Mesa llvmpipe), on the program's own stroke workload.
//
// Two scenes on a 640x480 frame, both drawn as the program draws: three textured quadrilaterals
// per segment from the line texture, yellow, added at 0.7.
//   shape:  Media/Quillmark.VEC at the start position (100, 100), angle 0, scale 1;
//   stress: 10,000 segments of 5-40 pixels spread over the frame (fixed seed).
// The quads are recorded once from Line itself (the tests' recording renderer in the runtime), then
// each renderer draws them every frame: clear, draw, and whatever finishes the frame (flush; for
// OpenGL also glFinish; SDL draws in SDL_RenderGeometry). Figures: time per frame, ns per segment
// and covered Mpixel/s (pixels written, overlaps counted), and the ratio ours / peer. The shape
// scene is also timed through the runtime (clear + TVector_Display), the program's real frame.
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
#include "runtime/runtime.h"
#include "shapes/vector_shape.h"
#include "tests/support/display_free.h"
#include "tests/support/recording_renderer.h"

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;
double g_minSeconds = 1.0;  // per measurement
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
    std::vector<Fan> fans;
    int segments = 0;
    double coveredPixels = 0;  // per frame, overlaps counted
};

// Seconds per frame of frame(), run for at least g_minSeconds and 3 frames: the median, and
// the fastest frame in g_best (the machine may be shared; the best frame shows the code alone).
double g_best = 0;
double time_frames(const std::function<void()>& frame) {
    frame();  // warm-up: textures, tables, first-touch of buffers
    std::vector<double> times;
    const auto start = Clock::now();
    while (times.size() < 3 ||
           std::chrono::duration<double>(Clock::now() - start).count() < g_minSeconds) {
        const auto t0 = Clock::now();
        frame();
        times.push_back(std::chrono::duration<double>(Clock::now() - t0).count());
        if (times.size() >= 5000) break;
    }
    std::sort(times.begin(), times.end());
    g_best = times.front();
    return times[times.size() / 2];
}

// Pixels written per frame: the scene drawn untextured, adding 1 per covering, summed.
double covered_pixels(const std::vector<Fan>& fans) {
    NullPlatform platform;
    auto r = make_software_renderer();
    std::string error;
    platform.open(ScreenRequest(), error);
    r->init(platform, kWidth, kHeight, error);
    Blend add;
    add.mode = BlendMode::Add;
    r->set_blend(add);
    for (Fan f : fans) {
        for (PolyVertex& v : f) v.colour = 0x000001;  // red 1
        r->draw_fan(f.data(), int(f.size()), -1);
    }
    std::vector<std::uint32_t> px;
    r->read_pixels(px);
    double sum = 0;
    for (std::uint32_t p : px) sum += double(p >> 16);
    return sum;
}

struct Result {
    bool ok = false;
    double seconds = 0;  // median frame
    double best = 0;     // fastest frame
};

// Median frame of one of our renderers drawing the scene: clear, additive 0.7, every fan from
// sprite 0, flush, then `finish`.
template <class Finish>
double time_scene(Renderer& r, const Scene& s, const Image& texture, Finish finish) {
    r.set_texture(0, &texture);
    Blend add;
    add.mode = BlendMode::Add;
    add.weight = 0.7f;
    return time_frames([&] {
        r.clear();
        r.set_blend(add);
        for (const Fan& f : s.fans) r.draw_fan(f.data(), int(f.size()), 0);
        r.flush();
        finish();
    });
}

Result run_ours(const Scene& s, const Image& texture) {
    NullPlatform platform;
    auto r = make_software_renderer();
    std::string error;
    platform.open(ScreenRequest(), error);
    if (!r->init(platform, kWidth, kHeight, error)) return {};
    const double t = time_scene(*r, s, texture, [] {});
    return {true, t, g_best};
}

Result run_gl(const Scene& s, const Image& texture) {
    const auto display = make_display_free_platform(true);
    Platform& platform = *display;
    auto r = make_gl_renderer();
    ScreenRequest request;
    request.openGL = true;
    request.setTitle = false;
    std::string error;
    if (!platform.open(request, error) || !r->init(platform, kWidth, kHeight, error)) {
        std::printf("  (OpenGL renderer unavailable: %s)\n", error.c_str());
        return {};
    }
    // glFinish: a frame counts once the driver has drawn it, not when it is queued.
    const double t = time_scene(*r, s, texture, [] { glFinish(); });
    Result res{true, t, g_best};
    r->shutdown();
    platform.close();
    return res;
}

// SDL2's software renderer on a 640x480 surface: every quad as 5 vertices (vertex 0 repeated,
// indices 0,1,2, 4,2,3; SDL 2.26 draws an axis-aligned 4-vertex quad wrong), one
// SDL_RenderGeometry call a frame, additive blending with the weight in the vertex alpha.
Result run_sdl(const Scene& s, const Image& texture) {
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_RGB888);
    SDL_Renderer* renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    SDL_Texture* tex =
        renderer ? SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC,
                                     texture.width, texture.height)
                 : nullptr;
    if (!tex) {
        std::printf("  (SDL software renderer unavailable: %s)\n", SDL_GetError());
        if (renderer) SDL_DestroyRenderer(renderer);
        if (surface) SDL_FreeSurface(surface);
        return {};
    }
    std::vector<std::uint32_t> argb(texture.pixels);
    for (std::uint32_t& p : argb) p |= 0xFF000000u;
    SDL_UpdateTexture(tex, nullptr, argb.data(), texture.width * 4);
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_ADD);
    SDL_SetTextureScaleMode(tex, SDL_ScaleModeNearest);

    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
    for (const Fan& f : s.fans) {
        if (f.size() != 4) continue;
        const int base = int(vertices.size());
        for (int k : {0, 1, 2, 3, 0}) {
            const PolyVertex& v = f[std::size_t(k)];
            SDL_Vertex sv;
            sv.position = {float(v.x), float(v.y)};
            sv.color = {Uint8(v.colour), Uint8(v.colour >> 8), Uint8(v.colour >> 16), 179};
            sv.tex_coord = {float(v.tx / texture.width), float(v.ty / texture.height)};
            vertices.push_back(sv);
        }
        for (int k : {0, 1, 2, 4, 2, 3}) indices.push_back(base + k);
    }
    const double t = time_frames([&] {
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        SDL_RenderGeometry(renderer, tex, vertices.data(), int(vertices.size()), indices.data(),
                           int(indices.size()));
        SDL_RenderFlush(renderer);
    });
    Result res{true, t, g_best};
    SDL_DestroyTexture(tex);
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
    return res;
}

void report(const Scene& s, const char* who, const Result& r) {
    if (!r.ok) return;
    std::printf(
        "  %-30s %9.3f ms/frame %9.1f ns/segment %9.1f Mpixel/s   (best frame %.3f ms, %.1f "
        "Mpixel/s)\n",
        who, r.seconds * 1e3, r.seconds * 1e9 / s.segments, s.coveredPixels / r.seconds / 1e6,
        r.best * 1e3, s.coveredPixels / r.best / 1e6);
}

void ratio(const char* peer, const Result& ours, const Result& other) {
    if (ours.ok && other.ok) {
        std::printf("  ours / %-23s %9.2fx faster (median frames), %.2fx (best frames)\n", peer,
                    other.seconds / ours.seconds, other.best / ours.best);
    }
}

}  // namespace

int main(int argc, char** argv) {
    for (int k = 1; k < argc; ++k) {
        if (std::strcmp(argv[k], "--quick") == 0) g_minSeconds = 0.2;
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

    for (Scene& s : scenes) s.coveredPixels = covered_pixels(s.fans);

    for (const Scene& s : scenes) {
        std::printf("%s: %d segments, %d quads, %.2f Mpixel covered a frame\n", s.name, s.segments,
                    int(s.fans.size()), s.coveredPixels / 1e6);
        const Result ours = run_ours(s, texture);
        const Result sdl = g_peers ? run_sdl(s, texture) : Result();
        const Result gl = g_peers ? run_gl(s, texture) : Result();
        report(s, "our software renderer", ours);
        report(s, "SDL2 software renderer", sdl);
        report(s, "our OpenGL renderer (llvmpipe)", gl);
        ratio("SDL2 software", ours, sdl);
        ratio("OpenGL (llvmpipe)", ours, gl);
        if (s.segments >= 10000) {
            std::printf("  goal for our software renderer: at least 1000 Mpixel/s on one thread\n");
        }
    }

    // The program's real frame for the shape: clear, then TVector_Display through the runtime.
    start_runtime(make_software_renderer());
    Renderer& r = *rt_state().renderer;
    LOADSPRITE(DGStr((source + "/Media/line.bmp").c_str()), 0);
    {
        TVector shape;
        shape.TVector_Load(DGStr((source + "/Media/Quillmark.VEC").c_str()));
        const double t = time_frames([&] {
            r.clear();
            shape.TVector_Display(Real(100), Real(100), Real(0), Real(1), 0xFFFF, Real(0.7), 1, 0);
            r.flush();
        });
        std::printf(
            "shape frame through the runtime (clear + TVector_Display), software: %.3f ms, best "
            "%.3f ms (goal < 0.25 ms)\n",
            t * 1e3, g_best * 1e3);
    }
    rt_shutdown_services();
    return 0;
}
