/// @file vesk/input/export.h
/// The one macro that marks what the shared library exports.
#pragma once

/// @def VESK_INPUT_API
/// Marks a class or function as exported from the shared library; everything else stays hidden.
#if defined(_WIN32)
#if defined(VESK_INPUT_BUILDING)
#define VESK_INPUT_API __declspec(dllexport)
#else
#define VESK_INPUT_API __declspec(dllimport)
#endif
#else
#define VESK_INPUT_API __attribute__((visibility("default")))
#endif
