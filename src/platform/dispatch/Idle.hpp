#pragma once
// Waiting until every queue has gone quiet, for tests and the scripted driver. Every background,
// serial and operation queue counts its blocks from the moment they are added until they have
// run, so "idle" means nothing is queued or running anywhere and no main-queue block is ready.

#include <cstddef>

namespace dispatch {

class Idle {
public:
    // Called on the main thread: drains the ready blocks of the main queue again and again
    // (without moving virtual time) until no background work is queued or running and no
    // main-queue block is ready. False when that has not happened within the timeout.
    static bool waitUntilIdle(double timeoutSeconds = 30);

    // Waits, without running main-queue blocks, until no background block is queued or running,
    // or the timeout has passed (false then). The program calls it before it exits, so that no
    // block is still at work while the program's globals are destroyed.
    static bool waitForBackgroundWork(double timeoutSeconds);

    // How many background blocks are queued or running right now.
    static std::size_t inFlight();

    // Bookkeeping for the queues: one begin when a block is added, one end after it has run.
    static void begin();
    static void end();
};

} // namespace dispatch
