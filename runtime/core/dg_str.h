// dg_str.h - DGStr, the runtime's text type.
//
// A byte string that owns its storage; bytes are taken as they stand (no character set, NUL
// allowed inside). Runtime commands take texts by constant reference and return new ones by
// value. Copies are deep; moves swap contents, so the moved-from string keeps what the target
// held before (the project defaults rely on that when they name the application).
//
// Texts of up to kLocalBytes bytes live inside the record, longer ones in a heap block of their
// own: the loader splits every shape file into tens of thousands of short pieces (numbers, ids,
// key names), which then cost no allocation. Which of the two holds a text follows from its
// length alone, so a swap exchanges the records' bytes and nothing else.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>

class DGStr {
  public:
    DGStr() noexcept : store_{} {}
    DGStr(const char*
              text);  // NOLINT(google-explicit-constructor): literals convert, as in the runtime
    DGStr(const char* bytes, std::size_t length);
    DGStr(const DGStr& other);
    DGStr(DGStr&& other) noexcept : DGStr() { swap(other); }
    ~DGStr() {
        if (!is_local()) delete[] store_.heap;
    }

    DGStr& operator=(const DGStr& other);
    // Replaces the text by a copy of length bytes, which may lie in this string itself. Should
    // no block be had for a long text, std::bad_alloc leaves the string as it was.
    DGStr& assign(const char* bytes, std::size_t length);
    // Exchanges contents: the source ends with what this string held.
    DGStr& operator=(DGStr&& other) noexcept {
        swap(other);
        return *this;
    }
    void swap(DGStr& other) noexcept {
        std::swap(length_, other.length_);
        std::swap(store_, other.store_);
    }

    // The bytes, always followed by a NUL; "" for an empty string. The pointer is valid until
    // the string changes, is swapped or goes.
    const char* c_str() const { return is_local() ? store_.local : store_.heap; }
    std::size_t length() const { return length_; }
    bool empty() const { return length_ == 0; }
    char operator[](std::size_t i) const { return c_str()[i]; }

    // The decimal whole number at the start of the text: leading white space skipped, an
    // optional sign, then digits up to the first other byte; 0 when there is no digit.
    // Values beyond the 32-bit range saturate to INT32_MIN / INT32_MAX.
    std::int32_t natural() const;

    friend bool operator==(const DGStr& a, const DGStr& b);
    friend bool operator!=(const DGStr& a, const DGStr& b) { return !(a == b); }
    friend DGStr operator+(const DGStr& a, const DGStr& b);

    // The longest text held inside the record; one byte more would take a heap block.
    static constexpr std::size_t kLocalBytes = 15;

  private:
    bool is_local() const { return length_ <= kLocalBytes; }
    // Gives an empty string room for length bytes and their NUL (written here) and returns
    // where the bytes go. Throws std::bad_alloc, the string still empty, when no block is had.
    char* make_room(std::size_t length);

    std::size_t length_ = 0;
    union Store {
        char local[kLocalBytes + 1];  // the text and its NUL while length_ <= kLocalBytes
        char* heap;                   // a block of length_ + 1 bytes otherwise
    } store_;
};

// A new string: the two texts joined; neither operand changes.
DGStr operator+(const DGStr& a, const DGStr& b);
DGStr operator+(const DGStr& a, const char* b);
