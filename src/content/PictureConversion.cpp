#include "content/PictureConversion.hpp"

namespace content {

std::string PictureConversion::plainWords(Reason reason)
{
    switch (reason) {
    case Reason::None:
        return "";
    case Reason::Unreadable:
        return "Paintpot could not read this file.";
    case Reason::NotAPicture:
        return "This is not a picture Paintpot can open: it needs a PNG, JPEG or SVG file.";
    case Reason::TooLarge:
        return "This picture is too big for Paintpot to open.";
    case Reason::Undecodable:
        return "This file is damaged: Paintpot could not open the picture in it.";
    case Reason::NoLines:
        return "This looks like a photo: Paintpot needs a drawing with dark lines.";
    case Reason::TooManyRegions:
        return "This drawing has too many tiny parts: Paintpot needs a drawing with fewer, bigger shapes.";
    case Reason::TooDemanding:
        return "This picture is too complicated for Paintpot to prepare.";
    case Reason::Failed:
        return "Paintpot could not prepare this picture.";
    case Reason::Stopped:
        return "Paintpot closed before this picture was ready; it is prepared next time.";
    case Reason::StoppedTheApp:
        return "Paintpot stopped while preparing this picture, so it is left out.";
    }
    return "";
}

} // namespace content
