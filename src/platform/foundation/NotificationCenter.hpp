#pragma once
// Notifications by name with no payload, delivered on the main thread in the order observed.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace foundation {

class NotificationCenter {
public:
    using Token = std::uint64_t;
    static NotificationCenter& defaultCenter();

    Token addObserver(const std::string& name, std::function<void()> handler);
    void removeObserver(Token token);
    // Calls every observer of `name` synchronously. Observers may add or remove observers.
    void post(const std::string& name);

private:
    struct Entry {
        Token token;
        std::string name;
        std::function<void()> handler;
    };
    std::vector<Entry> entries_;
    Token next_ = 1;
};

} // namespace foundation
