#include "platform/foundation/NotificationCenter.hpp"

namespace foundation {

NotificationCenter& NotificationCenter::defaultCenter()
{
    // Never destroyed: screens that stop observing in their destructors may be torn down at
    // exit after function-local statics are gone.
    static NotificationCenter* center = new NotificationCenter;
    return *center;
}

NotificationCenter::Token NotificationCenter::addObserver(const std::string& name, std::function<void()> handler)
{
    Token token = next_++;
    entries_.push_back({token, name, std::move(handler)});
    return token;
}

void NotificationCenter::removeObserver(Token token)
{
    std::erase_if(entries_, [token](const Entry& e) { return e.token == token; });
}

void NotificationCenter::post(const std::string& name)
{
    // Handlers may add or remove observers, so work from the tokens observed at the time of posting
    // and skip any removed meanwhile.
    std::vector<Token> tokens;
    for (auto& e : entries_)
        if (e.name == name)
            tokens.push_back(e.token);
    for (Token t : tokens) {
        std::function<void()> handler;
        for (auto& e : entries_)
            if (e.token == t)
                handler = e.handler;
        if (handler)
            handler();
    }
}

} // namespace foundation
