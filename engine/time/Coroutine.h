#pragma once

// C++20 coroutines' library part. The web build's standard library (libc++ 13) has it only as
// <experimental/coroutine>, which its compiler (clang 14) also takes for std's: the names are
// brought into std there, so the routines' code is the same in both builds.
#if __has_include(<coroutine>)
#include <coroutine>
#else
#include <experimental/coroutine>
namespace std {
using std::experimental::coroutine_handle;
using std::experimental::coroutine_traits;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
} // namespace std
#endif
