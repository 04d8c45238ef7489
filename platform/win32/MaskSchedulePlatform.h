// Platform types named by the public header, Windows build: the real ones.
#ifndef MASKSCHEDULE_PLATFORM_H
#define MASKSCHEDULE_PLATFORM_H

#ifndef NOMINMAX
#define NOMINMAX  // keep std::min/std::max usable in hosts and in the library
#endif
#include <windows.h>

#ifdef MASKSCHEDULE_BUILDING
#define KW_API __declspec(dllexport)
#else
#define KW_API __declspec(dllimport)
#endif

// The list instantiations the interface names: declared extern in the
// public header (KW_LIST_API) and defined in the library (an explicit
// instantiation definition, KW_LIST_INSTANCE_API). Hosts import them. GCC
// exports an instantiation through its dllexport declaration (and ignores
// the attribute on the definition that follows); the Microsoft ABI exports
// only through the definition and exports nothing for a dllexport
// declaration.
#if defined(MASKSCHEDULE_BUILDING) && defined(_MSC_VER)
#define KW_LIST_API
#define KW_LIST_INSTANCE_API __declspec(dllexport)
#else
#define KW_LIST_API KW_API
#define KW_LIST_INSTANCE_API
#endif

// Inline members of the library's list instantiations that hosts compile into
// their own code. GCC neither exports such a member of an explicitly
// instantiated template from the DLL nor emits a copy of it in a host that
// sees the instantiation as extern, so with GCC they are always inlined.
#if defined(__GNUC__)
#define KW_HOST_INLINE inline __attribute__((always_inline))
#else
#define KW_HOST_INLINE inline
#endif

#endif
