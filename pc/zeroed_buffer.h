// A fixed-size array of zeroed elements whose pages the host maps only when first touched: a
// large calloc is served by fresh zero pages, so memory a run never uses costs it nothing.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <memory>
#include <new>
#include <type_traits>

namespace pc {

template <typename T>
class ZeroedBuffer {
    static_assert(std::is_trivial_v<T>);

public:
    explicit ZeroedBuffer(size_t count)
        : data_(static_cast<T*>(std::calloc(count, sizeof(T)))), size_(count) {
        if (!data_) throw std::bad_alloc();
    }

    T* data() { return data_.get(); }
    const T* data() const { return data_.get(); }
    size_t size() const { return size_; }
    T& operator[](size_t i) { return data_.get()[i]; }
    const T& operator[](size_t i) const { return data_.get()[i]; }

private:
    struct Free {
        void operator()(T* p) const { std::free(p); }
    };
    std::unique_ptr<T, Free> data_;
    size_t size_;
};

}  // namespace pc
