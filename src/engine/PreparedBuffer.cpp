#include "engine/PreparedBuffer.hpp"

#include "platform/dispatch/GlobalQueue.hpp"

#include <utility>

namespace engine {

void PreparedBuffer::prepare(std::size_t count)
{
    {
        std::lock_guard guard(state_->lock);
        if (state_->pending || state_->words.size() == count)
            return;
        state_->pending = true;
    }
    dispatch::GlobalQueue::shared().async([state = state_, count] {
        // Filling the new buffer touches every page of it here (with zeros the C library could
        // hand out fresh pages untouched).
        std::vector<std::uint32_t> words(count, 0xFFFFFFFFu);
        std::lock_guard guard(state->lock);
        state->words = std::move(words);
        state->pending = false;
    });
}

std::vector<std::uint32_t> PreparedBuffer::take(std::size_t count)
{
    std::lock_guard guard(state_->lock);
    if (state_->words.size() != count)
        return {};
    return std::exchange(state_->words, {});
}

void PreparedBuffer::drop()
{
    std::lock_guard guard(state_->lock);
    state_->words = {};
}

} // namespace engine
