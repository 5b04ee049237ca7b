#pragma once
// The time every timer, delayed block and animation reads. The app runs on the real steady
// clock; headless runs and tests switch to a virtual clock that moves only when told to, so
// a scripted run gives the same result however fast the machine is.

namespace dispatch {

class Clock {
public:
    // Seconds since an arbitrary fixed origin; never goes backwards.
    static double now();

    // Switches to virtual time, starting from the current reading so that due times already
    // computed stay meaningful. Further calls change nothing.
    static void useVirtualTime();
    static bool isVirtual();

    // Moves virtual time forward by `seconds` (negative values are ignored). Does nothing on
    // the real clock, which moves by itself.
    static void advance(double seconds);
};

} // namespace dispatch
