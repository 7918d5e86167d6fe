/// @file vesk/input/menu_actions.h
/// A ready set of menu actions (up, down, left, right, accept, back, next and previous tab) with
/// keyboard, pad and left-stick defaults, to bind into a map used as a layer over gameplay, and
/// the labels of accept and back on each pad type.
///
/// Threads: the menu actions are registered and bound on the game's thread.
#pragma once

#include <cstddef>
#include <string>

#include <vesk/input/action_id.h>
#include <vesk/input/action_map.h>
#include <vesk/input/binding_devices.h>
#include <vesk/input/controls.h>
#include <vesk/input/device_features.h>
#include <vesk/input/export.h>

namespace vesk {
namespace input {

/// Which face button accepts in menus; the other one goes back. Games choose: south (A on Xbox,
/// Cross on PlayStation, B on Nintendo pads) as most do, or east (B on Xbox, Circle on
/// PlayStation as Japanese games do, A on Nintendo pads).
/// @since 0.3
enum MenuConfirm : int {
    MC_SOUTH = 0,  ///< the south face button (`GPB_A`) accepts, the east one (`GPB_B`) goes back
    MC_EAST = 1,   ///< the east face button (`GPB_B`) accepts, the south one (`GPB_A`) goes back
};

/// The first of the eight action numbers that `registerMenuActions` takes by default.
/// @since 0.3
constexpr unsigned int kMenuActionFirstNumber = 9000;

/// The menu actions' identifiers.
/// @since 0.3
struct MenuActions {
    ActionId up;           ///< "menu_up"
    ActionId down;         ///< "menu_down"
    ActionId left;         ///< "menu_left"
    ActionId right;        ///< "menu_right"
    ActionId accept;       ///< "menu_accept"
    ActionId back;         ///< "menu_back"
    ActionId nextTab;      ///< "menu_next_tab"
    ActionId previousTab;  ///< "menu_previous_tab"
};

/// Registers the menu actions with the numbers `firstNumber` to `firstNumber + 7`, in the order
/// of `MenuActions`, and returns them; registering them again with the same numbers returns the
/// same identifiers. A number or name already taken by another action keeps its owner (the
/// registry's rule) and that member is the identifier the registry then gives for the name.
/// @since 0.3
VESK_INPUT_API MenuActions registerMenuActions(unsigned int firstNumber = kMenuActionFirstNumber);

/// Binds the menu defaults into `map` on `devices` and returns how many bindings were made:
/// - directions: the arrow keys, the d-pad and the left stick, each repeating while held (first
///   at the press, then after 0.4 s every 0.1 s; `RepeatInteraction`) when `devices.clock` is set,
///   pressed once otherwise. A stick pushed diagonally moves one way only: a direction holds
///   while its axis is pushed past 0.5 and at least as far as the other axis (up or down wins a
///   tie), so that a menu never moves two ways at once;
/// - accept: Enter (`key_return`), Space and the face button `confirm` names; back: Escape,
///   Backspace (`key_back`) and the other face button;
/// - next tab: E and the right shoulder; previous tab: Q and the left shoulder.
/// Buttons and keys bind pressed. Used as a layer (`ActionMapLayers`) above gameplay, the map
/// takes these controls from gameplay while it is enabled. The stick's bindings describe
/// themselves as the stick's directions, so labels and conflicts see them; a player's file
/// saving them writes them without the rule for diagonals.
/// @since 0.3
VESK_INPUT_API std::size_t loadMenuBindings(ActionMap& map, const MenuActions& actions, const BindingDevices& devices,
                                            MenuConfirm confirm = MC_SOUTH);

/// The face button that accepts (`GPB_A` for `MC_SOUTH`, `GPB_B` for `MC_EAST`).
/// @since 0.3
VESK_INPUT_API Control menuAcceptControl(MenuConfirm confirm);
/// The face button that goes back: the other one.
/// @since 0.3
VESK_INPUT_API Control menuBackControl(MenuConfirm confirm);
/// The label of the accept button on a pad of that type ("Cross", "Circle", "A button"), as
/// `controlLabel(control, pad)` names it.
/// @since 0.3
VESK_INPUT_API std::string menuAcceptLabel(PadType pad, MenuConfirm confirm);
/// The label of the back button on a pad of that type.
/// @since 0.3
VESK_INPUT_API std::string menuBackLabel(PadType pad, MenuConfirm confirm);

}  // namespace input
}  // namespace vesk
