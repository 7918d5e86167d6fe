// vesk/input/export.h
// The one macro that marks what the shared library exports.
#pragma once

#if defined(_WIN32)
#if defined(VESK_INPUT_BUILDING)
#define VESK_INPUT_API __declspec(dllexport)
#else
#define VESK_INPUT_API __declspec(dllimport)
#endif
#else
#define VESK_INPUT_API __attribute__((visibility("default")))
#endif
