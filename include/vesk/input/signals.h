/// @file vesk/input/signals.h
/// The signal, slot and connection types through which the library calls its subscribers.
#pragma once

#include <functional>

#include <boost/function.hpp>
#include <boost/signals2/connection.hpp>
#include <boost/signals2/dummy_mutex.hpp>
#include <boost/signals2/last_value.hpp>
#include <boost/signals2/signal.hpp>
#include <boost/signals2/signal_type.hpp>
#include <boost/signals2/slot.hpp>

namespace vesk {
namespace input {

/// A signal that returns nothing, calls its slots in the order they connected and takes no lock:
/// the library is single-threaded, so a mutex would only cost time on every firing.
template <typename Signature>
using Signal = typename boost::signals2::signal_type<
    Signature, boost::signals2::keywords::combiner_type<boost::signals2::last_value<void>>,
    boost::signals2::keywords::group_type<int>, boost::signals2::keywords::group_compare_type<std::less<int>>,
    boost::signals2::keywords::mutex_type<boost::signals2::dummy_mutex>>::type;

/// What every subscription takes: a Boost slot around a `boost::function` of the signal's signature.
template <typename Signature>
using Slot = boost::signals2::slot<Signature, boost::function<Signature>>;

/// The handle a subscription returns. Dropping it does not disconnect; `disconnect()` does.
using Connection = boost::signals2::connection;

}  // namespace input
}  // namespace vesk
