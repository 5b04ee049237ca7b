/*
 * Walks a view tree depth first and appends it as indented JSON to one string shared by the
 * helpers. json starts at depth 0, and appendView writes a view's own fields before it recurses
 * into its subviews, in their order.
 */
#include "app/ViewTreeDump.hpp"

#include "platform/foundation/Json.hpp"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace app {

namespace {

void appendString(std::string& out, const std::string& s)
{
    out += foundation::Json::quoted(s);
}

void appendNumber(std::string& out, double v)
{
    // Short, exact for the whole and half points that layouts produce.
    if (!std::isfinite(v))
        v = 0;
    // to_chars, unlike printf, writes a full stop in every locale.
    char buf[32];
    // Six significant digits: 100.5 stays 100.5, while 1234567 becomes 1.23457e+06. The longest
    // such text is far shorter than 32 characters, so the call cannot run out of room.
    auto result = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 6);
    out.append(buf, result.ptr);
}

void appendView(std::string& out, const ui::View& view, int depth)
{
    std::string indent(static_cast<std::size_t>(depth) * 2, ' ');
    out += indent + "{\"id\": ";
    appendString(out, view.accessibilityIdentifier);
    out += ", \"class\": ";
    appendString(out, view.className());
    // A frame is relative to the superview, so it is the superview that converts it; a view
    // without one has nothing to convert from.
    foundation::Rect f = view.superview() ? view.superview()->convertRectToView(view.frame(), nullptr) : view.frame();
    out += ", \"frame\": [";
    appendNumber(out, f.x());
    out += ", ";
    appendNumber(out, f.y());
    out += ", ";
    appendNumber(out, f.width());
    out += ", ";
    appendNumber(out, f.height());
    out += "], \"hidden\": ";
    out += view.isHidden() ? "true" : "false";
    out += ", \"alpha\": ";
    appendNumber(out, view.alpha());
    out += ", \"text\": ";
    appendString(out, view.accessibilityText());
    out += ", \"subviews\": [";
    const auto& subs = view.subviews();
    if (!subs.empty()) {
        out += "\n";
        for (std::size_t i = 0; i < subs.size(); ++i) {
            appendView(out, *subs[i], depth + 1);
            // JSON allows no comma after the last element: of three subviews, the first two get
            // one.
            out += i + 1 < subs.size() ? ",\n" : "\n";
        }
        // Only a view with subviews needs this indent; a leaf closes as []} on its own line.
        out += indent;
    }
    out += "]}";
}

} // namespace

std::string ViewTreeDump::json(const ui::View& root)
{
    std::string out;
    appendView(out, root, 0);
    out += "\n";
    return out;
}

} // namespace app
