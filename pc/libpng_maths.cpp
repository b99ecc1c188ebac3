// libpng's core refers to four functions of the maths library (pow, floor, frexp and modf: for
// gamma tables and numbers written as text, which none of our PNG writers uses). A program
// that links libpng's archive takes them from here instead (the link wraps them), so that its
// start maps no maths library: each loads libm the first time it is called, and calls its own.
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>

namespace {

template <typename Function>
Function* MathsLibraryFunction(const char* name) {
    static void* const library = dlopen("libm.so.6", RTLD_NOW | RTLD_LOCAL);
    void* const function = library ? dlsym(library, name) : nullptr;
    if (function == nullptr) {
        std::fprintf(stderr, "cannot load %s from the maths library: %s\n", name, dlerror());
        std::abort();
    }
    return reinterpret_cast<Function*>(function);
}

}  // namespace

extern "C" {

double __wrap_pow(double x, double y) {
    static auto* const real = MathsLibraryFunction<double(double, double)>("pow");
    return real(x, y);
}

double __wrap_floor(double x) {
    static auto* const real = MathsLibraryFunction<double(double)>("floor");
    return real(x);
}

double __wrap_frexp(double x, int* exponent) {
    static auto* const real = MathsLibraryFunction<double(double, int*)>("frexp");
    return real(x, exponent);
}

double __wrap_modf(double x, double* whole) {
    static auto* const real = MathsLibraryFunction<double(double, double*)>("modf");
    return real(x, whole);
}

}  // extern "C"
