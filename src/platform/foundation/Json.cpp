#include "platform/foundation/Json.hpp"

#include <nlohmann/json.hpp>

#include <charconv>
#include <cmath>
#include <cstdio>

namespace foundation {

// Document order of object keys is kept, so listings read as written.
using Node = nlohmann::ordered_json;

// nlohmann's destructor frees nested values through a std::vector, which the check sees may
// throw; it could only on running out of memory, which ends the program anyway.
struct Json::Document { // NOLINT(bugprone-exception-escape)
    Node root;
};

namespace {
const Node* asNode(const void* p)
{
    return static_cast<const Node*>(p);
}

// The shortest decimal text that reads back as the same double: 1.5 -> "1.5", 3.0 -> "3".
// to_chars, unlike printf and strtod, uses a full stop whatever the locale.
std::string decimalText(double v)
{
    if (std::isnan(v) || std::isinf(v))
        return "";
    char buf[64];
    auto result = (v == std::floor(v) && std::fabs(v) < 1e15)
        ? std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 0)
        : std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, result.ptr);
}
} // namespace

std::string Json::quoted(std::string_view text)
{
    std::string out = "\"";
    for (unsigned char c : text) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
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
    return out + '"';
}

Json Json::parse(std::string_view text)
{
    // allow_exceptions = false: text that does not parse gives a discarded value, never a throw.
    Node parsed = Node::parse(text.begin(), text.end(), nullptr, false);
    if (parsed.is_discarded())
        return {};
    auto doc = std::make_shared<Document>();
    doc->root = std::move(parsed);
    // Points into the shared Document, whose address stays the same when the shared pointer is
    // moved on the next line.
    const void* node = &doc->root;
    return Json(std::move(doc), node);
}

Json Json::parse(std::span<const std::uint8_t> bytes)
{
    return parse(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

bool Json::isNull() const
{
    return !node_ || asNode(node_)->is_null();
}
bool Json::isObject() const
{
    return node_ && asNode(node_)->is_object();
}
bool Json::isArray() const
{
    return node_ && asNode(node_)->is_array();
}
bool Json::isNumber() const
{
    return node_ && asNode(node_)->is_number();
}
bool Json::isBool() const
{
    return node_ && asNode(node_)->is_boolean();
}

Json Json::operator[](std::string_view key) const
{
    if (!isObject())
        return {};
    const Node& n = *asNode(node_);
    auto it = n.find(key);
    if (it == n.end())
        return {};
    // Sharing doc_ keeps the whole tree alive, so an entry stays usable after the Json it was
    // taken from is gone.
    return Json(doc_, &*it);
}

Json Json::operator[](std::size_t index) const
{
    if (!isArray())
        return {};
    const Node& n = *asNode(node_);
    if (index >= n.size())
        return {};
    return Json(doc_, &n[index]);
}

std::size_t Json::count() const
{
    if (isArray() || isObject())
        return asNode(node_)->size();
    return 0;
}

std::vector<std::string> Json::keys() const
{
    std::vector<std::string> out;
    if (!isObject())
        return out;
    for (auto& [key, value] : asNode(node_)->items())
        out.push_back(key);
    return out;
}

std::string Json::text() const
{
    if (!node_)
        return "";
    const Node& n = *asNode(node_);
    if (n.is_string())
        return n.get<std::string>();
    if (n.is_number_integer()) {
        // Values above the signed 64-bit range, such as 18446744073709551615, are stored as
        // unsigned and would come out wrong if read as signed.
        if (n.is_number_unsigned())
            return std::to_string(n.get<std::uint64_t>());
        return std::to_string(n.get<std::int64_t>());
    }
    if (n.is_number_float())
        return decimalText(n.get<double>());
    if (n.is_boolean())
        return n.get<bool>() ? "true" : "false";
    return "";
}

double Json::number() const
{
    // Text is not converted: "3" in quotes gives 0. Integers beyond 2^53 may lose their last
    // digits as a double.
    if (!isNumber())
        return 0;
    return asNode(node_)->get<double>();
}

bool Json::boolean() const
{
    // Only a real boolean can give true; the number 1 and the string "true" both give false.
    return isBool() && asNode(node_)->get<bool>();
}

} // namespace foundation
