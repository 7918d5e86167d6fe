/// @file vesk/input/rebinding.h
/// Kept so that code including it still builds: its conditions for a captured control are in
/// vesk/input/control_conditions.h, its labels in vesk/input/labels.h.
#pragma once

#include <vesk/input/binding_file.h>
#include <vesk/input/control_conditions.h>
#include <vesk/input/labels.h>
