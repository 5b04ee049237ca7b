#pragma once
// A buffer of picture words made ready on a background thread. Memory written for the first time
// costs a page fault per 4 KiB, which for a picture-sized buffer can hold up a frame by tens of
// milliseconds; a buffer taken from here has had every page touched already.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace engine {

class PreparedBuffer {
public:
    // Starts making a buffer of `count` words on the global queue, unless one of that size is
    // ready or one is on its way. Cheap to call often.
    void prepare(std::size_t count);
    // The ready buffer if it holds exactly `count` words, else an empty vector. Its contents are
    // unspecified; the caller overwrites them.
    std::vector<std::uint32_t> take(std::size_t count);
    // Lets go of the ready buffer, if any.
    void drop();

private:
    // Shared with the background job, which may outlive the owner.
    struct State {
        std::mutex lock;
        std::vector<std::uint32_t> words;
        bool pending = false;
    };
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

} // namespace engine
