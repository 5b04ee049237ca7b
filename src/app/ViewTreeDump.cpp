#include "app/ViewTreeDump.hpp"

#include <cmath>
#include <cstdio>

namespace {

void appendString(std::string& out, const std::string& s)
{
    out += '"';
    for (unsigned char c : s) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (c < 0x20) {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\u%04x", c);
                out += buf;
            } else {
                out += static_cast<char>(c);
            }
        }
    }
    out += '"';
}

void appendNumber(std::string& out, double v)
{
    // Short, exact for the whole and half points that layouts produce.
    if (!std::isfinite(v))
        v = 0;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.6g", v);
    out += buf;
}

void appendView(std::string& out, const ui::View& view, int depth)
{
    std::string indent(static_cast<std::size_t>(depth) * 2, ' ');
    out += indent + "{\"id\": ";
    appendString(out, view.accessibilityIdentifier);
    out += ", \"class\": ";
    appendString(out, view.className());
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
            out += i + 1 < subs.size() ? ",\n" : "\n";
        }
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
