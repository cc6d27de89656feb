// dg_array.h - DGArray, the runtime's growable array of up to four dimensions.
//
// One implementation for every element type. The record has ten fields (storage, three
// strides, four sizes, the dimension count and the capacity); storage comes in steps of 64
// elements, always more than the element count. Misuse ends the program through the runtime's
// error path (runtime/program_end.h): 7 when sizing leaves no storage, 8 when appending to an
// array whose second size is set, 9 for an index outside the first dimension.
//
// Plain elements (points) live in one zeroed block. Elements that own storage (outlines,
// texts) live in a counted block: a 32-bit count word ahead of the elements, every element
// constructed empty, and all of them released from the last to the first when the block goes,
// whatever the sizes say. That difference is confined to dg_array_block below; the operations
// copy, empty and release elements only through it and through the element's own copy.
//
// Storage that cannot be had throws std::bad_alloc inside an operation (also from an element's
// own copy, which may size arrays of its own). It unwinds to the outermost array operation, so
// that every temporary on the way is released and no array is left pointing at a released
// block, and only there becomes runtime error 7.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

#include "runtime/commands/program_end.h"

namespace dg_array_block {

// Elements that are not trivially copyable own storage: they get a counted block.
template <typename T>
constexpr bool kCounted = !std::is_trivially_copyable<T>::value;

// Bytes ahead of the first element; the count word fills the last four of them, so the
// elements keep their own alignment.
template <typename T>
constexpr std::size_t kHeader = alignof(T) > sizeof(std::int32_t) ? alignof(T)
                                                                  : sizeof(std::int32_t);

// Brings elements [from, count) back to zero (points) or to empty elements (owners), each owner
// by the assignment of an empty element.
template <typename T>
void clear(T* elements, std::int64_t from, std::int64_t count) {
    if (from >= count) return;
    if constexpr (!kCounted<T>) {
        std::memset(static_cast<void*>(elements + from), 0,
                    static_cast<std::size_t>(count - from) * sizeof(T));
    } else {
        for (std::int64_t i = from; i < count; ++i) elements[i] = T();
    }
}

// A block of count elements, each zero or empty; null when the storage cannot be had. Plain
// elements below `overwritten` are left as they come: the caller copies into them before anyone
// can read them, so clearing them would be wasted.
template <typename T>
T* allocate(std::int32_t count, std::int64_t overwritten) {
    static_assert(alignof(T) <= alignof(std::max_align_t), "blocks come from malloc");
    const std::size_t n = static_cast<std::size_t>(count);
    if (n > (SIZE_MAX - kHeader<T>) / sizeof(T)) return nullptr;
    if constexpr (!kCounted<T>) {
        if (overwritten <= 0) return static_cast<T*>(std::calloc(n, sizeof(T)));
        T* elements = static_cast<T*>(std::malloc(n * sizeof(T)));
        if (elements) clear(elements, overwritten, count);
        return elements;
    } else {
        // Empty elements are built without failing, so a block is never left half-built.
        static_assert(std::is_nothrow_default_constructible<T>::value,
                      "empty elements cannot fail");
        char* raw = static_cast<char*>(std::malloc(kHeader<T> + n * sizeof(T)));
        if (!raw) return nullptr;
        const std::int32_t word = count;
        std::memcpy(raw + kHeader<T> - sizeof word, &word, sizeof word);
        T* elements = reinterpret_cast<T*>(raw + kHeader<T>);
        for (std::size_t i = 0; i < n; ++i) new (elements + i) T();
        return elements;
    }
}

// The number of elements the counted block was allocated with.
template <typename T>
std::int32_t count_word(const T* elements) {
    std::int32_t word;
    std::memcpy(&word, reinterpret_cast<const char*>(elements) - sizeof word, sizeof word);
    return word;
}

// Releases a block: a counted block's elements from the last to the first, then the block.
template <typename T>
void release(T* elements) {
    if constexpr (!kCounted<T>) {
        std::free(elements);
    } else {
        for (std::int32_t i = count_word(elements) - 1; i >= 0; --i) elements[i].~T();
        std::free(reinterpret_cast<char*>(elements) - kHeader<T>);
    }
}

// Copies count elements: bytes for points, each element's own deep copy for owners.
template <typename T>
void copy(T* target, const T* source, std::int64_t count) {
    if constexpr (!kCounted<T>) {
        if (count > 0) {
            std::memcpy(static_cast<void*>(target), source,
                        static_cast<std::size_t>(count) * sizeof(T));
        }
    } else {
        for (std::int64_t i = 0; i < count; ++i) target[i] = source[i];
    }
}

// Releases what one element owns and leaves it empty in place (a plain element owns nothing).
template <typename T>
void empty_in_place(T& element) noexcept {
    if constexpr (kCounted<T>) {
        element.~T();
        new (&element) T();
    }
}

}  // namespace dg_array_block

template <typename T>
struct DGArray {
    T* data = nullptr;
    std::int32_t stride1 = 0;
    std::int32_t stride2 = 0;
    std::int32_t stride3 = 0;
    std::int32_t dim0 = 0;
    std::int32_t dim1 = 0;
    std::int32_t dim2 = 0;
    std::int32_t dim3 = 0;
    std::int32_t dimCount = 0;
    std::int32_t capacity = 0;

    DGArray() = default;
    // A copy is copy assignment to an array that has no storage yet. Delegating makes the new
    // array whole first, so a copy that fails part-way still releases what it took.
    DGArray(const DGArray& other) : DGArray() { *this = other; }
    // Sizes this array as other (DIM) and copies other's elements into it; other is unchanged.
    // Assigning an array to itself keeps its contents.
    DGArray& operator=(const DGArray& other);
    // Releases the storage and leaves the record without it.
    ~DGArray() { release_storage(); }

    // The element at index; a negative index is wrapped once by dim0. Error 9 outside 0..dim0-1
    // or without storage.
    T& operator()(std::int32_t index);
    const T& operator()(std::int32_t index) const;

    // Exchanges all ten fields with another record.
    void swap_fields(DGArray& other) noexcept {
        std::swap(data, other.data);
        std::swap(stride1, other.stride1);
        std::swap(stride2, other.stride2);
        std::swap(stride3, other.stride3);
        std::swap(dim0, other.dim0);
        std::swap(dim1, other.dim1);
        std::swap(dim2, other.dim2);
        std::swap(dim3, other.dim3);
        std::swap(dimCount, other.dimCount);
        std::swap(capacity, other.capacity);
    }

    // Releases the block (a counted one element by element, by its count word), then leaves
    // data null and dimCount and capacity 0; the sizes and strides stay as they were.
    void release_storage() noexcept {
        if (data) dg_array_block::release(data);
        data = nullptr;
        dimCount = 0;
        capacity = 0;
    }
};

namespace dg_array_detail {

// Element count of the given sizes: a first size below 1 counts 0, the others below 1 count 1.
// -1 when it exceeds the 32-bit range.
inline std::int64_t element_count(std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d) {
    std::int64_t n = a > 0 ? a : 0;
    for (std::int32_t s : {b, c, d}) {
        n *= s > 1 ? s : 1;
        if (n > INT32_MAX) return -1;
    }
    return n;
}

// The smallest multiple of 64 above n; -1 when n is -1 or the result exceeds the 32-bit range.
inline std::int64_t capacity_for(std::int64_t n) {
    if (n < 0) return -1;
    const std::int64_t m = n / 64 * 64 + 64;
    return m > INT32_MAX ? -1 : m;
}

// x × y wrapped to 32 bits, as the stride fields hold products of sizes; computed unsigned so
// that it stays defined whatever the sizes.
inline std::int32_t product32(std::int32_t x, std::int32_t y) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(x) * static_cast<std::uint32_t>(y));
}

// Sizes, strides and dimCount back to 0; storage and capacity untouched.
template <typename T>
void clear_sizes(DGArray<T>& array) {
    array.dim0 = array.dim1 = array.dim2 = array.dim3 = 0;
    array.stride1 = array.stride2 = array.stride3 = 0;
    array.dimCount = 0;
}

// Array operations under way, the outermost counting 1 (the runtime runs them on one thread).
inline int g_operationDepth = 0;

// Runs body as one array operation; false when storage could not be had in it. The throw of
// a nested operation (an element's copy sizing its own array) passes on to the outermost one,
// whose temporaries are then released on the way out.
template <typename Body>
bool completed(Body&& body) {
    struct Depth {
        Depth() { ++g_operationDepth; }
        ~Depth() { --g_operationDepth; }
    } depth;
    if (g_operationDepth > 1) {
        body();
        return true;
    }
    try {
        body();
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

// DIM's work. Storage is replaced when it is too small or when the first size is 0 or below
// (the old block released first), otherwise reused with its first m elements cleared, m being
// the capacity that the sizing rule gives. Throws std::bad_alloc when no block can be had,
// the sizes' element count or capacity exceeding the 32-bit fields included; the array is
// then an empty record without storage.
// A caller that copies into the first `overwritten` elements right after, with nothing between
// that could fail or read them, says so: plain elements there are not cleared first. The array
// ends as if they had been.
template <typename T>
void size(DGArray<T>& array, std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d,
          std::int64_t overwritten = 0) {
    const std::int64_t m = capacity_for(element_count(a, b, c, d));
    if (m < 0 || array.capacity < m || a <= 0) {
        T* old = array.data;
        array.data = nullptr;  // never left pointing at the block being released
        array.capacity = 0;
        if (old) dg_array_block::release(old);
        if (m > 0) {
            array.data = dg_array_block::allocate<T>(static_cast<std::int32_t>(m), overwritten);
        }
        if (!array.data) {
            clear_sizes(array);
            throw std::bad_alloc();
        }
        array.capacity = static_cast<std::int32_t>(m);
    } else {
        dg_array_block::clear(array.data, dg_array_block::kCounted<T> ? 0 : overwritten, m);
    }

    // The last three sizes are kept as passed: a negative one counts as present.
    const std::int32_t first = a > 0 ? a : 0;
    array.dimCount = d != 0 ? 4 : c != 0 ? 3 : b != 0 ? 2 : a > 0 ? 1 : 0;
    array.dim0 = first;
    array.dim1 = b;
    array.dim2 = c;
    array.dim3 = d;
    array.stride1 = first;
    array.stride2 = product32(first, b);
    array.stride3 = product32(product32(first, b), c);
}

// REDIM's work: a first size below 1 zeroes the sizes only; otherwise the array moves to a
// fresh block holding copies of its first min(dim0, a) elements. The array is untouched until
// the fresh block is complete; a throw releases the fresh block with whatever it holds.
template <typename T>
void resize(DGArray<T>& array, std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d) {
    if (a < 1) {
        clear_sizes(array);
        return;
    }
    const std::int64_t kept = array.dimCount > 0 ? (array.dim0 < a ? array.dim0 : a) : 0;
    DGArray<T> fresh;
    size(fresh, a, b, c, d, kept);
    dg_array_block::copy(fresh.data, array.data, kept);
    // The array takes the fresh record; its old block goes with `fresh` and is released there.
    array.swap_fields(fresh);
}

// Copy assignment's work: DIM with the source's sizes, then its elements copied.
template <typename T>
void assign(DGArray<T>& target, const DGArray<T>& source) {
    const std::int64_t n =
        source.data ? element_count(source.dim0, source.dim1, source.dim2, source.dim3) : 0;
    size(target, source.dim0, source.dim1, source.dim2, source.dim3, n);
    dg_array_block::copy(target.data, source.data, n);
}

}  // namespace dg_array_detail

// Sizes the array to (a, b, c, d) and clears it: first size max(a, 0), the others as passed;
// elements zero or empty. Error 7 when no storage results.
template <typename T>
void DIM(DGArray<T>& array, std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d) {
    if (!dg_array_detail::completed([&] { dg_array_detail::size(array, a, b, c, d); })) {
        rt_runtime_error(7);
    }
}

// Resizes the array keeping its first min(dim0, a) elements, always on a fresh block. A first
// size below 1 only zeroes the sizes, strides and dimCount: the storage and its elements stay.
// Error 7 when the fresh block or a kept element's copy cannot be had; the array is unchanged.
template <typename T>
void REDIM(DGArray<T>& array, std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d) {
    if (!dg_array_detail::completed([&] { dg_array_detail::resize(array, a, b, c, d); })) {
        rt_runtime_error(7);
    }
}

// Appends one element, making the array one-dimensional. The element arrives by value, so an
// element of the same array can be appended: the copy is taken before the array changes.
// Error 8, the array unchanged, when dim1 is not 0; error 7 when storage cannot be had. Either
// error releases the argument first.
template <typename T>
void DIMPUSH(DGArray<T>& array, T element) {
    if (array.dim1 != 0) {
        dg_array_block::empty_in_place(element);
        rt_runtime_error(8);
    }
    const bool done = dg_array_detail::completed([&] {
        const std::int32_t n = array.dim0 + 1;
        dg_array_detail::resize(array, n, 0, 0, 0);
        array.data[n - 1] = element;
    });
    if (!done) {
        dg_array_block::empty_in_place(element);
        rt_runtime_error(7);
    }
}

// The size of dimension n (0 to 3); 0 for any other n.
template <typename T>
std::int32_t BOUNDS(const DGArray<T>& array, std::int32_t n) {
    switch (n) {
        case 0:
            return array.dim0;
        case 1:
            return array.dim1;
        case 2:
            return array.dim2;
        case 3:
            return array.dim3;
        default:
            return 0;
    }
}

template <typename T>
DGArray<T>& DGArray<T>::operator=(const DGArray& other) {
    if (this == &other) return *this;  // copying onto itself would clear the source first
    if (!dg_array_detail::completed([&] { dg_array_detail::assign(*this, other); })) {
        rt_runtime_error(7);
    }
    return *this;
}

template <typename T>
T& DGArray<T>::operator()(std::int32_t index) {
    if (index < 0) index += dim0;
    if (index < 0 || !data || index >= dim0) rt_runtime_error(9);
    return data[index];
}

template <typename T>
const T& DGArray<T>::operator()(std::int32_t index) const {
    return const_cast<DGArray&>(*this)(index);
}
