// dg_array.h - DGArray, the runtime's growable array of up to four dimensions.
//
// One implementation for every element type. The record has ten fields (storage, three
// strides, four sizes, the dimension count and the capacity); storage comes in steps of 64
// elements, always more than the element count. Misuse ends the program through the runtime's
// error path: 7 when sizing leaves no storage, 8 when appending to an array whose second size
// is set, 9 for an index outside the first dimension.
//
// Plain elements (points) live in one zeroed block. Elements that own storage (outlines,
// texts) live in a counted block: a 32-bit count word ahead of the elements, every element
// constructed empty, and all of them released from the last to the first when the block goes,
// whatever the sizes say. That difference is confined to dg_array_block below; the operations
// copy, empty and release elements only through it and through the element's own copy.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

#include "runtime/program_end.h"

namespace dg_array_block {

// Elements that are not trivially copyable own storage: they get a counted block.
template <typename T>
constexpr bool kCounted = !std::is_trivially_copyable<T>::value;

// Bytes ahead of the first element; the count word fills the last four of them, so the
// elements keep their own alignment.
template <typename T>
constexpr std::size_t kHeader = alignof(T) > sizeof(std::int32_t) ? alignof(T) : sizeof(std::int32_t);

// A block of count elements, each zero or empty; null when the storage cannot be had.
template <typename T>
T* allocate(std::int32_t count) {
    const std::size_t n = static_cast<std::size_t>(count);
    if (n > (SIZE_MAX - kHeader<T>) / sizeof(T)) return nullptr;
    if constexpr (!kCounted<T>) {
        return static_cast<T*>(std::calloc(n, sizeof(T)));
    } else {
        char* raw = static_cast<char*>(std::malloc(kHeader<T> + n * sizeof(T)));
        if (!raw) return nullptr;
        std::int32_t word = count;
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

// Brings elements [0, count) back to zero (points) or to empty elements (owners).
template <typename T>
void clear(T* elements, std::int64_t count) {
    if constexpr (!kCounted<T>) {
        std::memset(static_cast<void*>(elements), 0, static_cast<std::size_t>(count) * sizeof(T));
    } else {
        for (std::int64_t i = 0; i < count; ++i) elements[i] = T();
    }
}

// Copies count elements: bytes for points, each element's own deep copy for owners.
template <typename T>
void copy(T* target, const T* source, std::int64_t count) {
    if constexpr (!kCounted<T>) {
        if (count > 0) std::memcpy(static_cast<void*>(target), source, static_cast<std::size_t>(count) * sizeof(T));
    } else {
        for (std::int64_t i = 0; i < count; ++i) target[i] = source[i];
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
    // A copy is copy assignment to an array that has no storage yet.
    DGArray(const DGArray& other) { *this = other; }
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

    void release_storage() {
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

// The smallest multiple of 64 above n; -1 when that exceeds the 32-bit range.
inline std::int64_t capacity_for(std::int64_t n) {
    if (n < 0) return -1;
    const std::int64_t m = n / 64 * 64 + 64;
    return m > INT32_MAX ? -1 : m;
}

// Products of sizes wrap to 32 bits as the fields hold them; computed wide to stay defined.
inline std::int32_t wrap32(std::int64_t v) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(v)));
}

}  // namespace dg_array_detail

// Sizes the array and clears it. Storage is replaced when it is too small or when the first
// size is 0 or below; otherwise it is reused and its first m elements cleared (m being the new
// capacity by the sizing rule). Error 7 when no storage results.
template <typename T>
void DIM(DGArray<T>& array, std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d) {
    const std::int64_t m = dg_array_detail::capacity_for(dg_array_detail::element_count(a, b, c, d));
    if (m < 0 || array.capacity < m || a <= 0) {
        T* old = array.data;
        array.data = nullptr;
        array.capacity = 0;
        if (old) dg_array_block::release(old);
        if (m > 0) {
            array.data = dg_array_block::allocate<T>(static_cast<std::int32_t>(m));
            if (array.data) array.capacity = static_cast<std::int32_t>(m);
        }
    } else {
        dg_array_block::clear(array.data, m);
    }
    if (!array.data) rt_runtime_error(7);

    const std::int32_t first = a > 0 ? a : 0;
    array.dimCount = d != 0 ? 4 : c != 0 ? 3 : b != 0 ? 2 : a > 0 ? 1 : 0;
    array.dim0 = first;
    array.dim1 = b;
    array.dim2 = c;
    array.dim3 = d;
    array.stride1 = first;
    array.stride2 = dg_array_detail::wrap32(std::int64_t(first) * b);
    array.stride3 = dg_array_detail::wrap32(std::int64_t(first) * b * c);
}

// Resizes the array keeping its first min(dim0, a) elements, always on a fresh block.
// A first size below 1 only zeroes the sizes; the storage and its elements stay.
template <typename T>
void REDIM(DGArray<T>& array, std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d) {
    if (a < 1) {
        array.dim0 = array.dim1 = array.dim2 = array.dim3 = 0;
        array.stride1 = array.stride2 = array.stride3 = 0;
        array.dimCount = 0;
        return;
    }
    DGArray<T> fresh;
    DIM(fresh, a, b, c, d);
    if (array.dimCount > 0) {
        dg_array_block::copy(fresh.data, array.data, array.dim0 < a ? array.dim0 : a);
    }
    // The array takes the fresh record; the old block goes with `fresh` and is released there.
    array.swap_fields(fresh);
}

// Appends one element. The element arrives by value, so an element of the same array can be
// appended: the copy is taken before the array changes. Error 8 when dim1 is not 0.
template <typename T>
void DIMPUSH(DGArray<T>& array, T element) {
    if (array.dim1 != 0) rt_runtime_error(8);
    const std::int32_t n = array.dim0 + 1;
    REDIM(array, n, 0, 0, 0);
    array.data[n - 1] = element;
}

// The size of dimension n (0 to 3); 0 for any other n.
template <typename T>
std::int32_t BOUNDS(const DGArray<T>& array, std::int32_t n) {
    switch (n) {
        case 0: return array.dim0;
        case 1: return array.dim1;
        case 2: return array.dim2;
        case 3: return array.dim3;
        default: return 0;
    }
}

template <typename T>
DGArray<T>& DGArray<T>::operator=(const DGArray& other) {
    if (this == &other) return *this;  // copying onto itself would clear the source first
    DIM(*this, other.dim0, other.dim1, other.dim2, other.dim3);
    dg_array_block::copy(data, other.data,
                         dg_array_detail::element_count(other.dim0, other.dim1, other.dim2, other.dim3));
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
