#pragma once
// Process-wide memory settings for a program that handles whole pictures.

namespace foundation {

// Pictures are buffers of 16 to 64 MB, made and dropped with every fill, stroke and frame that
// resamples one. Served from fresh mappings, each buffer costs thousands of page faults on first
// touch, often more than the work done in it; so blocks up to 64 MB come from the heap, and
// freed heap memory is kept for the next picture instead of going back to the system.
// Every thread's allocations share two heaps at most: each further heap would keep freed
// pictures of its own, and a session of many pictures would hold one set per thread.
// Call once, first thing in main.
void keepPictureMemory();

// Gives the heap's free memory back to the system. Leaving a picture ends the work its buffers
// were kept for, so a session of many pictures stays at about one picture's worth instead of
// growing with each. It walks the whole heap: call it on a background queue.
void returnFreeMemory();

// The heap's first touch still faults one 4 KiB page at a time: on a virtual machine a fresh
// full-screen buffer cost 40 ms of faults before anything was drawn in it. The C library can back
// the heap with 2 MiB pages, but only when told so in its environment before the program starts,
// so this sets that and starts the program again in place (same process, same arguments). It
// returns, changing nothing, when the setting is already there or the program cannot be
// started again. Call first thing in main, before any thread starts.
void useLargePagesForPictures(char** argv);

} // namespace foundation
