#pragma once
// A lenient, read-only JSON reader. Parsing never throws: text that does not parse gives a
// null value. Look-ups by key or position never fail: a missing entry is a null value.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace foundation {

class Json {
public:
    Json() = default; // null

    // Parses bytes; a top-level fragment ("3", "\"text\"", "true") is allowed.
    static Json parse(std::string_view text);
    static Json parse(std::span<const std::uint8_t> bytes);
    // `text` as a JSON string literal, quotes included: quote, backslash and control characters
    // escaped, every other byte as it is (so UTF-8 passes through).
    static std::string quoted(std::string_view text);

    bool isNull() const;
    bool isObject() const;
    bool isArray() const;
    bool isNumber() const;
    bool isBool() const;

    Json operator[](std::string_view key) const; // null unless an object holding key
    Json operator[](std::size_t index) const;    // null unless an array long enough
    Json operator[](int index) const { return index < 0 ? Json() : (*this)[static_cast<std::size_t>(index)]; }
    // Entries of an array or an object; 0 for anything else.
    std::size_t count() const;
    // Keys of an object in document order; empty for anything else.
    std::vector<std::string> keys() const;

    // Reads the value as text: a string as it is, a number as its decimal text
    // (3 reads "3", 1.5 reads "1.5"), a boolean as "true"/"false", anything else "".
    std::string text() const;
    // A number's value, or 0.
    double number() const;
    bool boolean() const;

private:
    struct Document;
    Json(std::shared_ptr<const Document> doc, const void* node) : doc_(std::move(doc)), node_(node) {}
    std::shared_ptr<const Document> doc_;
    const void* node_ = nullptr; // a node inside doc_, or null
};

} // namespace foundation
