// dg_str.h - DGStr, the runtime's text type.
//
// A byte string that owns its storage; bytes are taken as they stand (no character set, NUL
// allowed inside). Runtime commands take texts by constant reference and return new ones by
// value. Copies are deep; moves swap contents, so the moved-from string keeps what the target
// held before (the project defaults rely on that when they name the application).
#pragma once

#include <cstddef>
#include <cstdint>

class DGStr {
  public:
    DGStr() noexcept = default;
    DGStr(const char*
              text);  // NOLINT(google-explicit-constructor): literals convert, as in the runtime
    DGStr(const char* bytes, std::size_t length);
    DGStr(const DGStr& other);
    DGStr(DGStr&& other) noexcept { swap(other); }
    ~DGStr();

    DGStr& operator=(const DGStr& other);
    // Exchanges contents: the source ends with what this string held.
    DGStr& operator=(DGStr&& other) noexcept {
        swap(other);
        return *this;
    }
    void swap(DGStr& other) noexcept;

    // The bytes, always followed by a NUL; "" for an empty string.
    const char* c_str() const { return bytes_ ? bytes_ : ""; }
    std::size_t length() const { return length_; }
    bool empty() const { return length_ == 0; }
    char operator[](std::size_t i) const { return bytes_[i]; }

    // The decimal whole number at the start of the text: leading white space skipped, an
    // optional sign, then digits up to the first other byte; 0 when there is no digit.
    // Values beyond the 32-bit range saturate to INT32_MIN / INT32_MAX.
    std::int32_t natural() const;

    friend bool operator==(const DGStr& a, const DGStr& b);
    friend bool operator!=(const DGStr& a, const DGStr& b) { return !(a == b); }
    friend DGStr operator+(const DGStr& a, const DGStr& b);

  private:
    char* bytes_ = nullptr;  // null while empty
    std::size_t length_ = 0;
};

// A new string: the two texts joined; neither operand changes.
DGStr operator+(const DGStr& a, const DGStr& b);
DGStr operator+(const DGStr& a, const char* b);
