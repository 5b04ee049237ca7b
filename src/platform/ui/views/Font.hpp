#pragma once
// A font by family, size in points and weight. Families of the app's own fonts are registered
// from the bundle (FontRegistry); "JUICEBOX" is the name the interface uses for the shipped
// rounded display font.

#include <string>

namespace ui {

struct Font {
    std::string family = "Sans";
    double pointSize = 17;
    bool bold = false;

    static Font systemFont(double size) { return {"Sans", size, false}; }
    static Font boldSystemFont(double size) { return {"Sans", size, true}; }
    static Font named(const std::string& family, double size) { return {family, size, false}; }
    bool operator==(const Font&) const = default;
};

} // namespace ui
