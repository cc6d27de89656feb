// dg_str.cpp - storage, joining and number reading of the runtime string.
#include "runtime/core/dg_str.h"

#include <climits>
#include <cstring>
#include <utility>

namespace {

// A new NUL-terminated copy of length bytes, or null for an empty text.
char* duplicate(const char* bytes, std::size_t length) {
    if (length == 0) return nullptr;
    char* copy = new char[length + 1];
    std::memcpy(copy, bytes, length);
    copy[length] = '\0';
    return copy;
}

bool is_space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

}  // namespace

DGStr::DGStr(const char* text) : DGStr(text, text ? std::strlen(text) : 0) {}

DGStr::DGStr(const char* bytes, std::size_t length)
    : bytes_(duplicate(bytes, length)), length_(bytes_ ? length : 0) {}

DGStr::DGStr(const DGStr& other)
    : bytes_(duplicate(other.bytes_, other.length_)), length_(other.length_) {}

DGStr::~DGStr() {
    delete[] bytes_;
}

DGStr& DGStr::operator=(const DGStr& other) {
    if (this != &other) {
        DGStr copy(other);
        swap(copy);
    }
    return *this;
}

void DGStr::swap(DGStr& other) noexcept {
    std::swap(bytes_, other.bytes_);
    std::swap(length_, other.length_);
}

std::int32_t DGStr::natural() const {
    std::size_t i = 0;
    while (i < length_ && is_space(bytes_[i])) ++i;
    bool negative = false;
    if (i < length_ && (bytes_[i] == '+' || bytes_[i] == '-')) {
        negative = bytes_[i] == '-';
        ++i;
    }
    // Accumulate as a negative magnitude in 64 bits and stop growing once past the 32-bit
    // range, so that any run of digits reads to a defined, saturated value.
    std::int64_t value = 0;
    const std::int64_t limit = std::int64_t(INT32_MAX) + 2;
    for (; i < length_ && bytes_[i] >= '0' && bytes_[i] <= '9'; ++i) {
        if (value < limit) value = value * 10 + (bytes_[i] - '0');
    }
    if (negative) value = -value;
    if (value > INT32_MAX) return INT32_MAX;
    if (value < INT32_MIN) return INT32_MIN;
    return static_cast<std::int32_t>(value);
}

bool operator==(const DGStr& a, const DGStr& b) {
    return a.length_ == b.length_ &&
           (a.length_ == 0 || std::memcmp(a.bytes_, b.bytes_, a.length_) == 0);
}

// One block, filled in place: nothing to release should the allocation fail.
DGStr operator+(const DGStr& a, const DGStr& b) {
    DGStr result;
    const std::size_t total = a.length_ + b.length_;
    if (total == 0) return result;
    result.bytes_ = new char[total + 1];
    result.length_ = total;
    std::memcpy(result.bytes_, a.c_str(), a.length_);
    std::memcpy(result.bytes_ + a.length_, b.c_str(), b.length_);
    result.bytes_[total] = '\0';
    return result;
}

DGStr operator+(const DGStr& a, const char* b) {
    return a + DGStr(b);
}
