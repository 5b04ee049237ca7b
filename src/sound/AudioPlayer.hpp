#pragma once
// The pool of players for the effect files of the bundle ("click", "undo", "wrong"), so an
// effect can be replayed at once and can overlap itself. An idle player of the same file is
// reused; when every one is still playing, a new player joins the pool. The pool is never
// trimmed. It has no lock: it is only ever touched on the main thread.

#include <memory>
#include <string>
#include <vector>

namespace media {
class AudioPlayer;
}

namespace sound {

class AudioPlayer {
public:
    AudioPlayer() = delete;

    // A prepared player for the file at `url`: the first idle pooled player of that file, else a
    // new one added to the pool. Nothing, after one log line, when the file is not audio.
    static std::shared_ptr<media::AudioPlayer> player(const std::string& url);

    // The pool, in the order players joined it.
    static const std::vector<std::shared_ptr<media::AudioPlayer>>& players();

private:
    static std::vector<std::shared_ptr<media::AudioPlayer>>& pool();
};

} // namespace sound
