// How the C++ runtime's own failures end in this program. The runtime's versions of these
// functions bring in far more than the program needs: its default terminate handler prints the
// exception's demangled type name on standard error, which a GUI program does not have, with
// the whole demangler and printf family behind it (83 KB); its throw helpers build
// std::logic_error and friends, whose reference-counted strings pull in a second copy of the
// string code (77 KB).
//
// These are the runtime's internal names: they were measured on the GNU C++ library of GCC 12
// (Debian's MinGW-w64), and another runtime may name, declare or use them differently. The
// build stops there rather than link something unmeasured.
#include <bits/c++config.h>

#if !defined(__GLIBCXX__) || _GLIBCXX_RELEASE != 12
#error \
    "runtime_failures.cpp replaces internals of the GNU C++ library of GCC 12 only: check \
that each function below still exists with this signature in this runtime, measure what it \
saves (bench/run), then widen this check."
#endif

#include <bits/functexcept.h>

#include <cstdlib>
#include <new>

#include "base/failure.h"

namespace __gnu_cxx {
// An exception escaped where none may (a destructor, a callback of the system's): the process
// ends as abruptly as with the runtime's handler.
void __verbose_terminate_handler() { std::abort(); }
}  // namespace __gnu_cxx

namespace std {
void __throw_bad_alloc() { throw bad_alloc(); }
void __throw_bad_array_new_length() { throw bad_array_new_length(); }
// A container or string used out of its bounds: a fault of the program, reported like any
// other failure, with the runtime's own words.
void __throw_length_error(const char* what) { throw base::Failure(what); }
void __throw_logic_error(const char* what) { throw base::Failure(what); }
void __throw_out_of_range(const char* what) { throw base::Failure(what); }
// The runtime passes a printf format and its arguments here; formatting them would bring the
// printf family back, and the format alone would show the user "%zu" placeholders.
void __throw_out_of_range_fmt(const char*, ...) {
  throw base::Failure("程序内部错误：访问超出了范围。请重新运行安装程序。");
}
}  // namespace std
