#pragma once
// What converting one family picture gave: the page, or the reason there is none, both as a
// detail for the log and in plain words for the grown-ups.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace content {

struct PictureConversion {
    enum class Reason {
        None,           // a page was made
        Unreadable,     // the file could not be read
        NotAPicture,    // not PNG, JPEG or SVG content
        TooLarge,       // more pixels than the decoders accept
        Undecodable,    // a picture's format, but damaged
        NoLines,        // decoded, but no dark lines that make regions (a photo, most often)
        TooManyRegions, // more small regions than a colouring page has
        TooDemanding,   // stopped at its limit of time or memory
        Failed,         // the conversion ended without a result (a crash of a decoder)
        Stopped,        // stopped on the app's way out, or not tried at all (no helper to run):
                        // nothing is wrong with the file
        StoppedTheApp,  // the app ended while converting it, so it is not tried again
    };
    std::optional<std::vector<std::uint8_t>> png;
    int pixelWidth = 0, pixelHeight = 0;
    Reason reason = Reason::None;
    std::string refusal; // why there is no page, for the log

    // The reason as a grown-up reads it on the settings screen.
    static std::string plainWords(Reason reason);
};

} // namespace content
