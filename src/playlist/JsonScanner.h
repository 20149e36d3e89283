// Reads JSON text in one pass and tells each value as it meets it, without building a tree:
// a long catalogue is megabytes of text, and most of its strings are read as slices of the
// text itself. The text must be JSON throughout (RFC 8259, UTF-8, an optional byte-order
// mark first), to its last byte: a NUL byte is no end. Nesting has no limit: the scanner
// keeps its own stack, not the call stack's.
#pragma once

#include <string_view>

class JsonEvents {
public:
    virtual ~JsonEvents() = default;
    virtual void Null() = 0;
    virtual void Boolean(bool value) = 0;
    virtual void Number() = 0;  // a number that fits a double; its value is not needed
    // The views last until the next event.
    virtual void String(std::string_view value) = 0;
    virtual void Key(std::string_view name) = 0;
    virtual void StartObject() = 0;
    virtual void EndObject() = 0;
    virtual void StartArray() = 0;
    virtual void EndArray() = 0;
};

// Whether `text` is one JSON value and nothing else. The events before a fault are told
// all the same; what they built means nothing when the answer is false.
bool ScanJson(std::string_view text, JsonEvents& events);
