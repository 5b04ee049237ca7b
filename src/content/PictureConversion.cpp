/*
 * Turns the outcome of converting a family picture into one English sentence for a grown-up, a
 * plain lookup that keeps no state and leaves the log's `refusal` text alone.
 */
#include "content/PictureConversion.hpp"

#include "platform/foundation/Translation.hpp"

namespace content {

// The switch has no default, so a compiler that warns about unhandled enumerators can point out a
// Reason added without its sentence.
std::string PictureConversion::plainWords(Reason reason)
{
    // In English: the reason is kept with the picture's record, and whoever shows it to a
    // parent translates it then, in the language of that run.
    switch (reason) {
    // A page was made, so there is nothing to explain.
    case Reason::None:
        return "";
    case Reason::Unreadable:
        return foundation::translatable("Paintpot could not read this file.");
    case Reason::NotAPicture:
        return foundation::translatable("This is not a picture Paintpot can open: it needs a PNG, JPEG or SVG file.");
    case Reason::TooLarge:
        return foundation::translatable("This picture is too big for Paintpot to open.");
    case Reason::Undecodable:
        return foundation::translatable("This file is damaged: Paintpot could not open the picture in it.");
    case Reason::NoLines:
        return foundation::translatable("This looks like a photo: Paintpot needs a drawing with dark lines.");
    case Reason::TooManyRegions:
        return foundation::translatable(
            "This drawing has too many tiny parts: Paintpot needs a drawing with fewer, bigger shapes.");
    case Reason::TooDemanding:
        return foundation::translatable("This picture is too complicated for Paintpot to prepare.");
    case Reason::Failed:
        return foundation::translatable("Paintpot could not prepare this picture.");
    // The file is not at fault here, so the text promises another try, whereas StoppedTheApp says
    // the picture is left out.
    case Reason::Stopped:
        return foundation::translatable("Paintpot closed before this picture was ready; it is prepared next time.");
    case Reason::StoppedTheApp:
        return foundation::translatable("Paintpot stopped while preparing this picture, so it is left out.");
    }
    // Reached only by a value outside the enumerators, such as a cast integer; flowing off the end
    // without a return would be undefined behaviour.
    return "";
}

} // namespace content
