// sw_quad_batch.cpp - the set-up of eight additive quads at once (see sw_quad_batch.h).
//
// Each lane repeats, on its own quad, the arithmetic that sw_polygon.cpp's draw_quad,
// make_steps, texels_inside and row_range and sw_block.cpp's draw_block_add do, operation for
// operation in the same order, so every result is bit for bit the same. Snapped coordinates are
// integers below 2^24 held in doubles, where the integer arithmetic of those functions (turns,
// edge functions, bounds, all below 2^50) is exact. A lane that fails any check of theirs, or
// whose polygon would not reach the block rasteriser, is drawn by sw::draw_fan instead.
#include "runtime/renderers/software/sw_quad_batch.h"

#include "runtime/renderers/software/sw_block.h"
#include "runtime/renderers/software/sw_limits.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define QM_SW_X86 1
#endif

namespace sw {

namespace {

#if QM_SW_X86
#define QM_SW_BATCH __attribute__((target("avx2,avx512f,avx512bw,avx512vl,avx512dq")))

// AVX-512 DQ, on top of the F, BW and VL that block_rasteriser_available() asks for.
bool has_avx512dq() {
    static const bool dq = __builtin_cpu_supports("avx512dq");
    return dq;
}

// What the set-up gives each lane drawn by the block rasteriser.
struct LaneResults {
    alignas(64) std::int32_t A[4][QuadBatch::kLanes];
    alignas(64) std::int32_t B[4][QuadBatch::kLanes];
    alignas(64) std::int32_t C[4][QuadBatch::kLanes];
    alignas(64) std::int32_t cx0[QuadBatch::kLanes];
    alignas(64) std::int32_t cx1[QuadBatch::kLanes];
    alignas(64) std::int32_t j0[QuadBatch::kLanes];
    alignas(64) std::int32_t j1[QuadBatch::kLanes];
    alignas(64) std::int64_t U0[QuadBatch::kLanes], Ux[QuadBatch::kLanes], Uy[QuadBatch::kLanes];
    alignas(64) std::int64_t V0[QuadBatch::kLanes], Vx[QuadBatch::kLanes], Vy[QuadBatch::kLanes];
    alignas(64) std::int64_t du[QuadBatch::kLanes], dv[QuadBatch::kLanes];
};

using V = __m512d;
using M = __mmask8;

QM_SW_BATCH inline V set1(double v) {
    return _mm512_set1_pd(v);
}
QM_SW_BATCH inline V add(V a, V b) {
    return _mm512_add_pd(a, b);
}
QM_SW_BATCH inline V sub(V a, V b) {
    return _mm512_sub_pd(a, b);
}
QM_SW_BATCH inline V mul(V a, V b) {
    return _mm512_mul_pd(a, b);
}
QM_SW_BATCH inline V vmin(V a, V b) {
    return _mm512_maskz_min_pd(0xFF, a, b);
}
QM_SW_BATCH inline V vmax(V a, V b) {
    return _mm512_maskz_max_pd(0xFF, a, b);
}
QM_SW_BATCH inline V vabs(V a) {
    return _mm512_abs_pd(a);
}
QM_SW_BATCH inline V vfloor(V a) {
    return _mm512_maskz_roundscale_pd(0xFF, a, _MM_FROUND_TO_NEG_INF);
}
QM_SW_BATCH inline M lt(V a, V b) {
    return _mm512_cmp_pd_mask(a, b, _CMP_LT_OQ);
}
QM_SW_BATCH inline M le(V a, V b) {
    return _mm512_cmp_pd_mask(a, b, _CMP_LE_OQ);
}
QM_SW_BATCH inline M gt(V a, V b) {
    return _mm512_cmp_pd_mask(a, b, _CMP_GT_OQ);
}
QM_SW_BATCH inline M ge(V a, V b) {
    return _mm512_cmp_pd_mask(a, b, _CMP_GE_OQ);
}
QM_SW_BATCH inline M eq(V a, V b) {
    return _mm512_cmp_pd_mask(a, b, _CMP_EQ_OQ);
}

// Twice the signed area of (a, b, c), as sw_polygon.cpp's turn works it out.
QM_SW_BATCH inline V turn(V ax, V ay, V bx, V by, V cx, V cy) {
    return sub(mul(sub(ax, bx), sub(cy, by)), mul(sub(cx, bx), sub(ay, by)));
}

// The lanes whose quad (px, py) has both triangles counter-clockwise and no reflex corner at V1
// or V3 (sw_polygon.cpp's draw_quad).
QM_SW_BATCH inline M turns_ok(const V* px, const V* py) {
    const V zero = _mm512_setzero_pd();
    return gt(turn(px[0], py[0], px[1], py[1], px[2], py[2]), zero) &
           gt(turn(px[0], py[0], px[2], py[2], px[3], py[3]), zero) &
           ge(turn(px[3], py[3], px[0], py[0], px[1], py[1]), zero) &
           ge(turn(px[1], py[1], px[2], py[2], px[3], py[3]), zero);
}

// v rounded to the nearest integer, halves away from zero (sw_polygon.cpp's round_i64).
QM_SW_BATCH inline __m512i round_i64(V v) {
    const V half = _mm512_or_pd(_mm512_and_pd(v, set1(-0.0)), set1(0.5));
    return _mm512_maskz_cvttpd_epi64(0xFF, add(v, half));
}

// value(x, y) = a x + b y + c.
struct Plane {
    V a, b, c;
};

QM_SW_BATCH inline V at(const Plane& p, V x, V y) {
    return add(add(mul(p.a, x), mul(p.b, y)), p.c);
}

// The plane with value[k] at corner k of the first three, A = (ax, ay) the first, e1 and e2 the
// second and third less the first, `inverse` one over e1 x e2 (sw_polygon.cpp's PlaneBasis).
QM_SW_BATCH inline Plane plane(const V* value, V ax, V ay, V e1x, V e1y, V e2x, V e2y, V inverse) {
    const V db = sub(value[1], value[0]), dc = sub(value[2], value[0]);
    Plane p;
    p.a = mul(sub(mul(db, e2y), mul(dc, e1y)), inverse);
    p.b = mul(sub(mul(dc, e1x), mul(db, e2x)), inverse);
    p.c = sub(sub(value[0], mul(p.a, ax)), mul(p.b, ay));
    return p;
}

// The set-up of the lanes in `lanes`; returns the lanes that go straight to the block
// rasteriser, their results in `out`.
QM_SW_BATCH M set_up(const double (*x)[QuadBatch::kLanes], const double (*y)[QuadBatch::kLanes],
                     const double (*tx)[QuadBatch::kLanes], const double (*ty)[QuadBatch::kLanes],
                     const std::uint32_t (*colour)[QuadBatch::kLanes], const double* texWidth,
                     const double* texHeight, M textured, M lanes, const Target& target,
                     LaneResults& out) {
    using namespace limits;
    const V zero = _mm512_setzero_pd();
    V X[4], Y[4], TX[4], TY[4];
    for (int k = 0; k < 4; ++k) {
        X[k] = _mm512_load_pd(x[k]);
        Y[k] = _mm512_load_pd(y[k]);
        TX[k] = _mm512_load_pd(tx[k]);
        TY[k] = _mm512_load_pd(ty[k]);
    }
    M ok = lanes;
    // In the guard square (which no coordinate that is not a number is), one colour.
    const __m256i colour0 = _mm256_load_si256(reinterpret_cast<const __m256i*>(colour[0]));
    for (int k = 0; k < 4; ++k) {
        ok &= le(vabs(X[k]), set1(kGuard)) & le(vabs(Y[k]), set1(kGuard));
        ok &= _mm256_cmpeq_epi32_mask(
            _mm256_load_si256(reinterpret_cast<const __m256i*>(colour[k])), colour0);
    }
    // Both triangles counter-clockwise, no reflex corner at V1 or V3: before and after snapping.
    ok &= turns_ok(X, Y);
    const V kRound = set1(6755399441055744.0);  // 1.5 * 2^52: adding it rounds to an integer
    V PX[4], PY[4];
    for (int k = 0; k < 4; ++k) {
        PX[k] = sub(add(mul(X[k], set1(256.0)), kRound), kRound);
        PY[k] = sub(add(mul(Y[k], set1(256.0)), kRound), kRound);
    }
    ok &= turns_ok(PX, PY);

    // Texel planes through the first three corners, V4 on them, fixed-point steps that fit and
    // texels that stay inside the image.
    if (textured & ok) {
        const V e1x = sub(X[1], X[0]), e1y = sub(Y[1], Y[0]);
        const V e2x = sub(X[2], X[0]), e2y = sub(Y[2], Y[0]);
        const V inverse = _mm512_div_pd(set1(1.0), sub(mul(e1x, e2y), mul(e2x, e1y)));
        const Plane u = plane(TX, X[0], Y[0], e1x, e1y, e2x, e2y, inverse);
        const Plane v = plane(TY, X[0], Y[0], e1x, e1y, e2x, e2y, inverse);
        const V width = _mm512_load_pd(texWidth), height = _mm512_load_pd(texHeight);
        M fits = le(vabs(sub(at(u, X[3], Y[3]), TX[3])), set1(kQuadTolerance)) &
                 le(vabs(sub(at(v, X[3], Y[3]), TY[3])), set1(kQuadTolerance));
        const V c0u = at(u, set1(0.5), set1(0.5)), c0v = at(v, set1(0.5), set1(0.5));
        fits &= le(width, set1(kMaxFixedTexture)) & le(height, set1(kMaxFixedTexture)) &
                lt(vabs(u.a), set1(kMaxFixedStep)) & lt(vabs(u.b), set1(kMaxFixedStep)) &
                lt(vabs(v.a), set1(kMaxFixedStep)) & lt(vabs(v.b), set1(kMaxFixedStep)) &
                lt(vabs(c0u), set1(kMaxFixedOrigin)) & lt(vabs(c0v), set1(kMaxFixedOrigin));
        const V rounding = set1(texel_rounding(target.width));
        const V mu = add(mul(add(vabs(u.a), vabs(u.b)), set1(1.0 / 512.0)), rounding);
        const V mv = add(mul(add(vabs(v.a), vabs(v.b)), set1(1.0 / 512.0)), rounding);
        const V uEnd = sub(width, mu), vEnd = sub(height, mv);
        for (int k = 0; k < 4; ++k) {
            fits &= ge(TX[k], mu) & le(TX[k], uEnd) & ge(TY[k], mv) & le(TY[k], vEnd);
        }
        ok &= ~textured | fits;
        const V k32 = set1(4294967296.0);
        const __m512i Ux = round_i64(mul(u.a, k32)), Vx = round_i64(mul(v.a, k32));
        _mm512_store_si512(out.U0, round_i64(mul(c0u, k32)));
        _mm512_store_si512(out.Ux, Ux);
        _mm512_store_si512(out.Uy, round_i64(mul(u.b, k32)));
        _mm512_store_si512(out.V0, round_i64(mul(c0v, k32)));
        _mm512_store_si512(out.Vx, Vx);
        _mm512_store_si512(out.Vy, round_i64(mul(v.b, k32)));
        const __m512i half = _mm512_set1_epi64(32768);
        _mm512_store_si512(out.du, _mm512_maskz_srai_epi64(0xFF, _mm512_add_epi64(Ux, half), 16));
        _mm512_store_si512(out.dv, _mm512_maskz_srai_epi64(0xFF, _mm512_add_epi64(Vx, half), 16));
    }

    // Rows whose centre 256 j + 128 lies in [minY, maxY], less a last row on a bottom edge.
    V minX = PX[0], maxX = PX[0], minY = PY[0], maxY = PY[0];
    for (int k = 1; k < 4; ++k) {
        minX = vmin(minX, PX[k]), maxX = vmax(maxX, PX[k]);
        minY = vmin(minY, PY[k]), maxY = vmax(maxY, PY[k]);
    }
    M bottomEdge = 0;
    for (int k = 0; k < 4; ++k) {
        const int b = (k + 1) % 4;
        bottomEdge |= eq(PY[k], PY[b]) & gt(PX[b], PX[k]);
    }
    const V inv256 = set1(1.0 / 256.0), c128 = set1(128.0), c256 = set1(256.0);
    V j0 = sub(zero, vfloor(mul(sub(c128, minY), inv256)));
    V j1 = vfloor(mul(sub(maxY, c128), inv256));
    j1 = _mm512_mask_sub_pd(j1, bottomEdge & eq(add(mul(j1, c256), c128), maxY), j1, set1(1.0));
    j0 = vmax(j0, zero);
    j1 = vmin(j1, set1(double(target.height - 1)));
    ok &= le(j0, j1);
    // Columns likewise, at most 64 of them on the frame.
    V cx0 = vmax(sub(zero, vfloor(mul(sub(c128, minX), inv256))), zero);
    V cx1 = vmin(vfloor(mul(sub(maxX, c128), inv256)), set1(double(target.width - 1)));
    ok &= le(cx0, cx1) & lt(sub(cx1, cx0), set1(double(kMaxBlockColumns)));
    // Edge values within 32 bits over the rectangle the block rasteriser may evaluate.
    const V Wx = sub(maxX, minX), Wy = sub(maxY, minY);
    ok &= lt(Wx, set1(double(kMaxEdgeDelta))) & lt(Wy, set1(double(kMaxEdgeDelta)));
    const V lastColumn =
        sub(add(cx0, mul(set1(16.0), add(vfloor(mul(sub(cx1, cx0), set1(1.0 / 16.0))), set1(1.0)))),
            set1(1.0));
    const V left = add(mul(c256, cx0), c128), right = add(mul(c256, lastColumn), c128);
    const V top = add(mul(c256, j0), c128), bottom = add(mul(c256, j1), c128);
    const V Dx =
        vmax(vmax(sub(right, minX), sub(maxX, left)), vmax(sub(minX, left), sub(left, maxX)));
    const V Dy =
        vmax(vmax(sub(bottom, minY), sub(maxY, top)), vmax(sub(minY, top), sub(top, maxY)));
    ok &= lt(add(add(mul(Dx, Wy), mul(Dy, Wx)), set1(1.0)), set1(2147483648.0));
    if (!ok) return 0;

    for (int k = 0; k < 4; ++k) {
        const int b = (k + 1) % 4;
        const V dx = sub(PX[b], PX[k]), dy = sub(PY[b], PY[k]);
        const M sloped = _mm512_cmp_pd_mask(dy, zero, _CMP_NEQ_OQ);
        const V bias = _mm512_maskz_mov_pd(lt(dy, zero), set1(1.0));
        const V C = sub(sub(mul(sub(left, PX[k]), dy), mul(sub(top, PY[k]), dx)), bias);
        _mm256_store_si256(reinterpret_cast<__m256i*>(out.A[k]),
                           _mm512_maskz_cvtpd_epi32(0xFF, mul(c256, dy)));
        _mm256_store_si256(reinterpret_cast<__m256i*>(out.B[k]),
                           _mm512_maskz_cvtpd_epi32(sloped, mul(set1(-256.0), dx)));
        _mm256_store_si256(reinterpret_cast<__m256i*>(out.C[k]),
                           _mm512_maskz_cvtpd_epi32(sloped, C));
    }
    _mm256_store_si256(reinterpret_cast<__m256i*>(out.cx0), _mm512_maskz_cvtpd_epi32(0xFF, cx0));
    _mm256_store_si256(reinterpret_cast<__m256i*>(out.cx1), _mm512_maskz_cvtpd_epi32(0xFF, cx1));
    _mm256_store_si256(reinterpret_cast<__m256i*>(out.j0), _mm512_maskz_cvtpd_epi32(0xFF, j0));
    _mm256_store_si256(reinterpret_cast<__m256i*>(out.j1), _mm512_maskz_cvtpd_epi32(0xFF, j1));
    return ok;
}
#endif

}  // namespace

bool QuadBatch::available() {
#if QM_SW_X86
    return has_avx512dq() && block_rasteriser_available();
#else
    return false;
#endif
}

bool QuadBatch::add(const PolyVertex* q, const Texture* texture) {
    if (texture && (texture->width <= 0 || texture->height <= 0)) texture = nullptr;
    const int l = count_;
    for (int k = 0; k < 4; ++k) {
        x_[k][l] = q[k].x;
        y_[k][l] = q[k].y;
        tx_[k][l] = q[k].tx;
        ty_[k][l] = q[k].ty;
        colour_[k][l] = q[k].colour;
    }
    texture_[l] = texture;
    texWidth_[l] = texture ? texture->width : 0;
    texHeight_[l] = texture ? texture->height : 0;
    return ++count_ == kLanes;
}

void QuadBatch::draw(const Target& target, const BlendOp& op, SourceTables& tables) {
    const int count = count_;
    count_ = 0;
    if (!count || !target.pixels || target.width <= 0 || target.height <= 0) return;
#if QM_SW_X86
    __mmask8 textured = 0;
    for (int l = 0; l < count; ++l) textured |= __mmask8(texture_[l] ? 1u << l : 0u);
    LaneResults r;
    const __mmask8 block = set_up(x_, y_, tx_, ty_, colour_, texWidth_, texHeight_, textured,
                                  __mmask8((1u << count) - 1), target, r);
    for (int l = 0; l < count; ++l) {
        if (!((block >> l) & 1)) {
            PolyVertex q[4];
            for (int k = 0; k < 4; ++k) {
                q[k] = PolyVertex{x_[k][l], y_[k][l], tx_[k][l], ty_[k][l], colour_[k][l]};
            }
            draw_fan(target, q, 4, texture_[l], op, tables);
            continue;
        }
        BlockSource source;
        const std::uint32_t tint = packed_to_pixel(colour_[0][l]);
        if (const Texture* t = texture_[l]) {
            source.table = tables.get(*t, tint, op);
            source.stride = t->height;
            source.steps = TexelSteps{r.U0[l],
                                      r.Ux[l],
                                      r.Uy[l],
                                      r.V0[l],
                                      r.Vx[l],
                                      r.Vy[l],
                                      std::int32_t(r.du[l]),
                                      std::int32_t(r.dv[l])};
        } else {
            source.colour = prepare_source(op, tint);
        }
        BlockEdges e;
        for (int k = 0; k < 4; ++k) e.A[k] = r.A[k][l], e.B[k] = r.B[k][l], e.C[k] = r.C[k][l];
        e.cx0 = r.cx0[l], e.cx1 = r.cx1[l], e.j0 = r.j0[l], e.j1 = r.j1[l];
        draw_block_edges(target, e, source);
    }
#else
    (void)op, (void)tables;
#endif
}

}  // namespace sw
