// Registry templates of the engine's base library: named entries kept in registration order.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include <vesk/base/shared_ptr.h>

namespace vesk {
namespace templates {

/// Container policy: entries are held contiguously as (key, value) pairs, key first.
struct DefaultContainer {
    template <typename Key, typename Value>
    using type = std::vector<std::pair<Key, Value>>;
};

/// Error policy: an empty base whose hooks say nothing; a refused operation simply returns false.
template <typename Key, typename Value>
class DefaultManagerError {
protected:
    void onDuplicate(const Key&) const {}
    void onMissing(const Key&) const {}
};

/// Registration policy that keys entries by name.
struct RegisterFunctionsNames {
    /// The entries and the operations on them. A value that is empty (compares false) is never stored.
    template <typename Key, typename Value, typename Container, template <typename, typename> class Error>
    class Map : public Error<Key, Value> {
    public:
        using Entries = typename Container::template type<Key, Value>;

        Map() = default;
        Map(const Map&) = default;
        Map& operator=(const Map&) = default;
        virtual ~Map() = default;

        /// Adds `value` under `key`. False, and nothing changes, when the key is taken or the value is empty.
        bool reg(const Key& key, const Value& value) {
            if (!value) return false;
            if (find(key) != m_entries.end()) {
                this->onDuplicate(key);
                return false;
            }
            m_entries.emplace_back(key, value);
            return true;
        }

        /// Removes the entry of `key`; false when there is none. Later entries keep their order.
        bool unreg(const Key& key) {
            auto it = find(key);
            if (it == m_entries.end()) {
                this->onMissing(key);
                return false;
            }
            m_entries.erase(it);
            return true;
        }

        /// The value of `key`, or an empty value when there is none.
        Value get(const Key& key) const {
            auto it = find(key);
            return it == m_entries.end() ? Value() : it->second;
        }

        bool contains(const Key& key) const { return find(key) != m_entries.end(); }
        std::size_t size() const { return m_entries.size(); }
        bool empty() const { return m_entries.empty(); }

        /// The keys, in registration order.
        std::vector<Key> getIdentifiers() const {
            std::vector<Key> keys;
            keys.reserve(m_entries.size());
            for (const auto& entry : m_entries) keys.push_back(entry.first);
            return keys;
        }

    private:
        // Registries hold a handful of plug-ins; a linear scan keeps registration order for free.
        typename Entries::const_iterator find(const Key& key) const {
            return std::find_if(m_entries.begin(), m_entries.end(), [&](const auto& e) { return e.first == key; });
        }
        typename Entries::iterator find(const Key& key) {
            return std::find_if(m_entries.begin(), m_entries.end(), [&](const auto& e) { return e.first == key; });
        }

        Entries m_entries;
    };
};

/// A keyed collection built from its policies.
template <typename Key, typename Value, typename RegisterFunctions, typename Container,
          template <typename, typename> class Error>
class Manager : public RegisterFunctions::template Map<Key, Value, Container, Error> {
public:
    Manager() = default;
    ~Manager() override = default;
};

/// The registry of creators that `Config::ICreator` describes, keyed by name.
template <typename Config>
class Registry : public Manager<std::string, SharedPtr<typename Config::ICreator>, RegisterFunctionsNames,
                                DefaultContainer, DefaultManagerError> {
public:
    Registry() = default;
    ~Registry() override = default;

    /// A slot that the registry's users may give a meaning; the registry itself never reads it.
    SharedPtr<void> userData;
};

}  // namespace templates
}  // namespace vesk
