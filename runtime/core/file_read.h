// file_read.h - opening regular files and reading one whole, for the runtime's file readers.
//
// Files are opened without blocking (O_NONBLOCK), so a FIFO or a device in a file's place cannot
// stall the caller, and only regular files (or links to them) count. Each reader states the
// largest file it takes; a larger one is refused by its size before a byte of it is read, so a
// huge file costs neither time nor memory.
#pragma once

#include <cstddef>
#include <string>

// A descriptor open for reading on the regular file at path; -1 when path does not open for
// reading or is not a regular file. The caller closes it.
int rt_open_regular_file(const std::string& path);

// Reads the whole regular file at path into bytes. False, with bytes untouched and the reason in
// problem (one short phrase), when it does not open as a regular file, holds more than maxBytes,
// or cannot be read to its end. Never holds more than maxBytes + 1 bytes of it, even when the
// file grows while it is read.
bool rt_read_whole_file(const std::string& path, std::size_t maxBytes, std::string& bytes,
                        std::string& problem);
