#pragma once
// The keys a port has read and the console not yet taken, in the order
// they came: the next one looked at and left, or taken; typeahead dropped.
#include <cstddef>
#include <deque>
#include <optional>

#include "terminal/keys.h"

namespace terminal {

class KeyQueue {
public:
    void Add(const KeyEvent& key, std::size_t times = 1) { keys_.insert(keys_.end(), times, key); }
    bool Empty() const { return keys_.empty(); }
    std::optional<KeyEvent> Peek() const {
        if (keys_.empty()) return std::nullopt;
        return keys_.front();
    }
    std::optional<KeyEvent> Next() {
        std::optional<KeyEvent> key = Peek();
        if (key) keys_.pop_front();
        return key;
    }
    void Discard() { keys_.clear(); }

private:
    std::deque<KeyEvent> keys_;
};

}  // namespace terminal
