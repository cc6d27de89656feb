// bmp_image.cpp - the BMP decoder: headers checked first, then rows converted to 0x00RRGGBB.
// Files are read whole through file_read.h: regular files only, opened without blocking.
#include "runtime/core/bmp_image.h"

#include <vector>

#include "runtime/core/file_read.h"

namespace {

constexpr std::int64_t kMaxSide = 16384;                               // pixels per row or column
constexpr std::int64_t kMaxPixels = 64 * 1024 * 1024;                  // pixels per image
constexpr std::size_t kMaxFileBytes = std::size_t(512) * 1024 * 1024;  // refused unread above

std::uint32_t u16(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8;
}
std::uint32_t u32(const std::uint8_t* p) {
    return u16(p) | u16(p + 2) << 16;
}
std::int32_t s32(const std::uint8_t* p) {
    return std::int32_t(u32(p));
}

// One channel described by a colour mask: where it sits and how to widen it to 8 bits.
struct Channel {
    std::uint32_t mask = 0;
    int shift = 0;
    std::uint32_t max = 0;  // mask >> shift; 0 when the mask is empty

    explicit Channel(std::uint32_t m) : mask(m) {
        if (!m) return;
        while (!(m & 1u)) m >>= 1, ++shift;
        max = m;
    }
    // The channel of the pixel value, scaled to 0..255 (0 for an empty mask).
    std::uint32_t level(std::uint32_t value) const {
        if (!max) return 0;
        const std::uint64_t v = (value & mask) >> shift;
        return std::uint32_t((v * 255 + max / 2) / max);
    }
};

// A mask is usable when its bits are contiguous.
bool contiguous(std::uint32_t m) {
    if (!m) return true;
    while (!(m & 1u)) m >>= 1;
    return (m & (m + 1)) == 0;
}

}  // namespace

bool decode_bmp(const std::uint8_t* data, std::size_t size, Image& out, std::string& error) {
    if (!data || size < 26 || data[0] != 'B' || data[1] != 'M') {
        error = "not a BMP file";
        return false;
    }
    const std::uint32_t pixelOffset = u32(data + 10);
    const std::uint32_t headerSize = u32(data + 14);
    const bool core = headerSize == 12;
    if (!core && (headerSize < 40 || headerSize > size - 14)) {
        error = "unsupported or truncated BMP header";
        return false;
    }
    std::int64_t width, height;
    std::uint32_t bits, compression = 0, coloursUsed = 0;
    if (core) {
        width = u16(data + 18);
        height = u16(data + 20);
        bits = u16(data + 24);
    } else {
        width = s32(data + 18);
        height = s32(data + 22);
        bits = u16(data + 28);
        compression = u32(data + 30);
        coloursUsed = u32(data + 46);
    }
    const bool topDown = height < 0;
    if (topDown) height = -height;
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide ||
        width * height > kMaxPixels) {
        error = "BMP size out of range";
        return false;
    }
    // 0: plain RGB; 3: colour masks (BITFIELDS), for 16 and 32 bits only.
    const bool masked = compression == 3;
    const bool paletted = bits == 1 || bits == 4 || bits == 8;
    if (!(compression == 0 || (masked && (bits == 16 || bits == 32))) ||
        !(paletted || bits == 16 || bits == 24 || bits == 32)) {
        error = "unsupported BMP format (compressed or unusual bit depth)";
        return false;
    }

    // Colour masks: after a 40-byte header, or inside a longer one.
    const std::size_t afterHeader = 14 + std::size_t(headerSize);
    Channel red(0x00FF0000u), green(0x0000FF00u), blue(0x000000FFu);
    std::size_t paletteStart = afterHeader;
    if (bits == 16 && !masked)
        red = Channel(0x7C00u), green = Channel(0x03E0u), blue = Channel(0x001Fu);
    if (masked) {
        // A 40-byte header is followed by the three masks; longer headers hold them at 54.
        if (headerSize == 40 ? size < 54 + 12 : headerSize < 52) {
            error = "truncated BMP colour masks";
            return false;
        }
        const std::uint8_t* m = data + 54;
        const std::uint32_t rm = u32(m), gm = u32(m + 4), bm = u32(m + 8);
        if (!contiguous(rm) || !contiguous(gm) || !contiguous(bm)) {
            error = "unusable BMP colour masks";
            return false;
        }
        red = Channel(rm), green = Channel(gm), blue = Channel(bm);
        if (headerSize == 40) paletteStart += 12;
    }

    // Palette: 4 bytes an entry (3 with the old header), as many as declared, at most 2^bits.
    std::vector<std::uint32_t> palette;
    if (paletted) {
        const std::size_t entryBytes = core ? 3 : 4;
        std::size_t entries = std::size_t(1) << bits;
        if (coloursUsed != 0 && coloursUsed < entries) entries = coloursUsed;
        if (paletteStart > size || (size - paletteStart) / entryBytes < entries) {
            error = "truncated BMP palette";
            return false;
        }
        palette.resize(std::size_t(1) << bits, 0u);  // indices past the palette draw black
        for (std::size_t k = 0; k < entries; ++k) {
            const std::uint8_t* e = data + paletteStart + k * entryBytes;
            palette[k] = std::uint32_t(e[2]) << 16 | std::uint32_t(e[1]) << 8 | e[0];
        }
    }

    const std::uint64_t stride = (std::uint64_t(width) * bits + 31) / 32 * 4;
    if (pixelOffset > size || (size - pixelOffset) / stride < std::uint64_t(height)) {
        error = "truncated BMP pixel data";
        return false;
    }

    Image image;
    image.width = int(width);
    image.height = int(height);
    image.pixels.resize(std::size_t(width) * std::size_t(height));
    for (std::int64_t row = 0; row < height; ++row) {
        const std::uint8_t* src = data + pixelOffset + std::size_t(row) * stride;
        const std::int64_t y = topDown ? row : height - 1 - row;
        std::uint32_t* dst = &image.pixels[std::size_t(y) * std::size_t(width)];
        for (std::int64_t x = 0; x < width; ++x) {
            std::uint32_t p;
            if (paletted) {
                const std::uint64_t bit = std::uint64_t(x) * bits;
                const std::uint32_t byte = src[bit / 8];
                const std::uint32_t index = (byte >> (8 - bits - bit % 8)) & ((1u << bits) - 1);
                p = palette[index];
            } else if (bits == 24) {
                const std::uint8_t* s = src + 3 * x;
                p = std::uint32_t(s[2]) << 16 | std::uint32_t(s[1]) << 8 | s[0];
            } else {
                const std::uint32_t v = bits == 16 ? u16(src + 2 * x) : u32(src + 4 * x);
                p = red.level(v) << 16 | green.level(v) << 8 | blue.level(v);
            }
            dst[x] = p;
        }
    }
    out = std::move(image);
    return true;
}

bool load_bmp_file(const char* path, Image& out, std::string& error) {
    std::string bytes;
    std::string problem;
    if (!rt_read_whole_file(path, kMaxFileBytes, bytes, problem)) {
        error = std::string(path) + ": not read: " + problem;
        return false;
    }
    if (!decode_bmp(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), out,
                    problem)) {
        error = std::string(path) + ": " + problem;
        return false;
    }
    return true;
}
