/// @file vesk/input/rebinding.h
/// What a controls menu needs beside the map: conditions for a captured control, readable labels.
///
/// Threads: conditions and labels are made on the game's thread.
#pragma once

#include <string>
#include <vector>

#include <vesk/base/shared_ptr.h>
#include <vesk/input/action_conditions.h>
#include <vesk/input/binding_file.h>
#include <vesk/input/controls.h>
#include <vesk/input/export.h>
#include <vesk/input/key_labels.h>

namespace vesk {
namespace input {

/// New conditions, not bound to any map, that watch `control` in `mode` on the devices of its
/// kind: one for a key or a mouse control, one per listed gamepad (null entries skipped) for a
/// gamepad control, as a binding-file line of the control makes them. Axes and sticks get the
/// dead zone of a line that gives none; mouse movement ignores the mode.
///
/// Empty when the devices lack the control's kind, or when the control has no binding-file name
/// (`controlName` is empty), so that whatever this makes can be saved in a player's file. The
/// devices are not owned and must outlive the conditions.
VESK_INPUT_API std::vector<SharedPtr<ActionCondition>> conditionsForControl(const Control& control,
                                                                            KeyboardActionMode mode,
                                                                            const BindingDevices& devices);

/// A readable label of a described binding for menus and prompts: the `controlLabel` of each of
/// its controls ("W", "Left mouse button"), joined with " / " for a composite ("W / A / S / D").
/// With `layout` (from `findKeyLabels` on the game's keyboard), keys carry their label under the
/// player's layout where it gives one ("Z" for `KC_W` on a French layout), and their US label
/// where it gives none. Empty for a description without controls.
VESK_INPUT_API std::string bindingLabel(const BindingDescription& description, const KeyLabels* layout = nullptr);
/// `bindingLabel` with gamepad controls labelled for a pad of type `pad` (`controlLabel(control,
/// pad)`), such as the type of the pad the player holds (`padTypeOf`): "Cross" for `pad_a` on a
/// PlayStation pad.
/// @since 0.2
VESK_INPUT_API std::string bindingLabel(const BindingDescription& description, const KeyLabels* layout, PadType pad);

}  // namespace input
}  // namespace vesk
