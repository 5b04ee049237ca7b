#pragma once
// Plays the effect file "<name>.aiff" of the main bundle through the player pool, when the
// sound-effects switch is on. Any thread may call it: the pool belongs to the main thread, so a
// call from elsewhere (the fill's background work) is carried over on the main queue.

#include <string>

namespace sound {

void playEffect(const std::string& name);

} // namespace sound
