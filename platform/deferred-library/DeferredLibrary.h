// A shared library opened when one of its functions is first called rather than when the program
// starts, and the definitions that hand the program's calls on to it. Libraries that bring in
// dozens of others (the media engine, the HTTP library) would otherwise be loaded, and their
// constructors run, before the first window shows.
#pragma once

#include <dlfcn.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <tuple>

namespace platform {

class DeferredLibrary
{
public:
    // name: the library's file name as the loader finds it; opened: run once, right after the
    // library is opened and before any of its functions is handed out.
    constexpr explicit DeferredLibrary(const char* name, void (*opened)(void* handle) = nullptr)
        : m_name(name)
        , m_opened(opened)
    {
    }
    DeferredLibrary(const DeferredLibrary&) = delete;
    DeferredLibrary& operator=(const DeferredLibrary&) = delete;

    // The named function. A library or a function that cannot be had ends the program with a
    // message that names it, as the loader would have refused to start the program.
    void* function(const char* name)
    {
        open();
        void* function = dlsym(m_handle.load(std::memory_order_acquire), name);
        if (!function)
            fail(name);
        return function;
    }

    void open()
    {
        std::call_once(m_once, [this] {
            void* handle = dlopen(m_name, RTLD_NOW | RTLD_LOCAL);
            if (!handle)
                fail(m_name);
            if (m_opened)
                m_opened(handle);
            m_handle.store(handle, std::memory_order_release);
        });
    }

    bool isOpen() const { return m_handle.load(std::memory_order_acquire) != nullptr; }

private:
    [[noreturn]] static void fail(const char* what)
    {
        const char* detail = dlerror();
        std::fprintf(stderr, "%s: %s\n", what, detail ? detail : "not found");
        std::abort();
    }

    const char* m_name;
    void (*m_opened)(void*);
    std::once_flag m_once;
    std::atomic<void*> m_handle{nullptr};
};

namespace deferred {
template <typename F>
struct Signature;
template <typename R, typename... A>
struct Signature<R(A...)> {
    using Result = R;
    using Arguments = std::tuple<A...>;
};
template <typename F>
using Result = typename Signature<F>::Result;
template <typename F, int I>
using Arg = std::tuple_element_t<I, typename Signature<F>::Arguments>;
} // namespace deferred

} // namespace platform

#define PLATFORM_DEFERRED_P0(f)
#define PLATFORM_DEFERRED_P1(f) platform::deferred::Arg<f, 0> a0
#define PLATFORM_DEFERRED_P2(f) PLATFORM_DEFERRED_P1(f), platform::deferred::Arg<f, 1> a1
#define PLATFORM_DEFERRED_P3(f) PLATFORM_DEFERRED_P2(f), platform::deferred::Arg<f, 2> a2
#define PLATFORM_DEFERRED_P4(f) PLATFORM_DEFERRED_P3(f), platform::deferred::Arg<f, 3> a3
#define PLATFORM_DEFERRED_P5(f) PLATFORM_DEFERRED_P4(f), platform::deferred::Arg<f, 4> a4
#define PLATFORM_DEFERRED_P6(f) PLATFORM_DEFERRED_P5(f), platform::deferred::Arg<f, 5> a5
#define PLATFORM_DEFERRED_P7(f) PLATFORM_DEFERRED_P6(f), platform::deferred::Arg<f, 6> a6
#define PLATFORM_DEFERRED_P8(f) PLATFORM_DEFERRED_P7(f), platform::deferred::Arg<f, 7> a7
#define PLATFORM_DEFERRED_P9(f) PLATFORM_DEFERRED_P8(f), platform::deferred::Arg<f, 8> a8
#define PLATFORM_DEFERRED_P10(f) PLATFORM_DEFERRED_P9(f), platform::deferred::Arg<f, 9> a9
#define PLATFORM_DEFERRED_P11(f) PLATFORM_DEFERRED_P10(f), platform::deferred::Arg<f, 10> a10
#define PLATFORM_DEFERRED_A0
#define PLATFORM_DEFERRED_A1 a0
#define PLATFORM_DEFERRED_A2 PLATFORM_DEFERRED_A1, a1
#define PLATFORM_DEFERRED_A3 PLATFORM_DEFERRED_A2, a2
#define PLATFORM_DEFERRED_A4 PLATFORM_DEFERRED_A3, a3
#define PLATFORM_DEFERRED_A5 PLATFORM_DEFERRED_A4, a4
#define PLATFORM_DEFERRED_A6 PLATFORM_DEFERRED_A5, a5
#define PLATFORM_DEFERRED_A7 PLATFORM_DEFERRED_A6, a6
#define PLATFORM_DEFERRED_A8 PLATFORM_DEFERRED_A7, a7
#define PLATFORM_DEFERRED_A9 PLATFORM_DEFERRED_A8, a8
#define PLATFORM_DEFERRED_A10 PLATFORM_DEFERRED_A9, a9
#define PLATFORM_DEFERRED_A11 PLATFORM_DEFERRED_A10, a10

// Defines the library's function `name` of n arguments, its types taken from the library's own
// declaration (a wrong count does not build): the first call finds the real function in
// `library` (a DeferredLibrary), every call is handed on to it.
#define PLATFORM_DEFERRED_FUNCTION(library, name, n)                                                               \
    extern "C" platform::deferred::Result<decltype(name)> name(PLATFORM_DEFERRED_P##n(decltype(name)))               \
    {                                                                                                              \
        static const auto real = reinterpret_cast<decltype(&name)>((library).function(#name));                    \
        return real(PLATFORM_DEFERRED_A##n);                                                                       \
    }
