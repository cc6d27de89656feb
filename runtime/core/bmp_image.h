// bmp_image.h - decoding of Windows bitmap (BMP) files into sprite images.
//
// Reads uncompressed bitmaps: 24- and 32-bit, 16- and 32-bit with colour masks, and 1-, 4- and
// 8-bit paletted; bottom-up and top-down rows; the old 12-byte and the 40-byte-or-longer
// headers. Every offset and size is checked against the data before it is read, so malformed
// files are refused with a message and never read out of bounds. Alpha is ignored.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "runtime/renderers/renderer.h"

// Decodes the bitmap in data[0, size) into out (rows top-down, 0x00RRGGBB). False, with a
// message in error and out untouched, when the data is not a bitmap that can be read.
bool decode_bmp(const std::uint8_t* data, std::size_t size, Image& out, std::string& error);

// Reads and decodes the bitmap file at path: a regular file of at most 512 MB, refused unread
// when larger. False, with a message that starts with the path, when it cannot.
bool load_bmp_file(const char* path, Image& out, std::string& error);
