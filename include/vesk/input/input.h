/// @file vesk/input/input.h
/// The umbrella header: everything the library exports.
#pragma once

#include <vesk/input/action_conditions.h>
#include <vesk/input/action_frame.h>
#include <vesk/input/action_id.h>
#include <vesk/input/action_map.h>
#include <vesk/input/action_map_layers.h>
#include <vesk/input/action_state.h>
#include <vesk/input/binding_devices.h>
#include <vesk/input/binding_file.h>
#include <vesk/input/composites.h>
#include <vesk/input/control_capture.h>
#include <vesk/input/control_conditions.h>
#include <vesk/input/controls.h>
#include <vesk/input/device_changes.h>
#include <vesk/input/device_features.h>
#include <vesk/input/event_generators.h>
#include <vesk/input/export.h>
#include <vesk/input/gamepad.h>
#include <vesk/input/input_buffer.h>
#include <vesk/input/input_devices.h>
#include <vesk/input/input_system.h>
#include <vesk/input/interactions.h>
#include <vesk/input/labels.h>
#include <vesk/input/loading.h>
#include <vesk/input/menu_actions.h>
#include <vesk/input/motion_conditions.h>
#include <vesk/input/motion_tracking.h>
#include <vesk/input/player_bindings.h>
#include <vesk/input/player_options.h>
#include <vesk/input/players.h>
#include <vesk/input/remote_player.h>
#include <vesk/input/result.h>
#include <vesk/input/signals.h>
#include <vesk/input/version.h>
