#include "engine/PreparedBuffer.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using engine::PreparedBuffer;

namespace {

// Takes the buffer of `count` words once the background job has made it (or gives up after ten
// seconds, returning an empty vector).
std::vector<std::uint32_t> takeWhenReady(PreparedBuffer& buffer, std::size_t count)
{
    for (int i = 0; i < 10000; ++i) {
        if (std::vector<std::uint32_t> words = buffer.take(count); !words.empty())
            return words;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return {};
}

} // namespace

TEST(PreparedBuffer, HandsOverABufferOfTheAskedSizeOnce)
{
    PreparedBuffer buffer;
    EXPECT_TRUE(buffer.take(64).empty()) << "nothing is made before it is asked for";
    buffer.prepare(64);
    buffer.prepare(64);
    EXPECT_EQ(takeWhenReady(buffer, 64).size(), 64u);
    EXPECT_TRUE(buffer.take(64).empty()) << "a buffer is handed over only once";

    buffer.prepare(32);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_TRUE(buffer.take(64).empty()) << "a buffer of another size is not handed over";
    EXPECT_EQ(takeWhenReady(buffer, 32).size(), 32u) << "and stays for a caller that fits it";

    buffer.prepare(32);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    buffer.drop();
    EXPECT_TRUE(buffer.take(32).empty());
}

TEST(PreparedBuffer, AJobOutlivingItsOwnerIsHarmless)
{
    for (int i = 0; i < 8; ++i) {
        PreparedBuffer buffer;
        buffer.prepare(std::size_t(1) << 18);
    }
    // A later owner still gets its own buffer.
    PreparedBuffer buffer;
    buffer.prepare(16);
    EXPECT_EQ(takeWhenReady(buffer, 16).size(), 16u);
}
