#pragma once
// A streaming reader for the lyrics services' JSON answers. The whole text is
// checked as the document parser would check it (a text it refuses is
// refused here too), but no document is built: a reader sees the containers,
// keys and plain values go by and keeps only what it wants, so memory follows
// what is kept, not the answer's size or shape. Only the lyrics sources
// include this header.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace halvane::lyrics_json {

// One plain value: null, a boolean, a number or a string.
struct Scalar {
    enum class Kind : uint8_t { Null, Boolean, Integer, Unsigned, Float, String };
    Kind kind = Kind::Null;
    bool boolean = false;
    int64_t integer = 0;    // Integer (a negative whole number)
    uint64_t unsigned_ = 0;  // Unsigned (a whole number >= 0)
    std::string* string = nullptr;  // String; the reader may move from it
};

// Override the hooks; depth() is the number of containers open, so a value
// of the root object's keys arrives at depth 1.
class Walker : public nlohmann::json_sax<nlohmann::json> {
public:
    using json = nlohmann::json;

    bool null() override { return value(Scalar{}); }
    bool boolean(bool v) override {
        Scalar s{Scalar::Kind::Boolean};
        s.boolean = v;
        return value(s);
    }
    bool number_integer(number_integer_t v) override {
        Scalar s{Scalar::Kind::Integer};
        s.integer = v;
        return value(s);
    }
    bool number_unsigned(number_unsigned_t v) override {
        Scalar s{Scalar::Kind::Unsigned};
        s.unsigned_ = v;
        return value(s);
    }
    bool number_float(number_float_t, const string_t&) override { return value(Scalar{Scalar::Kind::Float}); }
    bool string(string_t& v) override {
        Scalar s{Scalar::Kind::String};
        s.string = &v;
        return value(s);
    }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override {
        ++depth_;
        on_start(true);
        return true;
    }
    bool key(string_t& k) override {
        on_key(k);
        return true;
    }
    bool end_object() override {
        on_end();
        --depth_;
        return true;
    }
    bool start_array(std::size_t) override {
        ++depth_;
        on_start(false);
        return true;
    }
    bool end_array() override {
        on_end();
        --depth_;
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

protected:
    int depth() const { return depth_; }
    // A container opened; depth() already counts it.
    virtual void on_start(bool object) { (void)object; }
    // A key of the object at depth().
    virtual void on_key(const std::string& key) { (void)key; }
    // A plain value inside the container at depth() (depth 0: the whole text).
    virtual void on_value(const Scalar& v) { (void)v; }
    // The container at depth() closes.
    virtual void on_end() {}

private:
    bool value(const Scalar& s) {
        on_value(s);
        return true;
    }
    int depth_ = 0;
};

// Walks the text; false when it is not valid JSON (the walker may then hold
// half a reading, which the caller drops).
inline bool walk(std::string_view text, Walker& walker) {
    return nlohmann::json::sax_parse(text.begin(), text.end(), &walker);
}

// A whole number >= 0, as the document reader's get<uint64_t> would give it;
// nothing for negative, fractional and other values.
inline std::optional<uint64_t> non_negative(const Scalar& v) {
    if (v.kind == Scalar::Kind::Unsigned) return v.unsigned_;
    if (v.kind == Scalar::Kind::Integer && v.integer >= 0) return static_cast<uint64_t>(v.integer);
    return std::nullopt;
}

}  // namespace halvane::lyrics_json
