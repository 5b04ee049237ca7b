#pragma once
// Process-wide memory settings for a program that handles whole pictures.

namespace foundation {

// Pictures are buffers of 16 to 64 MB, made and dropped with every fill, stroke and frame that
// resamples one. Served from fresh mappings, each buffer costs thousands of page faults on first
// touch, often more than the work done in it; so blocks up to 64 MB come from the heap, and
// freed heap memory is kept for the next picture instead of going back to the system.
// Call once, first thing in main.
void keepPictureMemory();

} // namespace foundation
