/* Included before every file of this folder (the -include option of CMakeLists.txt). It gives
   the files what musl's own build gives them, and pins the choices that would otherwise follow
   the machine, so that every build runs the same arithmetic. */
#ifndef SHAMBLE_MUSL_MATH_PORT_H
#define SHAMBLE_MUSL_MATH_PORT_H

/* musl builds with these: M_PI_2 and the like. */
#define _XOPEN_SOURCE 700

/* musl's internal features.h: the helpers are not exported from the program. */
#define hidden __attribute__((__visibility__("hidden")))

/* glibc's math.h declares internal names of its own that libm.h declares again with musl's
   arguments (the helpers of the double and long double sine, cosine and tangent, which are not
   part of this folder): read the C library's header first, then give musl's another name. */
#include <math.h>
#define __sin __musl_sin
#define __cos __musl_cos
#define __tan __musl_tan
#define __sinl __musl_sinl
#define __cosl __musl_cosl
#define __tanl __musl_tanl

/* pow picks another algorithm where the target has a fast fused multiply-add (an x86-64 built
   with -march=haswell, say, but never WebAssembly): take the plain one everywhere. */
#undef __FP_FAST_FMA
#undef __FP_FAST_FMAF

#if defined(__FLT_EVAL_METHOD__) && __FLT_EVAL_METHOD__ != 0
#error "float and double must be evaluated in their own precision (SSE2 on x86, WebAssembly)"
#endif

#endif
