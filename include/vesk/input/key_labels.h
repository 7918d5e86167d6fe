/// @file vesk/input/key_labels.h
/// Kept so that code including it still builds: the key labels are in vesk/input/labels.h.
#pragma once

#include <vesk/input/labels.h>
