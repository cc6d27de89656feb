// array_support.h - helpers shared by the array tests.
//
// Fields: the ten fields of an array record as one comparable value (storage shown as present
// or not). Owner: an element of the tests' own that owns storage (so arrays of it use the
// counted block), counts the owners alive, logs the value of every owner it releases, and can
// be told to fail its n-th copy as a failed allocation would. Relies on runtime/runtime.h.
#pragma once

#include <cstdint>
#include <cstring>
#include <new>
#include <ostream>
#include <vector>

#include "runtime/runtime.h"

struct Fields {
    bool hasData;
    std::int32_t stride1, stride2, stride3;
    std::int32_t dim0, dim1, dim2, dim3;
    std::int32_t dimCount, capacity;

    bool operator==(const Fields& o) const {
        return hasData == o.hasData && stride1 == o.stride1 && stride2 == o.stride2 &&
               stride3 == o.stride3 && dim0 == o.dim0 && dim1 == o.dim1 && dim2 == o.dim2 &&
               dim3 == o.dim3 && dimCount == o.dimCount && capacity == o.capacity;
    }
};

inline std::ostream& operator<<(std::ostream& os, const Fields& f) {
    return os << "{data " << (f.hasData ? "set" : "null") << ", strides " << f.stride1 << ' '
              << f.stride2 << ' ' << f.stride3 << ", dims " << f.dim0 << ' ' << f.dim1 << ' '
              << f.dim2 << ' ' << f.dim3 << ", dimCount " << f.dimCount << ", capacity "
              << f.capacity << '}';
}

template <typename T>
Fields fields_of(const DGArray<T>& a) {
    return {a.data != nullptr, a.stride1, a.stride2, a.stride3, a.dim0, a.dim1, a.dim2, a.dim3,
            a.dimCount,        a.capacity};
}

// The fields of an empty record: no storage, everything 0.
inline Fields empty_record() {
    return {false, 0, 0, 0, 0, 0, 0, 0, 0, 0};
}

// The 32-bit word stored right ahead of the first element of a counted block.
template <typename T>
std::int32_t block_count_word(const DGArray<T>& a) {
    std::int32_t word;
    std::memcpy(&word, reinterpret_cast<const char*>(a.data) - sizeof word, sizeof word);
    return word;
}

// An element that owns one int on the heap (none while empty).
struct Owner {
    int* value = nullptr;

    static int& alive() {  // owners holding a value
        static int n = 0;
        return n;
    }
    static std::vector<int>& released() {  // values of the owners released, in order
        static std::vector<int> log;
        return log;
    }
    static int& copiesBeforeFailure() {  // < 0: copies never fail
        static int n = -1;
        return n;
    }

    Owner() noexcept = default;
    explicit Owner(int v) : value(new int(v)) { ++alive(); }
    Owner(const Owner& o) : value(o.duplicate()) {}
    Owner& operator=(const Owner& o) {
        if (this != &o) {
            int* copy = o.duplicate();
            drop();
            value = copy;
        }
        return *this;
    }
    ~Owner() { drop(); }

    // The value, or -1 while empty.
    int get() const { return value ? *value : -1; }

  private:
    // A new heap copy of the value; throws std::bad_alloc when the copy is set to fail.
    int* duplicate() const {
        int& left = copiesBeforeFailure();
        if (left == 0) throw std::bad_alloc();
        if (left > 0) --left;
        if (!value) return nullptr;
        ++alive();
        return new int(*value);
    }
    void drop() {
        if (!value) return;
        released().push_back(*value);
        --alive();
        delete value;
        value = nullptr;
    }
};
