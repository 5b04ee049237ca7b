#include "app/CommandLine.hpp"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace app {

namespace {

// A finite decimal number: from_chars also reads "nan" and "inf", which no option takes.
bool parseNumber(const std::string& text, double& out)
{
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end && std::isfinite(out);
}

// The window's frame is one surface of points x scale pixels: each side and the whole are capped.
constexpr double maxPixelSide = 16384;
constexpr double maxPixels = double(1 << 26);

bool parseInt(const std::string& text, int& out)
{
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end;
}

std::optional<bool> parseSwitch(const std::string& text)
{
    if (text == "on")
        return true;
    if (text == "off")
        return false;
    return std::nullopt;
}

std::string numberText(double value)
{
    char text[32];
    auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::general, 6);
    return std::string(text, result.ptr);
}

} // namespace

const char* CommandLine::usage()
{
    return "usage: paintpot [--headless] [--device tablet|phone] [--size WxH] [--scale N] [--fullscreen]\n"
           "                [--bundle DIR] [--documents DIR] [--temp DIR] [--sound-effects on|off]\n"
           "                [--smart-borders on|off] [--undo-swipe on|off] [--mute]\n"
           "                [--open CATEGORY,PICTURE] [--script FILE] [--demo colour-picker] [--demo-out DIR]\n";
}

std::optional<CommandLine> CommandLine::parse(const std::vector<std::string>& args, std::string* error)
{
    CommandLine cl;
    auto fail = [&](const std::string& why) -> std::optional<CommandLine> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size())
                return false;
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--headless") {
            cl.headless = true;
        } else if (a == "--fullscreen") {
            cl.fullscreen = true;
        } else if (a == "--mute") {
            cl.mute = true;
        } else if (a == "--help" || a == "-h") {
            cl.help = true;
        } else if (a == "--device") {
            if (!value(v) || (v != "tablet" && v != "phone"))
                return fail("--device takes tablet or phone");
            cl.device = v;
        } else if (a == "--size") {
            std::size_t x;
            double w = 0, h = 0;
            if (!value(v) || (x = v.find('x')) == std::string::npos || !parseNumber(v.substr(0, x), w)
                || !parseNumber(v.substr(x + 1), h) || w < 1 || h < 1 || w > 16384 || h > 16384)
                return fail("--size takes WIDTHxHEIGHT in points, e.g. 1024x768");
            cl.size = foundation::Size{w, h};
        } else if (a == "--scale") {
            double s = 0;
            if (!value(v) || !parseNumber(v, s) || s < 1 || s > 4)
                return fail("--scale takes a number from 1 to 4");
            cl.scale = s;
        } else if (a == "--bundle" || a == "--documents" || a == "--temp" || a == "--script" || a == "--demo-out") {
            if (!value(v) || v.empty())
                return fail(a + " takes a path");
            (a == "--bundle"          ? cl.bundle
                 : a == "--documents" ? cl.documents
                 : a == "--temp"      ? cl.temp
                 : a == "--script"    ? cl.script
                                      : cl.demoOut)
                = v;
        } else if (a == "--sound-effects" || a == "--smart-borders" || a == "--undo-swipe") {
            std::optional<bool> on;
            if (!value(v) || !(on = parseSwitch(v)))
                return fail(a + " takes on or off");
            (a == "--sound-effects" ? cl.soundEffects : a == "--smart-borders" ? cl.smartBorders : cl.undoSwipe) = on;
        } else if (a == "--open") {
            int c = 0, p = 0;
            std::size_t comma;
            if (!value(v) || (comma = v.find(',')) == std::string::npos || !parseInt(v.substr(0, comma), c)
                || !parseInt(v.substr(comma + 1), p) || c < 0 || p < 0)
                return fail("--open takes CATEGORY,PICTURE as two indices, e.g. 0,3");
            cl.open = std::make_pair(c, p);
        } else if (a == "--demo") {
            if (!value(v) || v.empty())
                return fail("--demo takes the name of a demo");
            cl.demo = v;
        } else {
            return fail("unknown option " + a);
        }
    }
    if (cl.size) {
        const double scale = cl.scale.value_or(1);
        const double w = std::ceil(cl.size->width * scale), h = std::ceil(cl.size->height * scale);
        if (w > maxPixelSide || h > maxPixelSide || w * h > maxPixels)
            return fail("--size " + numberText(cl.size->width) + "x" + numberText(cl.size->height) + " at scale "
                        + numberText(scale) + " is too large: at most 16384 pixels a side and 67108864 pixels in all");
    }
    return cl;
}

} // namespace app
