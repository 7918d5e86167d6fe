/// @file vesk/input/input_system.h
/// The interface of an input system and the process-wide registry where plug-ins offer theirs.
///
/// Threads: the registry's first use must not race with another.
#pragma once

#include <cstddef>
#include <string>

#include <vesk/base/registry.h>
#include <vesk/base/shared_ptr.h>
#include <vesk/input/export.h>
#include <vesk/input/input_devices.h>

namespace vesk {
namespace input {

/// An input system: the owner of a set of devices, which it refreshes once per frame. Concrete
/// input systems come from plug-ins, which offer a creator for theirs in `getRegistry()`.
///
/// Call order: `initialise()` once, then each frame `update()` before the action map's and the
/// generators' updates, and `shutdown()` at the end. Devices stay valid until `shutdown()`.
///
/// Out of order, every input system behaves the same way, and plug-ins implement it so:
/// - before `initialise()` (or after a failed one) and after `shutdown()`, there are no devices:
///   `getNumDevices` answers 0, `getDevice` null, and `update` and `shutdown` do nothing;
/// - `initialise()` on an initialised system returns true and changes nothing: the devices and
///   the pointers to them stay;
/// - `initialise()` after `shutdown()` opens the devices afresh, as new objects.
/// Copying it copies nothing: the interface has no data.
class VESK_INPUT_API IInputSystem {
public:
    /// Configures the registry of input-system creators.
    struct RegistryConfig {
        /// Makes one kind of input system. Plug-ins register one creator per kind, by name.
        struct ICreator {
            virtual ~ICreator() = default;
            /// A new, not yet initialised input system; empty when none can be made.
            virtual vesk::SharedPtr<IInputSystem> create() = 0;
        };
    };
    /// The registry of creators keyed by name, as `getRegistry()` hands it out.
    using Registry = vesk::templates::Registry<RegistryConfig>;

    IInputSystem() = default;
    /// @cond
    IInputSystem(const IInputSystem&) = default;
    IInputSystem& operator=(const IInputSystem&) = default;
    /// @endcond
    virtual ~IInputSystem();

    /// Opens the system's devices; false when it cannot, leaving the system without devices.
    /// True at once, changing nothing, when the system is initialised already.
    virtual bool initialise() = 0;
    /// Refreshes the state of every device; without devices (see the call order), does nothing.
    virtual void update() = 0;
    /// How many devices of this kind the system has; 0 before `initialise()` and after `shutdown()`.
    virtual std::size_t getNumDevices(InputDeviceType type) const = 0;
    /// The device of this kind at `index`, owned by the input system; null when `index` is at or
    /// above `getNumDevices(type)`, before `initialise()` and after `shutdown()`.
    virtual InputDevice* getDevice(InputDeviceType type, std::size_t index) = 0;
    /// Closes the devices; the pointers handed out become invalid. Does nothing when there are none.
    virtual void shutdown() = 0;

    /// The one registry of the process, created empty on first use, from any module and at any
    /// time (static construction included), and never destroyed: creators registered in it live
    /// until the process ends. Its operations are `reg(name, creator)`, `unreg(name)`,
    /// `get(name)` and `getIdentifiers()`; none throws of its own.
    static Registry& getRegistry();
};

/// Offers one creator in `IInputSystem::getRegistry()` for as long as the object lives: what a
/// plug-in module keeps as a static object, so that its creator goes before its code does.
///
/// Construction registers the creator under the name unless the name is taken or the creator is
/// empty; `registered()` then says false and the object holds nothing. Destruction withdraws the
/// name only while the registry still holds this object's own creator, so a module that was
/// refused, or whose creator was replaced, never takes another module's creator away.
///
/// ```
/// const vesk::input::InputSystemRegistration registration("mine", vesk::SharedPtr<MyCreator>(new MyCreator));
/// ```
class VESK_INPUT_API InputSystemRegistration {
public:
    /// Registers `creator` under `name`; a refusal is silent (see `registered()`). Passes on
    /// `std::bad_alloc` from the registry.
    InputSystemRegistration(const std::string& name,
                            const vesk::SharedPtr<IInputSystem::RegistryConfig::ICreator>& creator);
    InputSystemRegistration(const InputSystemRegistration&) = delete;
    InputSystemRegistration& operator=(const InputSystemRegistration&) = delete;
    /// Unregisters the name if the registry still holds this object's creator, then releases it.
    ~InputSystemRegistration();

    /// True when construction registered the creator (the name was free and the creator not empty).
    bool registered() const { return static_cast<bool>(m_creator); }
    /// The name asked for at construction.
    const std::string& name() const { return m_name; }

private:
    std::string m_name;
    vesk::SharedPtr<IInputSystem::RegistryConfig::ICreator> m_creator;  // empty when refused
};

}  // namespace input
}  // namespace vesk
