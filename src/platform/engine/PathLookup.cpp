/*
 * Resolves a slash-separated path one segment at a time: each segment is parsed into a name and an
 * index, matched against the current siblings, and the rest of the path is walked among the
 * match's children.
 */
#include "platform/engine/PathLookup.h"

#include <charconv>
#include <optional>

#include "platform/engine/SceneObject.h"

namespace engine {

namespace {
struct Step {
    std::string_view name;
    size_t index = 0;
};

std::optional<Step> ParseStep(std::string_view segment) {
    if (segment.empty()) return std::nullopt;
    if (segment.back() != ']') return Step{segment, 0};
    const size_t open = segment.rfind('[');
    // An index needs a name before it, so "[2]" is malformed.
    if (open == std::string_view::npos || open == 0) return std::nullopt;
    const std::string_view digits = segment.substr(open + 1, segment.size() - open - 2);
    size_t index = 0;
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), index);
    // The whole text between the brackets must be a number: "A[]", "A[3x]" and an overflowing
    // index all fail.
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    return Step{segment.substr(0, open), index};
}

SceneObject* Walk(const std::vector<SceneObject*>& level, std::string_view path) {
    // Also reached after a trailing or doubled slash, so "A/" finds nothing.
    if (path.empty()) return nullptr;
    const size_t slash = path.find('/');
    const std::optional<Step> step = ParseStep(path.substr(0, slash));
    if (!step) return nullptr;
    size_t seen = 0;
    for (SceneObject* candidate : level) {
        if (candidate->destroyed() || candidate->name != step->name) continue;
        // Counts only live siblings of this name: for "B[1]" among B, A, B the third object
        // matches. The choice is final; if the rest of the path fails below it, no other sibling
        // is tried.
        if (seen++ != step->index) continue;
        if (slash == std::string_view::npos) return candidate;
        return Walk(candidate->children(), path.substr(slash + 1));
    }
    return nullptr;
}
}  // namespace

SceneObject* FindByPath(const std::vector<SceneObject*>& level, std::string_view path) {
    if (!path.empty() && path.front() == '/') path.remove_prefix(1);
    return Walk(level, path);
}

}  // namespace engine
