// dg_str.cpp - storage, joining and number reading of the runtime string.
#include "runtime/core/dg_str.h"

#include <climits>
#include <cstring>

namespace {

bool is_space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

}  // namespace

char* DGStr::make_room(std::size_t length) {
    char* target = store_.local;
    if (length > kLocalBytes) {
        target = new char[length + 1];
        store_.heap = target;
    }
    target[length] = '\0';
    length_ = length;
    return target;
}

DGStr::DGStr(const char* text) : DGStr(text, text ? std::strlen(text) : 0) {}

DGStr::DGStr(const char* bytes, std::size_t length) : DGStr() {
    char* target = make_room(length);
    if (length > 0) std::memcpy(target, bytes, length);
}

DGStr::DGStr(const DGStr& other) : DGStr(other.c_str(), other.length_) {}

DGStr& DGStr::operator=(const DGStr& other) {
    if (this != &other) assign(other.c_str(), other.length_);
    return *this;
}

// A short text into a string that holds a short one is copied in place. Otherwise copy, then
// swap: this string changes only once the copy is whole, and the copy is taken before the old
// text goes.
DGStr& DGStr::assign(const char* bytes, std::size_t length) {
    if (is_local() && length <= kLocalBytes) {
        if (length > 0) std::memmove(store_.local, bytes, length);
        store_.local[length] = '\0';
        length_ = length;
    } else {
        DGStr copy(bytes, length);
        swap(copy);
    }
    return *this;
}

std::int32_t DGStr::natural() const {
    const char* bytes = c_str();
    std::size_t i = 0;
    while (i < length_ && is_space(bytes[i])) ++i;
    bool negative = false;
    if (i < length_ && (bytes[i] == '+' || bytes[i] == '-')) {
        negative = bytes[i] == '-';
        ++i;
    }
    // Accumulate the magnitude in 64 bits and stop growing once past the 32-bit
    // range, so that any run of digits reads to a defined, saturated value.
    std::int64_t value = 0;
    const std::int64_t limit = std::int64_t(INT32_MAX) + 2;
    for (; i < length_ && bytes[i] >= '0' && bytes[i] <= '9'; ++i) {
        if (value < limit) value = value * 10 + (bytes[i] - '0');
    }
    if (negative) value = -value;
    if (value > INT32_MAX) return INT32_MAX;
    if (value < INT32_MIN) return INT32_MIN;
    return static_cast<std::int32_t>(value);
}

bool operator==(const DGStr& a, const DGStr& b) {
    return a.length_ == b.length_ && std::memcmp(a.c_str(), b.c_str(), a.length_) == 0;
}

// One block at most, filled in place: nothing to release should the allocation fail.
DGStr operator+(const DGStr& a, const DGStr& b) {
    DGStr result;
    char* target = result.make_room(a.length_ + b.length_);
    std::memcpy(target, a.c_str(), a.length_);
    std::memcpy(target + a.length_, b.c_str(), b.length_);
    return result;
}

DGStr operator+(const DGStr& a, const char* b) {
    return a + DGStr(b);
}
