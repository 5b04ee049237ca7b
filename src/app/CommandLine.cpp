/*
 * Turns the argument list into a CommandLine and builds the usage, help and version texts. parse
 * walks the arguments once, finds each one's row in the options table, takes the next argument
 * when the row names one, and hands it to the row's handler, which checks it and stores it in the
 * result. Checks on a single value sit in the handlers; the one that needs two options together,
 * size with scale, waits until the loop has ended. The table is constant, so calls share no
 * changing state.
 */
#include "app/CommandLine.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

#ifndef PAINTPOT_VERSION
#error "PAINTPOT_VERSION comes from the project's version in CMakeLists.txt"
#endif

namespace app {

namespace {

// A finite decimal number: from_chars also reads "nan" and "inf", which no option takes.
bool parseNumber(const std::string& text, double& out)
{
    // The text must be used up to its end, so "2x" and the empty text are refused, as is a number
    // too large for a double.
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end && std::isfinite(out);
}

// The window's frame is one surface of points x scale pixels: each side and the whole are capped.
constexpr double maxPixelSide = 16384;
// 67108864 pixels: 16384x4096 just passes, while 16384x16384 keeps within both sides and is still
// refused. The refusal in parse spells out both limits as text, so change them together.
constexpr double maxPixels = double(1 << 26);

// Refuses a leading plus sign, surrounding spaces, trailing characters and values that overflow an
// int.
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
    // Six significant digits with sign and exponent fit well within 32 characters. to_chars writes
    // no terminating zero, so the string is cut at result.ptr.
    char text[32];
    auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::general, 6);
    return std::string(text, result.ptr);
}

bool parseSize(const std::string& text, CommandLine& cl)
{
    // Splits at the first x, so "1024x768" gives 1024 and 768, and a second x fails as part of the
    // height. Only the sides in points are capped here, because --scale may still follow.
    const std::size_t x = text.find('x');
    double w = 0, h = 0;
    if (x == std::string::npos || !parseNumber(text.substr(0, x), w) || !parseNumber(text.substr(x + 1), h) || w < 1
        || h < 1 || w > maxPixelSide || h > maxPixelSide)
        return false;
    cl.size = foundation::Size{w, h};
    return true;
}

bool parseScale(const std::string& text, CommandLine& cl)
{
    double s = 0;
    if (!parseNumber(text, s) || s < 1 || s > 4)
        return false;
    cl.scale = s;
    return true;
}

bool parseOpen(const std::string& text, CommandLine& cl)
{
    // "0,3" becomes the pair (0, 3). Only negative indices are refused here; nothing checks that
    // such a picture exists.
    const std::size_t comma = text.find(',');
    int c = 0, p = 0;
    if (comma == std::string::npos || !parseInt(text.substr(0, comma), c) || !parseInt(text.substr(comma + 1), p)
        || c < 0 || p < 0)
        return false;
    cl.open = std::make_pair(c, p);
    return true;
}

// Takes any text but the empty one.
template <std::optional<std::string> CommandLine::*field>
bool parsePath(const std::string& text, CommandLine& cl)
{
    if (text.empty())
        return false;
    cl.*field = text;
    return true;
}

template <std::optional<bool> CommandLine::*field>
bool parseOnOff(const std::string& text, CommandLine& cl)
{
    // A bad word leaves the field empty, and that emptiness is what reports the failure.
    cl.*field = parseSwitch(text);
    return (cl.*field).has_value();
}

// Never fails, which matters because rows without a value have no "takes" text for a refusal to
// print.
template <bool CommandLine::*field>
bool setFlag(const std::string&, CommandLine& cl)
{
    cl.*field = true;
    return true;
}

struct Option {
    const char* name;
    // What the usage shows after the name; nullptr for an option that takes no value.
    const char* argument;
    // The refusal of a missing or bad value: "--scale takes ...".
    const char* takes;
    const char* help;
    // A plain function pointer, so a lambda used in a row cannot capture anything.
    bool (*handler)(const std::string& value, CommandLine& cl);
};

constexpr const char* takesPath = "a path";
constexpr const char* takesOnOff = "on or off";

// The order of the rows is the order shown in the usage and the help. A row sets both argument and
// takes, or neither.
const Option options[] = {
    {"--headless", nullptr, nullptr, "run on a virtual screen, without a window", setFlag<&CommandLine::headless>},
    {"--device", "tablet|phone", "tablet or phone", "the device whose screen and layout to show (default tablet)",
     [](const std::string& v, CommandLine& cl) {
         if (v != "tablet" && v != "phone")
             return false;
         cl.device = v;
         return true;
     }},
    {"--size", "WxH", "WIDTHxHEIGHT in points, e.g. 1024x768", "the window's size in points, instead of the device's",
     parseSize},
    {"--scale", "N", "a number from 1 to 4", "pixels per point, from 1 to 4", parseScale},
    {"--fullscreen", nullptr, nullptr, "open full screen", setFlag<&CommandLine::fullscreen>},
    {"--bundle", "DIR", takesPath, "the folder of pictures, sounds and screens to use",
     parsePath<&CommandLine::bundle>},
    {"--documents", "DIR", takesPath, "the folder the child's work is saved in", parsePath<&CommandLine::documents>},
    {"--temp", "DIR", takesPath, "the folder for undo snapshots", parsePath<&CommandLine::temp>},
    {"--sound-effects", "on|off", takesOnOff, "tap sounds on or off for this run",
     parseOnOff<&CommandLine::soundEffects>},
    {"--smart-borders", "on|off", takesOnOff, "keep the brush inside the region it starts in, for this run",
     parseOnOff<&CommandLine::smartBorders>},
    {"--undo-swipe", "on|off", takesOnOff, "undo and redo with a two-finger swipe, for this run",
     parseOnOff<&CommandLine::undoSwipe>},
    {"--mute", nullptr, nullptr, "no music and no sounds", setFlag<&CommandLine::mute>},
    {"--screen-saver", "on|off", takesOnOff, "let the screen saver blank an idle screen (default on)",
     [](const std::string& v, CommandLine& cl) {
         const std::optional<bool> on = parseSwitch(v);
         // The field is a plain bool with no unset state, so a bad word stores the default and the
         // return value refuses it.
         cl.screenSaver = on.value_or(true);
         return on.has_value();
     }},
    {"--open", "CATEGORY,PICTURE", "CATEGORY,PICTURE as two indices, e.g. 0,3",
     "open this picture at once (category and picture numbered from 0)", parseOpen},
    {"--script", "FILE", takesPath, "run the driver commands of FILE", parsePath<&CommandLine::script>},
    {"--demo", "colour-picker", "the name of a demo", "show a demo instead of the app", parsePath<&CommandLine::demo>},
    {"--demo-out", "DIR", takesPath, "where the headless demo writes its screenshots",
     parsePath<&CommandLine::demoOut>},
    {"--version", nullptr, nullptr, "print the version and exit", setFlag<&CommandLine::version>},
    {"--help", nullptr, nullptr, "print this help and exit", setFlag<&CommandLine::help>},
};

const Option* findOption(const std::string& name)
{
    // -h is the one short name, kept because people type it.
    const std::string wanted = name == "-h" ? "--help" : name;
    for (const Option& option : options)
        if (wanted == option.name)
            return &option;
    return nullptr;
}

std::string synopsis(const Option& option)
{
    return std::string("[") + option.name + (option.argument ? std::string(" ") + option.argument : "") + "]";
}

} // namespace

std::string CommandLine::usage()
{
    const std::string start = "usage: paintpot";
    const std::string indent(start.size(), ' ');
    constexpr std::size_t width = 100;
    std::string text, line = start;
    for (const Option& option : options) {
        const std::string item = synopsis(option);
        // The 1 is the space before the item. The first line reaches 92 columns with
        // [--fullscreen]; adding [--bundle DIR] would make 107, so that item starts the next line,
        // aligned under the first one.
        if (line.size() + 1 + item.size() > width) {
            text += line + "\n";
            line = indent;
        }
        line += " " + item;
    }
    return text + line + "\n";
}

std::string CommandLine::helpText()
{
    std::size_t column = 0;
    for (const Option& option : options)
        column = std::max(column,
                          std::string(option.name).size() + (option.argument ? 1 + std::strlen(option.argument) : 0));
    std::string text = usage() + "\n";
    for (const Option& option : options) {
        std::string left
            = std::string("  ") + option.name + (option.argument ? std::string(" ") + option.argument : "");
        // Two leading spaces and a gap of at least two make the 4. The widest entry, "--open
        // CATEGORY,PICTURE", has 23 characters, so descriptions start after 27; resize only ever
        // pads.
        left.resize(column + 4, ' ');
        text += left + option.help + "\n";
    }
    return text;
}

std::string CommandLine::versionText()
{
    return std::string("paintpot ") + PAINTPOT_VERSION + "\n";
}

// Every element is read as an option, so the caller leaves out the program's name. A repeated
// option overwrites the earlier value, --help does not stop the parsing, and error may be null.
std::optional<CommandLine> CommandLine::parse(const std::vector<std::string>& args, std::string* error)
{
    CommandLine cl;
    auto fail = [&](const std::string& why) -> std::optional<CommandLine> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        const Option* option = findOption(args[i]);
        if (!option)
            return fail("unknown option " + args[i]);
        std::string value;
        if (option->argument) {
            if (i + 1 >= args.size())
                return fail(std::string(option->name) + " takes " + option->takes);
            // Taken as it stands even when it looks like an option: "--bundle --mute" names a
            // folder called "--mute".
            value = args[++i];
        }
        if (!option->handler(value, cl))
            return fail(std::string(option->name) + " takes " + option->takes);
    }
    if (cl.size) {
        const double scale = cl.scale.value_or(1);
        // Fractions round up to whole pixels. 8192x8192 passes at scale 1 with exactly 67108864
        // pixels; at scale 2 its sides of 16384 pass but the total does not.
        const double w = std::ceil(cl.size->width * scale), h = std::ceil(cl.size->height * scale);
        if (w > maxPixelSide || h > maxPixelSide || w * h > maxPixels)
            return fail("--size " + numberText(cl.size->width) + "x" + numberText(cl.size->height) + " at scale "
                        + numberText(scale) + " is too large: at most 16384 pixels a side and 67108864 pixels in all");
    }
    return cl;
}

} // namespace app
